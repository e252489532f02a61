// The page around the game (game.js and game.wasm): the canvas's size, the loading bar,
// sound unlocked by the first touch, the tab hidden and shown, the saved preferences in
// IndexedDB, and the URL's settings handed to the game as its command line.
//
// URL parameters (all optional) and the flags they become:
//   seed=N            --seed N
//   frames=N          --frames N (the run ends after N frames; the last frame stays)
//   fixed-step        --fixed-step (1/60 s of game time a frame whatever the display does)
//   input=PATH        --input: a touch script fetched from this site (PATH relative to the page)
//   report            --report: the run report at the end, as thumperoo.ended.report
//   gallery, effects and the ad and remote-config stand-ins' settings (ads-offline,
//   ads-no-fill, ads-load-delay=S, remote-config-fail, ...; the list below): as on the desktop
// For tests and tools, `window.thumperoo` has report() (the report now), frameStats(reset),
// whenSaved() (resolves once IndexedDB has what the game wrote) and the timings below.
"use strict";

(function () {
  // <script src="thumperoo.js" data-wasm=... data-store=...>: another program on the same
  // page frame (the browser benchmark) and where its preferences live.
  const script = document.currentScript;
  const wasmFile = (script && script.dataset.wasm) || "game.wasm";
  const dataDir = (script && script.dataset.store) || "/thumperoo";  // mounted from IndexedDB before the game starts
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("loading-fill");
  const statusLine = document.getElementById("loading-status");
  const rotate = document.getElementById("rotate");
  const problem = document.getElementById("problem");

  // Times are performance.now(): milliseconds since the page started loading.
  const api = {
    downloadedMs: null,  // the wasm and the data package are in
    startedMs: null,     // main ran and the first frame is asked for
    roomShownMs: null,   // the first frame of the room was drawn
    ended: null,         // {code, report} once a run with frames= is over
    saves: 0,            // completed writes of the preferences to IndexedDB
    loadedPrefs: null,   // prefs.json as IndexedDB gave it back before the game started
    errors: [],
    report() {
      return api.startedMs === null ? null : JSON.parse(Module.UTF8ToString(Module._thumperoo_report()));
    },
    frameStats(reset) {
      if (api.startedMs === null) return null;
      return JSON.parse(Module.UTF8ToString(Module._thumperoo_frame_stats(reset ? 1 : 0)));
    },
    whenSaved() {
      return new Promise((resolve) => (saving ? saveWaiters.push(resolve) : resolve()));
    },
  };
  window.thumperoo = api;

  function showProblem(text) {
    problem.textContent = text;
    problem.hidden = false;
    api.errors.push(text);
  }

  // --- Size: landscape, as large as the screen allows, at the device's pixel density.
  // The canvas's CSS size is set here; SDL reads it and sizes the drawing buffer to it
  // times devicePixelRatio (this listener is added before SDL's, so it runs first).
  // The rooms are drawn 16:9; a wider screen would show past their walls.
  const minAspect = 4 / 3, maxAspect = 16 / 9, portraitAspect = 16 / 9;
  function layout() {
    const vw = window.innerWidth, vh = window.innerHeight;
    const portrait = vh > vw;
    const aspect = portrait ? portraitAspect : Math.min(maxAspect, Math.max(minAspect, vw / vh));
    let w = vw, h = Math.round(vw / aspect);
    if (h > vh) {
      h = vh;
      w = Math.round(vh * aspect);
    }
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    const left = Math.round((vw - w) / 2), top = Math.round((vh - h) / 2);
    Object.assign(loading.style, {left: left + "px", top: top + "px", width: w + "px", height: h + "px"});
    // The game's screens scale from 1920x1080 by the mean of both ratios; so does the bar.
    loading.style.setProperty("--ui", Math.sqrt((w / 1920) * (h / 1080)).toFixed(4));
    rotate.hidden = !portrait;
  }
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  layout();

  // --- The loading bar: the wasm and the data package, by bytes.
  const progress = {wasm: [0, 0], data: [0, 0]};
  function showProgress() {
    const done = progress.wasm[0] + progress.data[0];
    const total = progress.wasm[1] + progress.data[1];
    const f = total > 0 ? Math.min(1, done / total) : 0;
    fill.style.setProperty("--progress", (f * 100).toFixed(1) + "%");
    loading.setAttribute("aria-valuenow", Math.round(f * 100));
    statusLine.textContent = total > 0 ? `Loading… ${(done / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB` : "Loading…";
  }

  // The wasm is fetched here rather than by the runtime so its bytes count on the bar.
  function instantiateWasm(imports, done) {
    fetch(wasmFile, {credentials: "same-origin"})
      .then((response) => {
        if (!response.ok) throw new Error(`${wasmFile}: HTTP ${response.status}`);
        const total = Number(response.headers.get("Content-Length")) || 0;
        progress.wasm = [0, total];
        const reader = response.body.getReader();
        const counted = new ReadableStream({
          async pull(controller) {
            const {done: end, value} = await reader.read();
            if (end) {
              controller.close();
              return;
            }
            progress.wasm[0] += value.byteLength;
            if (progress.wasm[0] > progress.wasm[1]) progress.wasm[1] = progress.wasm[0];
            showProgress();
            controller.enqueue(value);
          },
        });
        const body = new Response(counted, {headers: {"Content-Type": "application/wasm"}});
        return WebAssembly.instantiateStreaming(body, imports);
      })
      .then((result) => done(result.instance, result.module))
      .catch((e) => showProblem("The game could not be loaded: " + e.message));
    return {};
  }

  // --- Arguments from the URL: only the flags listed here (none names a file, a folder or
  // an address); the data directory is ours. NAME=VALUE gives "--NAME VALUE", a bare NAME
  // "--NAME".
  const args = ["--data-dir", dataDir];
  const allowed = new Set([
    "seed", "frames", "fixed-step", "gallery", "effects",
    "ads-init-delay", "ads-never-ready", "ads-online", "ads-offline", "ads-no-fill", "ads-load-delay",
    "ads-load-fails", "ads-load-hangs", "ads-display-fails", "ads-no-reward", "ads-auto-close",
    "ads-interstitial-seconds", "ads-rewarded-seconds", "ads-no-app-open", "ads-tablet",
    "remote-config-fail", "remote-config-delay",
  ]);
  for (const [name, value] of params) {
    if (!allowed.has(name)) continue;
    args.push("--" + name);
    if (value !== "") args.push(value);
  }
  const reportPath = "/tmp/thumperoo-report.json";
  if (params.has("report")) args.push("--report", reportPath);
  const inputPath = "/tmp/thumperoo-input.txt";
  let inputUrl = null;
  if (params.has("input")) {
    // Scripts come from this site only: a link must not make the page fetch elsewhere.
    const url = new URL(params.get("input"), location.href);
    if (url.origin === location.origin) {
      inputUrl = url.href;
      args.push("--input", inputPath);
    } else {
      showProblem("input= must name a script on this site");
    }
  }

  // --- Preferences: IndexedDB behind the data directory. Read in before main runs;
  // written out after each write the game makes (one sync at a time, the last one again
  // if more came meanwhile).
  let saving = false, saveAgain = false;
  const saveWaiters = [];
  function persist() {
    if (!idbMounted) return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    Module.FS.syncfs(false, (err) => {
      saving = false;
      if (err) console.warn("thumperoo: preferences not saved to IndexedDB:", err);
      else api.saves++;
      if (saveAgain) {
        saveAgain = false;
        persist();
        return;
      }
      saveWaiters.splice(0).forEach((resolve) => resolve());
    });
  }
  let idbMounted = false;

  function preRun() {
    const FS = Module.FS;
    FS.mkdir(dataDir);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, dataDir);
      idbMounted = true;
      Module.addRunDependency("thumperoo-prefs");
      FS.syncfs(true, (err) => {
        // Without IndexedDB (some private windows) the game runs; it just forgets.
        if (err) console.warn("thumperoo: no saved preferences (IndexedDB):", err);
        try {
          api.loadedPrefs = FS.readFile(dataDir + "/prefs.json", {encoding: "utf8"});
        } catch (e) {
          api.loadedPrefs = null;  // none yet
        }
        Module.removeRunDependency("thumperoo-prefs");
      });
    } catch (e) {
      console.warn("thumperoo: IndexedDB unavailable, preferences are not kept:", e);
    }
    if (inputUrl) {
      Module.addRunDependency("thumperoo-input");
      fetch(inputUrl, {credentials: "same-origin"})
        .then((r) => (r.ok ? r.text() : Promise.reject(new Error(`HTTP ${r.status}`))))
        .then((text) => FS.writeFile(inputPath, text))
        .catch((e) => showProblem(`The input script ${inputUrl} could not be read: ${e.message}`))
        .finally(() => Module.removeRunDependency("thumperoo-input"));
    }
  }

  // --- Sound: browsers start audio only after a gesture, and a touch counts when it ends
  // (SDL tries on touchstart, which is too early), so resume on the end of any press.
  let unlocked = false;
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function unlockAudio() {
    const ctx = audioContext();
    if (!ctx || document.hidden) return;
    if (ctx.state !== "running") ctx.resume().then(() => (unlocked = true), () => {});
    else unlocked = true;
  }
  for (const type of ["touchend", "pointerup", "mouseup", "keydown"])
    window.addEventListener(type, unlockAudio, {capture: true, passive: true});

  // --- Hidden tab: the game stands still and is silent; the preferences are written.
  function visibility() {
    if (api.startedMs === null) return;
    const hidden = document.hidden;
    Module._thumperoo_page_hidden(hidden ? 1 : 0);
    const ctx = audioContext();
    if (ctx) {
      if (hidden) ctx.suspend().catch(() => {});
      else if (unlocked) ctx.resume().catch(() => {});
    }
  }
  document.addEventListener("visibilitychange", visibility);
  window.addEventListener("pagehide", () => api.startedMs !== null && Module._thumperoo_page_hidden(1));

  canvas.addEventListener("contextmenu", (e) => e.preventDefault());  // the right button is a finger
  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();
    showProblem("The browser took the game's graphics away. Reload the page to go on.");
  });

  window.Module = {
    canvas,
    arguments: args,
    preRun: [preRun],
    instantiateWasm,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus(text) {
      // The data package reports "Downloading data... (loaded/total)".
      const m = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    monitorRunDependencies(left) {
      if (left === 0 && api.downloadedMs === null) api.downloadedMs = performance.now();
    },
    onAbort(what) {
      showProblem("The game stopped: " + what);
    },
    postRun() {
      if (api.startedMs === null) showProblem("The game did not start: " + (firstError || "see the console"));
    },
    // Called by the game (app/web/WebHost.cpp).
    thumperooStarted() {
      api.startedMs = performance.now();
      progress.wasm[0] = progress.wasm[1];
      progress.data[0] = progress.data[1];
      showProgress();
      loading.classList.add("done");
      visibility();
    },
    thumperooRoomShown() {
      api.roomShownMs = performance.now();
    },
    thumperooPersist: persist,
    benchDone(result) {
      api.bench = result;  // bench.html: the five-gun scene's figures
    },
    thumperooEnded(code) {
      let report = null;
      if (params.has("report")) {
        try {
          report = JSON.parse(Module.FS.readFile(reportPath, {encoding: "utf8"}));
        } catch (e) {
          report = null;
        }
      }
      api.ended = {code, report};
      window.dispatchEvent(new CustomEvent("thumperoo-ended", {detail: api.ended}));
    },
  };
  let firstError = "";  // what the game said first on its error output (a bad setting, say)
  const printErr = window.Module.printErr;
  window.Module.printErr = (text) => {
    if (!firstError) firstError = text;
    printErr(text);
  };
  showProgress();
})();
