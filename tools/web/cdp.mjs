// Headless Chromium driven over the DevTools protocol through a pipe (no npm package, no
// browser download), and the page's server: the browser test and the look and measure
// tools use them.
//
//   const browser = await launch();
//   const page = await browser.newPage({width: 1280, height: 720});
//   await page.goto(url);
//   await page.waitFor("thumperoo.roomShownMs !== null", 60000);
//   await page.screenshot("/tmp/room.png");
//   await browser.close();
//
// Chromium is THUMPEROO_CHROMIUM when set, else the first of chromium, chromium-browser,
// google-chrome on PATH. --no-sandbox is passed only when running as root, where the
// browser refuses to start without it.
import {spawn} from "node:child_process";
import {existsSync, mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {delimiter, dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

export function findChromium() {
  const given = process.env.THUMPEROO_CHROMIUM;
  if (given) return existsSync(given) ? given : null;
  for (const name of ["chromium", "chromium-browser", "google-chrome"])
    for (const dir of (process.env.PATH || "").split(delimiter))
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

// tools/web/serve.py on a free port of this machine, serving `dir`: {proc, base}, where
// base is the address ("http://localhost:PORT/"). Kill proc when done.
export function serve(dir) {
  const script = join(dirname(fileURLToPath(import.meta.url)), "serve.py");
  return new Promise((resolve, reject) => {
    const proc = spawn("python3", [script, "--dir", dir, "--port", "0"], {stdio: ["ignore", "pipe", "inherit"]});
    const failed = (code) => reject(new Error(`the server stopped (${code})`));
    proc.on("exit", failed);
    proc.stdout.on("data", (d) => {
      const m = /http:\/\/localhost:(\d+)\//.exec(String(d));
      if (m) {
        proc.off("exit", failed);
        resolve({proc, base: `http://localhost:${m[1]}/`});
      }
    });
  });
}

export async function launch({extraArgs = []} = {}) {
  const exe = findChromium();
  if (!exe) throw new Error("no Chromium found (install Debian's chromium, or set THUMPEROO_CHROMIUM)");
  const profile = mkdtempSync(join(tmpdir(), "thumperoo-chromium-"));
  const args = [
    "--headless=new", "--remote-debugging-pipe", `--user-data-dir=${profile}`,
    // WebGL without a GPU: ANGLE over SwiftShader.
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
    // A closed network: nothing to update, sync or phone home to.
    "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    // A page in a background tab is hidden as on a desktop; no timers slowed beyond that.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // Its own process group, so that its helper processes end with it (close, or this
  // process exiting) instead of writing on into the profile folder.
  const proc = spawn(exe, args, {stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], detached: true});
  const endGroup = () => {
    try {
      process.kill(-proc.pid, "SIGKILL");
    } catch (e) {
      // already gone
    }
  };
  process.once("exit", endGroup);
  proc.endGroup = endGroup;
  const stderr = [];
  proc.stderr.on("data", (d) => {
    stderr.push(String(d));
    if (stderr.length > 200) stderr.shift();
  });
  const browser = new Browser(proc, profile, stderr);
  await browser.send("Target.setDiscoverTargets", {discover: true});
  return browser;
}

class Browser {
  constructor(proc, profile, stderr) {
    this.proc = proc;
    this.profile = profile;
    this.stderr = stderr;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.closed = false;
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString("utf8"));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    proc.on("exit", (code) => {
      this.closed = true;
      for (const {reject} of this.pending.values()) reject(new Error(`Chromium exited (${code}): ${this.stderr.join("").slice(-2000)}`));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error("Chromium is gone"));
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.proc.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // A new tab with its own viewport: width x height CSS pixels at dpr device pixels each;
  // `touch` makes it a touch screen (touch events, no hover), as a phone is.
  async newPage({width = 1280, height = 720, dpr = 1, touch = false, mobile = false} = {}) {
    const {targetId} = await this.send("Target.createTarget", {url: "about:blank"});
    const {sessionId} = await this.send("Target.attachToTarget", {targetId, flatten: true});
    const page = new Page(this, targetId, sessionId);
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Emulation.setDeviceMetricsOverride", {width, height, deviceScaleFactor: dpr, mobile});
    if (touch) await page.send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 10});
    return page;
  }

  async close() {
    if (!this.closed) {
      this.send("Browser.close").catch(() => {});
      await new Promise((resolve) => {
        const timer = setTimeout(() => {
          this.proc.kill("SIGKILL");
          resolve();
        }, 5000);
        this.proc.once("exit", () => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    this.proc.endGroup();
    // The browser's helpers may still be writing as it goes: retry, and never fail a run
    // over a temporary folder left behind.
    try {
      rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
    } catch (e) {
      console.warn(`# left ${this.profile}: ${e.message}`);
    }
  }
}

class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];  // "level: text" lines the page logged, and its uncaught errors
    browser.listeners.add((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled") {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || a.type)).join(" ");
        this.console.push(`${m.params.type}: ${text}`);
      } else if (m.method === "Runtime.exceptionThrown") {
        const d = m.params.exceptionDetails;
        this.console.push(`exception: ${(d.exception && d.exception.description) || d.text}`);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    const loaded = new Promise((resolve) => {
      const listener = (m) => {
        if (m.sessionId === this.sessionId && m.method === "Page.loadEventFired") {
          this.browser.listeners.delete(listener);
          resolve();
        }
      };
      this.browser.listeners.add(listener);
    });
    await this.send("Page.navigate", {url});
    await loaded;
  }

  async reload() {
    await this.goto(await this.evaluate("location.href"));
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", {expression, awaitPromise: true, returnByValue: true});
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`${expression}: ${(d.exception && d.exception.description) || d.text}`);
    }
    return r.result.value;
  }

  // Polls until the expression is truthy; returns its value. Fails after timeoutMs.
  async waitFor(expression, timeoutMs = 30000, everyMs = 50) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for: ${expression}`);
      await new Promise((r) => setTimeout(r, everyMs));
    }
  }

  // A PNG of the viewport (at its device pixel ratio); written to `path` when given.
  async screenshot(path) {
    const {data} = await this.send("Page.captureScreenshot", {format: "png"});
    const png = Buffer.from(data, "base64");
    if (path) writeFileSync(path, png);
    return png;
  }

  // Fingers in CSS pixels: [{id, x, y}], as one touch event of the given type
  // ("touchStart", "touchMove", "touchEnd"); a touchEnd lists the fingers that stay.
  touch(type, points) {
    return this.send("Input.dispatchTouchEvent", {type, touchPoints: points.map((p) => ({x: p.x, y: p.y, id: p.id}))});
  }

  mouse(type, x, y, button = "left") {
    return this.send("Input.dispatchMouseEvent", {type, x, y, button, clickCount: 1, buttons: type === "mouseReleased" ? 0 : 1});
  }

  // Throttles the network: bytes a second down (for a picture of the loading bar).
  async throttle(bytesPerSecond) {
    await this.send("Network.enable");
    await this.send("Network.emulateNetworkConditions", {
      offline: false, latency: 20, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
    });
  }

  // Shows or hides the tab as switching to another tab does.
  async setHidden(hidden) {
    if (hidden) {
      const {targetId} = await this.browser.send("Target.createTarget", {url: "about:blank"});
      this.cover = targetId;
      await this.browser.send("Target.activateTarget", {targetId});
    } else if (this.cover) {
      await this.browser.send("Target.closeTarget", {targetId: this.cover});
      this.cover = null;
      await this.browser.send("Target.activateTarget", {targetId: this.targetId});
    }
  }

  close() {
    return this.browser.send("Target.closeTarget", {targetId: this.targetId});
  }
}

