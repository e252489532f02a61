// Figures of the browser build in headless Chromium (make web-bench):
//  - what the page downloads: the wasm, the data package and their scripts, as served and
//    gzipped (what a web server that compresses sends);
//  - the time from the page's start to the first frame of the room, over fresh loads;
//  - the five-gun scene against the idle room (bench.html): frames a second, and the
//    frame callback's time split into its render phase and the rest (logic and physics);
//    at 1280x720 and on a phone-sized screen (844x390 at 3 device pixels a CSS pixel);
//    then the same undrawn, back to back, as the desktop benchmark (guns_bench) runs it.
//
//   node tools/web/measure.mjs [--loads N] [--json FILE]
// The ad network is down (ads-offline), as in the desktop benchmark: no ad card or banner.
import {readFileSync, statSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {gzipSync} from "node:zlib";

import {launch, serve} from "./cdp.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const web = join(root, "build", "web");
const argv = process.argv.slice(2);
const opt = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const loads = Number(opt("--loads", 3));

function sizes() {
  const out = {};
  for (const f of ["game.wasm", "game.data", "game.js", "game.data.js", "thumperoo.js", "index.html"]) {
    const bytes = readFileSync(join(web, f));
    out[f] = {bytes: statSync(join(web, f)).size, gzip: gzipSync(bytes, {level: 9}).length};
  }
  return out;
}

const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

function perFrame(s) {
  return {
    fps: s.frames / (s.ms / 1000),
    frameMs: s.frameMs / s.frames,
    renderMs: s.renderMs / s.frames,
    logicMs: (s.frameMs - s.renderMs) / s.frames,
    worstMs: s.worstMs,
    frames: s.frames,
  };
}

const {proc: server, base} = await serve(web);
const browser = await launch();
const result = {sizes: sizes(), loads: [], bench: {}};
try {
  for (let i = 0; i < loads; i++) {
    const page = await browser.newPage({width: 1280, height: 720});
    await page.goto(`${base}index.html?ads-offline`);
    await page.waitFor("thumperoo.roomShownMs !== null || thumperoo.errors.length", 120000);
    result.loads.push(await page.evaluate(
      "({downloaded: thumperoo.downloadedMs, started: thumperoo.startedMs, room: thumperoo.roomShownMs})"));
    await page.close();
  }
  for (const [name, viewport] of [["1280x720", {width: 1280, height: 720}],
    ["phone 844x390 @3", {width: 844, height: 390, dpr: 3, touch: true, mobile: true}]]) {
    const page = await browser.newPage(viewport);
    await page.goto(`${base}bench.html?ads-offline`);
    const r = await page.waitFor("thumperoo.bench || (thumperoo.errors.length && thumperoo.errors)", 300000, 200);
    if (Array.isArray(r)) throw new Error(r.join("; "));
    result.bench[name] = {
      idle: perFrame(r.idle), guns: perFrame(r.guns), idleUndrawn: perFrame(r.idle_undrawn),
      gunsUndrawn: perFrame(r.guns_undrawn), gunsCount: r.guns_count, peakBullets: r.peak_bullets,
    };
    await page.close();
  }
} finally {
  await browser.close();
  server.kill();
}

const mb = (n) => (n / 1048576).toFixed(2) + " MB";
console.log("Download (as served / gzip -9):");
for (const [f, s] of Object.entries(result.sizes)) console.log(`  ${f.padEnd(14)} ${mb(s.bytes).padStart(9)}  ${mb(s.gzip).padStart(9)}`);
const all = Object.values(result.sizes).reduce((a, s) => [a[0] + s.bytes, a[1] + s.gzip], [0, 0]);
console.log(`  ${"all".padEnd(14)} ${mb(all[0]).padStart(9)}  ${mb(all[1]).padStart(9)}`);
console.log(`Page start to first room frame, ${loads} fresh loads (localhost): ` +
  result.loads.map((l) => `${Math.round(l.room)} ms`).join(", ") +
  ` (downloads in by ${Math.round(mean(result.loads.map((l) => l.downloaded)))} ms, ` +
  `game started at ${Math.round(mean(result.loads.map((l) => l.started)))} ms on average)`);
for (const [name, b] of Object.entries(result.bench)) {
  const row = (label, p) => `  ${label.padEnd(10)} ${p.fps.toFixed(1).padStart(6)} fps  frame ${p.frameMs.toFixed(2)} ms ` +
    `(render ${p.renderMs.toFixed(2)}, logic+physics ${p.logicMs.toFixed(2)}), worst ${p.worstMs.toFixed(1)} ms`;
  console.log(`Five guns against the idle room, ${name} (${b.gunsCount} guns, at most ${b.peakBullets} bullets):`);
  console.log(row("idle", b.idle));
  console.log(row("five guns", b.guns));
  console.log(`  ratio (logic+physics) ${(b.guns.logicMs / b.idle.logicMs).toFixed(2)}, frame ${(b.guns.frameMs / b.idle.frameMs).toFixed(2)}`);
  const us = (p) => `frame ${(p.frameMs * 1000).toFixed(1)} us (render phase undrawn ${(p.renderMs * 1000).toFixed(1)}, ` +
    `logic+physics ${(p.logicMs * 1000).toFixed(1)})`;
  console.log(`  undrawn, back to back: idle ${us(b.idleUndrawn)}; five guns ${us(b.gunsUndrawn)}; ` +
    `ratio ${(b.gunsUndrawn.logicMs / b.idleUndrawn.logicMs).toFixed(2)}, frame ${(b.gunsUndrawn.frameMs / b.idleUndrawn.frameMs).toFixed(2)}`);
}
const json = opt("--json", null);
if (json) writeFileSync(json, JSON.stringify(result, null, 1));
