// Pictures of the browser build from headless Chromium (after make web):
//   loading.png     the page's loading bar part way, on a slowed network
//   room.png        the room once the game is up (1280x720)
//   gun.png         the Thompson firing at the character, picked on the bar by a script
//   phone.png       a phone-sized screen (844x390 at 3 device pixels a CSS pixel) with
//                   touch: a real finger holds a gun out, firing
//   portrait.png    the same phone held upright: the landscape game with a hint to turn it
//
//   node tools/web/looks.mjs [OUT_DIR]     (default /tmp/web-looks)
// The ad network is down (ads-offline) in the game pictures, so no ad card covers them.
import {copyFileSync, mkdirSync, rmSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

import {launch, serve} from "./cdp.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const web = join(root, "build", "web");
const out = process.argv[2] || "/tmp/web-looks";
mkdirSync(out, {recursive: true});
mkdirSync(join(web, "looks"), {recursive: true});
copyFileSync(join(root, "tools", "looks", "guns", "thompson.txt"), join(web, "looks", "thompson.txt"));

const {proc: server, base} = await serve(web);
const browser = await launch();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const up = (page) => page.waitFor("thumperoo.roomShownMs !== null", 120000);
const at = (page, t) => page.waitFor(`thumperoo.report().time >= ${t}`, 120000, 10);

try {
  let page = await browser.newPage({width: 1280, height: 720});
  await page.throttle(1.5e6);  // 1.5 MB a second: a few seconds of bar
  await page.goto(`${base}index.html`);
  await page.waitFor("Number(document.getElementById('loading').getAttribute('aria-valuenow')) >= 35", 60000, 20);
  await page.screenshot(join(out, "loading.png"));
  await page.close();

  page = await browser.newPage({width: 1280, height: 720});
  await page.goto(`${base}index.html?seed=1&ads-offline`);
  await up(page);
  await at(page, 3);
  await page.screenshot(join(out, "room.png"));
  await page.close();

  page = await browser.newPage({width: 1280, height: 720});
  await page.goto(`${base}index.html?seed=1&fixed-step&ads-offline&input=looks/thompson.txt`);
  await up(page);
  await at(page, 2.3);
  await page.screenshot(join(out, "gun.png"));
  await page.close();

  page = await browser.newPage({width: 844, height: 390, dpr: 3, touch: true, mobile: true});
  await page.goto(`${base}index.html?seed=1&ads-offline`);
  await up(page);
  await at(page, 2.5);
  await page.touch("touchStart", [{id: 1, x: 200, y: 150}]);  // the window: free space, a gun comes out
  await sleep(250);
  await page.screenshot(join(out, "phone.png"));
  await page.touch("touchEnd", []);
  await page.close();

  page = await browser.newPage({width: 390, height: 844, dpr: 3, touch: true, mobile: true});
  await page.goto(`${base}index.html?seed=1&ads-offline`);
  await up(page);
  await at(page, 2.5);
  await page.screenshot(join(out, "portrait.png"));
  await page.close();
  console.log(`pictures in ${out}`);
} finally {
  await browser.close();
  server.kill();
  rmSync(join(web, "looks"), {recursive: true, force: true});
}
