// The page around the game: its parameters become the game's arguments, the saves folder lives in
// IndexedDB, the canvas is fitted to the viewport, the lifecycle follows the tab's visibility, sound
// waits for the first tap, and a scenario's results go back to the server that served the page.
/* global Module, FS, IDBFS */
(function () {
  "use strict";
  const params = new URLSearchParams(location.search);
  const DISPLAY = (params.get("display") || "640x1136").split("x").map(Number);
  const SAVES = "/save";
  const OUT = "/out";
  const script = params.get("script");
  const run = params.get("run") || "run";
  const lines = [];

  // ---- the canvas: the display's shape, stretched when the viewport is within 15 % of it --------
  const canvas = document.getElementById("canvas");
  function fit() {
    const vw = window.innerWidth, vh = window.innerHeight;
    const want = DISPLAY[0] / DISPLAY[1], have = vw / vh;
    let w = vw, h = vh;
    if (Math.abs(have / want - 1) > 0.15) {
      if (have > want) w = Math.round(vh * want);
      else h = Math.round(vw / want);
    }
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    return [w, h];
  }
  const size = fit();
  window.addEventListener("resize", fit);

  // The canvas gets as many pixels as the game's pictures have detail: the display's width across
  // (its high-resolution art), not the screen's device pixels, which on a phone are 2 or 3 a point.
  // The browser fills and composites every pixel of a WebGL canvas each frame, so a phone's screen
  // costs up to three times the pixels for no more detail; the browser's scaling does the rest. SDL
  // sizes the canvas by the window's device pixel ratio, so that is what the page tells it.
  // ?device-pixels keeps the screen's own ratio (for comparing).
  const screenRatio = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
  if (screenRatio && screenRatio.get && !params.has("device-pixels")) {
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      get: () => {
        const real = screenRatio.get.call(window) || 1;
        const across = parseFloat(canvas.style.width) || window.innerWidth;
        return Math.min(real, DISPLAY[0] / across);
      },
    });
  }

  // The canvas keeps its pixels from one frame to the next, so the game draws only what changed
  // (platform/sdl/present.cpp checks the context has this). Without a GPU every pixel drawn is
  // filled on the CPU; a kept canvas costs the browser a copy of it per frame, far less than
  // drawing the whole picture again. ?whole-frames draws every frame whole (for comparing).
  const getContext = HTMLCanvasElement.prototype.getContext;
  if (!params.has("whole-frames")) {
    HTMLCanvasElement.prototype.getContext = function (kind, attrs) {
      if (/webgl/.test(kind)) attrs = Object.assign({}, attrs, { preserveDrawingBuffer: true });
      return getContext.call(this, kind, attrs);
    };
  }

  // Nothing scrolls, zooms, selects or opens a menu under a finger.
  for (const ev of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick", "contextmenu"])
    document.addEventListener(ev, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });

  // ---- the arguments ------------------------------------------------------------------------------
  // ?data=NAME keeps a run's saves apart from the player's (the tests give each scenario its own).
  const data = (params.get("data") || "").replace(/[^A-Za-z0-9_-]/g, "");
  const args = ["--data-dir", data ? SAVES + "/" + data : SAVES, "--temp-dir", "/tmp/hoistling"];
  const flags = ["mute", "online", "offline", "reduce-motion", "full-motion", "busy-day"];
  // (device-pixels and whole-frames are the page's own: see above.)
  const valued = ["seed", "date", "display", "platform", "model", "feed-url", "probe", "scene", "cues"];
  for (const f of flags) if (params.has(f)) args.push("--" + f);
  for (const v of valued) if (params.has(v)) args.push("--" + v, params.get(v));
  // A player who asked the system for less motion gets the calmer motion, unless the page says not.
  if (!params.has("full-motion") && window.matchMedia &&
      window.matchMedia("(prefers-reduced-motion: reduce)").matches)
    args.push("--reduce-motion");
  if (params.has("args")) args.push(...params.get("args").split(" ").filter((a) => a.length));
  if (script && !params.has("window")) {
    args.push("--headless", "--script", "/scripts/" + script);
  } else if (script) {
    // The scenario in the canvas, on the driver's clock, every frame drawn as in play.
    args.push("--script", "/scripts/" + script, "--virtual-clock", "--keep-running", "--window", size[0] + "x" + size[1]);
  } else {
    // A page is one tab: only its visibility suspends the game, not the keyboard's focus.
    args.push("--keep-running", "--window", size[0] + "x" + size[1]);
    // Online is whether the game's own server answers (a page cannot open bare connections).
    if (!params.has("online") && !params.has("offline") && !params.has("probe"))
      args.push("--probe", location.hostname + ":" + (location.port || (location.protocol === "https:" ? 443 : 80)));
  }

  // ---- saves in IndexedDB ---------------------------------------------------------------------
  let syncing = null, again = false;
  Module.hlFlushes = 0;
  function flush() {
    if (syncing) {
      again = true;
      return syncing;
    }
    syncing = new Promise((resolve) => {
      FS.syncfs(false, (err) => {
        if (err) console.error("Couldn't store the saves: " + err);
        Module.hlFlushes++;
        syncing = null;
        if (again) {
          again = false;
          flush().then(resolve);
        } else {
          resolve();
        }
      });
    });
    return syncing;
  }
  Module.hlFlush = flush;
  Module.hlFlushSoon = () => { setTimeout(flush, 0); };
  Module.hlFlushed = async () => { await flush(); while (syncing) await syncing; };

  // ---- the loading bar --------------------------------------------------------------------------
  const bar = document.getElementById("bar");
  let most = 0;
  Module.setStatus = (text) => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m && bar) bar.style.width = Math.round((100 * Number(m[1])) / Number(m[2])) + "%";
    if (!text) document.getElementById("loading").classList.add("done");
  };
  Module.monitorRunDependencies = (left) => {
    most = Math.max(most, left);
    if (left === 0) document.getElementById("loading").classList.add("done");
  };

  // ---- the later data ---------------------------------------------------------------------------
  // The pictures no first screen shows (hoistling-later.js lists them) arrive after the first frame,
  // or as soon as the game decodes one (platform/web/assets.cpp waits for it). Until then each file
  // holds only its PNG header, which gives the game its size. They are written into the file system
  // a few at a time between frames, so no frame waits for all of them.
  const laterFiles = Module.hlLaterFiles || [];
  const pending = new Set(laterFiles.map((f) => f[0]));
  let laterLoad = null;
  Module.hlLaterPending = pending;
  Module.hlLaterBytes = laterFiles.reduce((n, f) => n + f[2], 0);
  Module.hlLoadLater = () => {
    if (laterLoad) return laterLoad;
    Module.hlLaterStarted = performance.now();
    // Frames drawn by then (the tests check the first frame never waits for this part).
    Module.hlLaterAskedAtFrame = ready ? Module._hl_frames() : 0;
    laterLoad = fetch("hoistling-later.data")
      .then((r) => {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.arrayBuffer();
      })
      .then(async (buf) => {
        const bytes = new Uint8Array(buf);
        let slice = performance.now();
        // (No destructuring here: the minifier of Debian's Emscripten drops it.)
        for (const entry of laterFiles) {
          const file = entry[0], at = entry[1], size = entry[2];
          if (performance.now() - slice > 4) {
            await new Promise((r) => setTimeout(r, 0));
            slice = performance.now();
          }
          const cut = file.lastIndexOf("/");
          FS.unlink(file);
          FS.createDataFile(file.slice(0, cut), file.slice(cut + 1), bytes.subarray(at, at + size), true, false, true);
          pending.delete(file);
        }
      })
      .catch((e) => {
        // The game goes on without them: each missing picture is logged where it is drawn.
        lines.push("Couldn't fetch the game's later data: " + e.message);
        console.error("Couldn't fetch the game's later data: " + e.message);
      })
      .finally(() => {
        pending.clear();
        Module.hlLaterArrived = performance.now();
      });
    return laterLoad;
  };
  // After the first frame, in the background.
  function afterFirstFrame() {
    if (ready && Module._hl_frames() > 0) {
      Module.hlFirstFrameAt = performance.now();
      setTimeout(Module.hlLoadLater, 0);
    } else {
      setTimeout(afterFirstFrame, 20);
    }
  }
  setTimeout(afterFirstFrame, 0);

  // The game's exports answer only once the runtime is up.
  let ready = false;
  Object.defineProperty(Module, "hlFrames", { get: () => (ready ? Module._hl_frames() : 0) });
  Module.canvas = canvas;
  Module.arguments = args;
  Module.print = (t) => { lines.push(t); console.log(t); };
  Module.printErr = (t) => { lines.push(t); console.warn(t); };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    FS.mkdir(OUT);
    FS.mkdir("/scripts");
    for (const entry of laterFiles) {
      const file = entry[0], cut = file.lastIndexOf("/");
      FS.createPath("/", file.slice(1, cut), true, true);
      FS.writeFile(file, Uint8Array.from(atob(entry[3]), (c) => c.charCodeAt(0)));
    }
    Module.addRunDependency("saves");
    FS.syncfs(true, (err) => {
      if (err) console.error("Couldn't read the saves: " + err);
      Module.removeRunDependency("saves");
    });
    if (script) {
      Module.addRunDependency("script");
      fetch("scripts/" + encodeURIComponent(script), { cache: "no-store" })
        .then((r) => { if (!r.ok) throw new Error("HTTP " + r.status); return r.text(); })
        .then((text) => FS.writeFile("/scripts/" + script, text))
        .catch((e) => lines.push("Couldn't fetch the script " + script + ": " + e.message))
        .finally(() => Module.removeRunDependency("script"));
    }
  });
  Module.onRuntimeInitialized = () => {
    ready = true;
    FS.chdir(OUT);
    Module.callMain(args);
  };

  // ---- the lifecycle --------------------------------------------------------------------------
  document.addEventListener("visibilitychange", () => {
    if (ready) Module._hl_page_visible(document.visibilityState === "visible" ? 1 : 0);
    if (document.visibilityState === "hidden" && Module.hlFlush) flush();
  });
  window.addEventListener("pagehide", () => { if (Module.hlFlush) flush(); });

  // Browsers allow sound only after a gesture: the first tap or key wakes the audio up.
  function wakeAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume();
    if (!ctx || ctx.state === "running") return;
  }
  for (const ev of ["pointerdown", "touchend", "keydown"]) document.addEventListener(ev, wakeAudio, true);

  // ---- a scenario's results -------------------------------------------------------------------
  async function post(path, body) {
    await fetch("results/" + encodeURIComponent(run) + "/" + path, { method: "POST", body });
  }
  Module.hlScriptDone = async (code) => {
    await Module.hlFlushed();
    try {
      for (const name of FS.readdir(OUT)) {
        if (name === "." || name === "..") continue;
        const st = FS.stat(OUT + "/" + name);
        if (FS.isFile(st.mode)) await post(encodeURIComponent(name), FS.readFile(OUT + "/" + name));
      }
      await post("log", lines.join("\n"));
    } finally {
      await post("exit", String(code));
    }
    window.hlExit = code;
  };
})();
