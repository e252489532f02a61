// The browser build played in headless Chromium, from a page served on localhost: a
// scripted play through the real bar (a gun kills the character, the card revives it),
// real touches and the mouse, the preferences across reloads, a hidden tab.
//
//   node tests/web/browser_test.mjs      (after make web and the release build)
//
// THUMPEROO_WEB_TEST_OUT=DIR keeps the pictures (the browser's and the desktop build's)
// there; otherwise they are kept only when something failed.
//
// The room's picture is checked against the desktop build's headless picture of the same
// frame of the same seeded, scripted run: the browser steps 1/60 s a frame (fixed-step)
// as headless runs do, so the two should show the same room. The pages run with the ad
// network down (ads-offline), as headless runs do by default: no ad card over the room.
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {after, before, test} from "node:test";
import {fileURLToPath} from "node:url";

import {launch, serve} from "../../tools/web/cdp.mjs";
import {cellMeans, colourCount, decodePng} from "../../tools/web/png.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const web = join(root, "build", "web");
const desktop = process.env.THUMPEROO_NATIVE || join(root, "build", "release", "app", "thumperoo");
const keep = process.env.THUMPEROO_WEB_TEST_OUT;
const out = keep ? (mkdirSync(keep, {recursive: true}), keep) : mkdtempSync(join(tmpdir(), "thumperoo-web-test-"));
const W = 1280, H = 720;

let server, base, browser;

before(async () => {
  assert.ok(existsSync(join(web, "game.wasm")), "build/web is missing: make web");
  mkdirSync(join(web, "test"), {recursive: true});
  copyFileSync(join(root, "tests", "web", "bar.txt"), join(web, "test", "bar.txt"));
  ({proc: server, base} = await serve(web));
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  rmSync(join(web, "test"), {recursive: true, force: true});
  if (!process.exitCode && !keep) rmSync(out, {recursive: true, force: true});
  else console.log(`# pictures kept in ${out}`);
});

// A page on the game, up to its first room frame. Its console goes to a file on failure.
async function openGame(query, viewport = {width: W, height: H}) {
  const page = await browser.newPage(viewport);
  await page.goto(`${base}index.html${query}`);
  try {
    await page.waitFor("thumperoo.roomShownMs !== null || thumperoo.errors.length > 0", 90000);
    assert.deepEqual(await page.evaluate("thumperoo.errors"), []);
  } catch (e) {
    console.log(page.console.join("\n"));
    throw e;
  }
  return page;
}

const report = (page) => page.evaluate("thumperoo.report()");

// Game time runs at the page's pace: wait for a moment of it.
function gameTime(page, seconds, timeoutMs = 90000) {
  return page.waitFor(`thumperoo.report().time >= ${seconds}`, timeoutMs, 20);
}

// Where a world point is on the page, in CSS pixels (the canvas fills the viewport).
function onPage(r, x, y) {
  const c = r.camera;
  const vx = 0.5 + (x - c.x) / (2 * c.size * c.aspect), vy = 0.5 + (y - c.y) / (2 * c.size);
  return {x: vx * W, y: (1 - vy) * H};
}
const part = (r, type) => r.character.parts.find((p) => p.type === type);

test("the game in headless Chromium", async (t) => {
  await t.test("a scripted play through the bar: a gun kills the character, the card revives it", async (t) => {
    const page = await openGame("?seed=7&fixed-step&ads-offline&input=test/bar.txt");
    // Sampled as the script runs: the gun out and firing, the character dead with its card up.
    let armed = false, died = null;
    const until = Date.now() + 120000;
    for (;;) {
      assert.ok(Date.now() < until, "the script's 11 s of game time took over two minutes");
      const r = await report(page);
      if (r.currentItem === "thompson" && r.liveStuffs > 0) armed = true;
      if (r.character.dead && r.deathCanvas && died === null) died = r.time;
      if (r.time >= 11.0) break;
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    assert.ok(armed, "the Thompson was selected on the bar and came out under the finger");
    assert.ok(died !== null && died > 2.0 && died < 9.5, `the character died under fire (at ${died} s)`);
    const r = await report(page);
    assert.equal(r.character.dead, false, "revived by the card's control");
    assert.equal(r.deathCanvas, false);
    for (const p of r.character.parts) assert.equal(p.hp, p.maxHp, `${p.type} whole again`);

    // The room as the desktop build draws the same frame.
    const png = await page.screenshot(join(out, "browser-room.png"));
    const frame = (await report(page)).frame;
    const shot = decodePng(png);
    assert.equal(shot.width, W);
    assert.equal(shot.height, H);
    assert.ok(colourCount(shot) >= 40, "not a blank or flat picture");
    await page.close();

    const nativePng = join(out, "native-room.png");
    const data = mkdtempSync(join(tmpdir(), "thumperoo-web-test-data-"));
    const run = spawnSync(desktop, ["--headless", "--seed", "7", "--frames", String(frame), "--data-dir", data,
      "--input", join(root, "tests", "web", "bar.txt"), "--screenshot", `${nativePng}@${frame}`],
      {env: {...process.env, THUMPEROO_ASSETS: join(root, "assets")}, encoding: "utf8"});
    rmSync(data, {recursive: true, force: true});
    assert.equal(run.status, 0, `the desktop build's run: ${run.stderr}`);
    const native = decodePng(readFileSync(nativePng));
    const a = cellMeans(shot, 16, 9), b = cellMeans(native, 16, 9);
    const alike = a.filter((cell, i) => Math.max(...cell.map((v, k) => Math.abs(v - b[i][k]))) < 12).length;
    t.diagnostic(`frame ${frame}: ${alike} of ${a.length} parts alike; died at ${died.toFixed(2)} s`);
    // The character may hang a little differently (the two builds' maths differ in the
    // last bits); the room, the bar and the decorations must match.
    assert.ok(alike >= a.length * 0.85, `${alike} of ${a.length} parts of the picture match the desktop build's`);
  });

  await t.test("touches are fingers, two at once; the mouse is finger 0", async () => {
    const page = await browser.newPage({width: W, height: H, touch: true});
    await page.goto(`${base}index.html?seed=3&ads-offline`);
    await page.waitFor("thumperoo.roomShownMs !== null", 90000);
    await gameTime(page, 2.5);  // the loading screen has faded
    let r = await report(page);
    const hand = onPage(r, part(r, "LeftHand").x, part(r, "LeftHand").y);
    const foot = onPage(r, part(r, "RightFoot").x, part(r, "RightFoot").y);
    // Apart, but within the reach each piece's leash to the body allows.
    const handTo = {x: hand.x - 90, y: hand.y - 60}, footTo = {x: foot.x + 90, y: foot.y - 30};
    await page.touch("touchStart", [{id: 1, ...hand}]);
    await page.touch("touchStart", [{id: 1, ...hand}, {id: 2, ...foot}]);
    for (let i = 1; i <= 10; i++) {
      const f = i / 10;
      await page.touch("touchMove", [
        {id: 1, x: hand.x + (handTo.x - hand.x) * f, y: hand.y + (handTo.y - hand.y) * f},
        {id: 2, x: foot.x + (footTo.x - foot.x) * f, y: foot.y + (footTo.y - foot.y) * f},
      ]);
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
    await new Promise((resolve) => setTimeout(resolve, 600));
    r = await report(page);
    const dist = (p, to) => Math.hypot(onPage(r, p.x, p.y).x - to.x, onPage(r, p.x, p.y).y - to.y);
    assert.ok(dist(part(r, "LeftHand"), handTo) < 40, `the hand followed its finger (${dist(part(r, "LeftHand"), handTo)} px off)`);
    assert.ok(dist(part(r, "RightFoot"), footTo) < 40, `the foot followed the other finger (${dist(part(r, "RightFoot"), footTo)} px off)`);
    await page.touch("touchEnd", []);
    await page.close();

    const desk = await browser.newPage({width: W, height: H});
    await desk.goto(`${base}index.html?seed=3&ads-offline`);
    await desk.waitFor("thumperoo.roomShownMs !== null", 90000);
    await gameTime(desk, 2.5);
    r = await report(desk);
    const head = onPage(r, part(r, "Head").x, part(r, "Head").y);
    const headTo = {x: head.x + 220, y: head.y + 40};
    await desk.mouse("mousePressed", head.x, head.y);
    for (let i = 1; i <= 10; i++) {
      await desk.mouse("mouseMoved", head.x + (headTo.x - head.x) * (i / 10), head.y + (headTo.y - head.y) * (i / 10));
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
    await new Promise((resolve) => setTimeout(resolve, 600));
    r = await report(desk);
    assert.ok(dist(part(r, "Head"), headTo) < 60, `the head followed the mouse (${dist(part(r, "Head"), headTo)} px off)`);
    await desk.mouse("mouseReleased", headTo.x, headTo.y);
    await desk.close();
  });

  await t.test("preferences come back after a reload; a corrupt file is kept aside", async () => {
    const page = await openGame("?seed=5&ads-offline");
    await page.evaluate("thumperoo.whenSaved()");
    const saved = await page.evaluate("Module.FS.readFile('/thumperoo/prefs.json', {encoding: 'utf8'})");
    assert.ok(Object.keys(JSON.parse(saved)).length > 0, "the game wrote its preferences");
    assert.ok(await page.evaluate("thumperoo.saves") > 0, "and they reached IndexedDB");

    await page.reload();
    await page.waitFor("thumperoo.roomShownMs !== null", 90000);
    assert.equal(await page.evaluate("thumperoo.loadedPrefs"), saved, "IndexedDB gave back what was written");

    // A broken file in IndexedDB, as a crash of some other writer could leave it.
    await page.evaluate("Module.FS.writeFile('/thumperoo/prefs.json', '{\"cut short'); Module.thumperooPersist(); thumperoo.whenSaved()");
    await page.reload();
    await page.waitFor("thumperoo.roomShownMs !== null", 90000);
    await page.evaluate("thumperoo.whenSaved()");
    assert.equal(await page.evaluate("thumperoo.loadedPrefs"), '{"cut short');
    const files = await page.evaluate("Module.FS.readdir('/thumperoo')");
    const aside = files.filter((f) => /^prefs\.json\.corrupt-\d{8}-\d{6}/.test(f));
    assert.equal(aside.length, 1, `kept aside under a dated name: ${files}`);
    assert.equal(await page.evaluate(`Module.FS.readFile('/thumperoo/${aside[0]}', {encoding: 'utf8'})`), '{"cut short');
    JSON.parse(await page.evaluate("Module.FS.readFile('/thumperoo/prefs.json', {encoding: 'utf8'})"));

    // And the set-aside copy is in IndexedDB too, not only in this page's memory.
    await page.reload();
    await page.waitFor("thumperoo.roomShownMs !== null", 90000);
    assert.ok((await page.evaluate("Module.FS.readdir('/thumperoo')")).includes(aside[0]));
    await page.close();
  });

  await t.test("a hidden tab stands still and is silent; the game hears of the trip", async () => {
    const page = await openGame("?seed=9&ads-offline");
    await gameTime(page, 1.0);
    await page.mouse("mousePressed", 5, 5);  // a gesture, so sound may start
    await page.mouse("mouseReleased", 5, 5);
    await page.waitFor("Module.SDL2.audioContext.state === 'running'", 10000);
    await page.setHidden(true);
    await page.waitFor("document.hidden", 10000);
    const before = (await report(page)).time;
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.equal((await report(page)).time, before, "no game time passes while hidden");
    assert.equal(await page.evaluate("Module.SDL2.audioContext.state"), "suspended");
    // The game's own background signal (ads and analytics listen to it) went out too.
    assert.ok(page.console.some((l) => l.endsWith("OnApplicationPause_True")), "the pause was raised");
    await page.setHidden(false);
    await page.waitFor("!document.hidden", 10000);
    await page.waitFor(`thumperoo.report().time > ${before}`, 10000);
    await page.waitFor("Module.SDL2.audioContext.state === 'running'", 10000);
    assert.ok(page.console.some((l) => l.endsWith("OnApplicationPause_False")), "and the return");
    await page.close();
  });
});
