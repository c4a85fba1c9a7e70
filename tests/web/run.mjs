// The browser tests: the web build in Chromium (puppeteer-core, a phone's viewport with touch),
// against the native game of the same source.
//   - scenarios: each runs in the page on the virtual clock and natively headless; both must pass,
//     and their dumps must be identical but for PLATFORM_KEYS;
//   - a reload: a second page load finds the save the first one left in IndexedDB;
//   - the feed from a loopback server on another port (CORS);
//   - one shot compared with the native headless shot;
//   - the day's pictures, fetched after the first frame, arrive and draw;
//   - a day drawn in the canvas by its changed parts looks as one drawn whole;
//   - 20 s of real play with synthetic touches: the game answers, and its save survives a reload.
//
//   node tests/web/run.mjs --native build --web build-web [--chromium PATH] [--only NAME]
// Prints one line per check and a closing "N passed, N failed".
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import http from "node:http";
import { fileURLToPath } from "node:url";
import { startServer } from "../../tools/web/serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const argv = process.argv.slice(2);
const opt = (name, def) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : def;
};
const nativeDir = path.resolve(opt("--native", path.join(repo, "build")));
const webDir = path.resolve(opt("--web", path.join(repo, "build-web")));
const only = opt("--only", "");
const verbose = argv.includes("--verbose");

// Keys of the dump that may differ by design between the page and the native run (a `*` stands for
// every element of an array). The page runs a scenario on the same headless services and virtual
// clock as the native run, and even its log and its count of live textures come out the same; but
// a text's box is measured by the font engine of the build (the page's FreeType and SDL_ttf are
// built from the same sources with another compiler and have no system fonts, so the desktop's
// overlay font falls back to the game's own): the boxes of `layout.texts` are dropped, their text,
// size, colour and alpha still compared. A key listed here is dropped from both documents before
// they are compared.
const PLATFORM_KEYS = ["layout.texts.*.x", "layout.texts.*.y", "layout.texts.*.w", "layout.texts.*.h"];

// The scenarios of tests/scenarios/ that run in the page too.
const SCENARIOS = ["startup_fresh", "startup_returning", "day1", "shop_floor_undo", "manage_workshop_exits",
  "front_intro_title"];

function findChromium() {
  const set = opt("--chromium", process.env.HOISTLING_CHROMIUM || "");
  if (set) return set;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  return "";
}

let passed = 0, failed = 0;
const pageErrors = [];
function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail && (!ok || verbose) ? ": " + detail : ""}`);
}

// ---- scripts --------------------------------------------------------------------------------------

// The scenario with a dump before every quit and restart and at its end, and shots written beside
// the dumps, so both runs leave the same files to compare.
function rewrite(text) {
  const out = [];
  let n = 0;
  const dump = () => out.push(`dump cmp-${String(++n).padStart(2, "0")}.json`);
  let last = "";
  for (const line of text.split("\n")) {
    const t = line.replace(/#.*$/, "").trim();
    if (t === "quit" || t === "restart") dump();
    const shot = /^shot\s+(\S+)$/.exec(t);
    if (shot) {
      out.push(`shot ${path.basename(shot[1])}`);
      continue;
    }
    out.push(line);
    if (t) last = t;
  }
  if (last !== "quit") dump();
  return out.join("\n") + "\n";
}

function runNative(scriptPath, cwd, args) {
  return new Promise((resolve) => {
    const exe = path.join(nativeDir, "hoistling");
    const p = spawn(exe, ["--headless", "--script", scriptPath, "--assets", path.join(nativeDir, "assets"), ...args], {
      cwd, env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" },
    });
    let err = "";
    p.stderr.on("data", (d) => (err += d));
    p.stdout.on("data", () => {});
    p.on("close", (code) => resolve({ code, err }));
  });
}

// ---- comparing dumps ------------------------------------------------------------------------------

function dropKey(doc, dotted) {
  const drop = (o, parts) => {
    if (!o || typeof o !== "object") return;
    const [head, ...rest] = parts;
    const keys = head === "*" ? Object.keys(o) : [head];
    for (const k of keys) {
      if (!rest.length) delete o[k];
      else drop(o[k], rest);
    }
  };
  drop(doc, dotted.split("."));
}

function differences(a, b, at = "", out = []) {
  if (out.length > 8) return out;
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) {
    out.push(`${at || "."}: ${JSON.stringify(a)?.slice(0, 80)} vs ${JSON.stringify(b)?.slice(0, 80)}`);
  } else if (a && typeof a === "object") {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) differences(a[k], b[k], at ? `${at}.${k}` : k, out);
  } else if (typeof a === "number" ? Math.abs(a - b) > 1e-9 * Math.max(1, Math.abs(a)) : a !== b) {
    out.push(`${at}: ${JSON.stringify(a)?.slice(0, 80)} vs ${JSON.stringify(b)?.slice(0, 80)}`);
  }
  return out;
}

function compareDumps(name, nativeFiles, webFiles) {
  const names = Object.keys(nativeFiles).filter((f) => f.endsWith(".json")).sort();
  const webNames = Object.keys(webFiles).filter((f) => f.endsWith(".json")).sort();
  if (names.join() !== webNames.join()) {
    check(`${name}: the same dumps`, false, `native ${names.join(",")} vs web ${webNames.join(",")}`);
    return;
  }
  for (const f of names) {
    const a = JSON.parse(nativeFiles[f].toString()), b = JSON.parse(webFiles[f].toString());
    for (const k of PLATFORM_KEYS) {
      dropKey(a, k);
      dropKey(b, k);
    }
    const d = differences(a, b);
    check(`${name}: ${f} matches the native dump`, d.length === 0, d.join("; "));
  }
}

function filesIn(dir) {
  const out = {};
  for (const f of fs.readdirSync(dir)) {
    const p = path.join(dir, f);
    if (fs.statSync(p).isFile()) out[f] = fs.readFileSync(p);
  }
  return out;
}

// ---- the feed on another loopback port ------------------------------------------------------------

function startFeed({ oversized = false } = {}) {
  const icon = fs.readFileSync(path.join(nativeDir, "assets", "art", "bg_sun.png"));
  const texts = { XW: "Double fares all weekend in the tower!", XW_link: "https://www.pelorin.example/weekend",
    XW_sale: "0,0,0,0,150" };
  const server = http.createServer((req, res) => {
    const u = new URL(req.url, "http://x");
    // The page's origin differs: the feed must allow it.
    const cors = { "Access-Control-Allow-Origin": "*", "Cache-Control": "no-store" };
    if (oversized && u.searchParams.get("game") === "XW") {
      // Past the text cap (64 KiB): both games must refuse it the same way.
      res.writeHead(200, { ...cors, "Content-Type": "text/plain" });
      return res.end("x".repeat(100 * 1024));
    }
    if (u.pathname === "/scripts/game_messages.php" && texts[u.searchParams.get("game")]) {
      res.writeHead(200, { ...cors, "Content-Type": "text/plain" });
      return res.end(texts[u.searchParams.get("game")]);
    }
    if (u.pathname === "/scripts/xw_ticker_icon.png") {
      res.writeHead(200, { ...cors, "Content-Type": "image/png" });
      return res.end(icon);
    }
    res.writeHead(404, cors);
    res.end();
  });
  return new Promise((r) => server.listen(0, "127.0.0.1", () => r(server)));
}

// ---- the browser ----------------------------------------------------------------------------------

async function main() {
  const chromium = findChromium();
  if (!chromium) throw new Error("no Chromium: install Debian's chromium or pass --chromium PATH");
  const puppeteer = (await import("puppeteer-core")).default;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "hoistling-web-"));
  const scripts = path.join(work, "scripts");
  fs.mkdirSync(scripts);
  const site = await startServer({ root: webDir, scripts });
  const feed = await startFeed();
  const feedUrl = `http://127.0.0.1:${feed.address().port}/`;
  const profile = path.join(work, "profile");
  // No GPU: WebGL through SwiftShader, on which SDL draws with its opengles2 renderer.
  const args = ["--headless=new", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--mute-audio",
    `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true, pipe: true,
    protocolTimeout: 300000 });
  const phone = { width: 390, height: 693, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  try {
    const newPage = async () => {
      const page = await browser.newPage();
      await page.setViewport(phone);
      page.on("pageerror", (e) => {
        pageErrors.push(e.message);
        console.log(`  page error: ${e.message}`);
      });
      if (verbose) page.on("console", (m) => console.log(`  console: ${m.text()}`));
      return page;
    };

    // One scenario in both; returns the two runs' files.
    // `data` names the page's saves folder (a fresh one unless two runs share it); nativeArgs are
    // the native run's own (its data folder).
    const both = async (name, text, { extra = [], page = null, data = name, nativeArgs = [], pageParams = {} } = {}) => {
      const file = `${name}.scn`;
      fs.writeFileSync(path.join(scripts, file), text);
      const nativeOut = path.join(work, "native-" + name);
      fs.mkdirSync(nativeOut, { recursive: true });
      const n = await runNative(path.join(scripts, file), nativeOut, [...extra, ...nativeArgs]);
      const own = !page;
      page = page || (await newPage());
      const q = new URLSearchParams({ script: file, run: name, data, args: extra.join(" "), ...pageParams });
      await page.goto(site.url + "hoistling.html?" + q, { waitUntil: "load" });
      let w;
      try {
        w = await site.waitExit(name, 240000);
      } catch (e) {
        w = { exit: -1, files: new Map() };
      }
      if (own) await page.close();
      const webFiles = Object.fromEntries([...w.files.entries()].filter(([k]) => k !== "log"));
      check(`${name}: passes natively`, n.code === 0, n.err.trim().split("\n").slice(-3).join(" | "));
      check(`${name}: passes in the page`, w.exit === 0,
        (w.files.get("log") || "").toString().split("\n").filter((l) => l.includes(".scn:")).slice(-3).join(" | "));
      return { nativeFiles: filesIn(nativeOut), webFiles };
    };

    const want = (n) => !only || only === n;

    for (const name of SCENARIOS) {
      if (!want(name)) continue;
      const text = rewrite(fs.readFileSync(path.join(repo, "tests", "scenarios", name + ".scn"), "utf8"));
      const r = await both(name, text);
      compareDumps(name, r.nativeFiles, r.webFiles);
    }

    if (want("title_shot")) {
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "title_shot.scn"), "utf8"));
      const r = await both("title_shot", text);
      compareDumps("title_shot", r.nativeFiles, r.webFiles);
      await compareShot(browser, "title_shot", r.nativeFiles, r.webFiles);
    }

    if (want("title_shot_small")) {
      // A display under 640 pixels wide picks the plain-resolution art, a package of its own.
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "title_shot.scn"), "utf8"));
      const r = await both("title_shot_small", text, { pageParams: { display: "320x480" },
        nativeArgs: ["--display", "320x480"] });
      compareDumps("title_shot_small", r.nativeFiles, r.webFiles);
      await compareShot(browser, "title_shot_small", r.nativeFiles, r.webFiles);
    }

    if (want("later_art")) {
      // The day's pictures come after the first frame. The server holds them back until the page
      // has drawn its first frame and asked for them; the day's shot then waits for them and must
      // come out as the native one.
      site.holdLater();
      const page = await newPage();
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "later_art.scn"), "utf8"));
      const running = both("later_art", text, { page });
      const state = () => page.evaluate(() => window.Module && Module.hlFrames > 0 ? {
        frames: Module.hlFrames, asked: Module.hlLaterStarted > 0, arrived: Module.hlLaterArrived > 0,
        pending: Module.hlLaterPending.size } : null).catch(() => null);
      let held = null;
      for (let t = Date.now(); Date.now() - t < 120000 && !(held && held.asked);)
        held = (await state()) || (await new Promise((r) => setTimeout(r, 100)));
      await new Promise((r) => setTimeout(r, 1000));
      const still = await state();
      check("later_art: the first frame comes before the later data", !!(held && held.asked && still &&
        !still.arrived && still.pending > 0), JSON.stringify({ held, still }));
      site.releaseLater();
      const r = await running;
      const order = await page.evaluate(() => ({ askedAtFrame: Module.hlLaterAskedAtFrame, pending: Module.hlLaterPending.size }));
      check("later_art: the later data was asked for after the first frame, and all of it arrived",
        order.askedAtFrame > 0 && order.pending === 0, JSON.stringify(order));
      compareDumps("later_art", r.nativeFiles, r.webFiles);
      await compareShot(browser, "later_art", r.nativeFiles, r.webFiles);
      await page.close();
    }

    if (want("canvas_frames")) {
      // The canvas keeps its pixels and gets only what changed drawn: after a busy spell of a day
      // (riders arriving, clouds, the lift moving) it must show what a canvas drawn whole shows.
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "canvas_frames.scn"), "utf8"));
      // A window's defaults differ from a headless run's: the seed and date made the same for both.
      const same = { seed: "1", date: "2026-06-15T10:00:00", window: "" };
      const part = await both("canvas_frames", text, { pageParams: same });
      const whole = await both("canvas_frames_whole", text, { pageParams: { ...same, "whole-frames": "" } });
      await compareShot(browser, "canvas_frames (changed parts against whole frames)", whole.webFiles, part.webFiles);
    }

    if (want("reload")) {
      // The first load leaves a save behind; the second finds it in IndexedDB.
      const page = await newPage();
      const nativeData = path.join(work, "native-reload-data");
      fs.mkdirSync(nativeData, { recursive: true });
      const first = fs.readFileSync(path.join(here, "scenarios", "reload_first.scn"), "utf8");
      const second = fs.readFileSync(path.join(here, "scenarios", "reload_second.scn"), "utf8");
      const shared = { page, data: "reload", nativeArgs: ["--data-dir", nativeData] };
      const a = await both("reload_first", rewrite(first), shared);
      compareDumps("reload_first", a.nativeFiles, a.webFiles);
      const b = await both("reload_second", rewrite(second), shared);
      compareDumps("reload_second", b.nativeFiles, b.webFiles);
      await page.close();
    }

    if (want("feed")) {
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "feed.scn"), "utf8"));
      const r = await both("feed", text, { extra: ["--online", "--feed-url", feedUrl] });
      compareDumps("feed", r.nativeFiles, r.webFiles);
    }

    if (want("feed_refused")) {
      const big = await startFeed({ oversized: true });
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "feed_refused.scn"), "utf8"));
      const r = await both("feed_refused", text,
        { extra: ["--online", "--feed-url", `http://127.0.0.1:${big.address().port}/`] });
      compareDumps("feed_refused", r.nativeFiles, r.webFiles);
      big.close();
    }

    if (want("preferences")) {
      // A system that asks for less motion turns the calmer motion on; ?cues=shapes is the desktop's
      // --cues shapes. The native run is told both on its command line.
      const page = await newPage();
      await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
      const text = rewrite(fs.readFileSync(path.join(here, "scenarios", "preferences.scn"), "utf8"));
      const r = await both("preferences", text, { page, pageParams: { cues: "shapes" },
        nativeArgs: ["--cues", "shapes", "--reduce-motion"] });
      compareDumps("preferences", r.nativeFiles, r.webFiles);
      await page.close();
    }

    if (want("play")) await play(newPage, site);
    check("no script errors in the pages", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));
  } finally {
    await browser.close();
    await site.close();
    feed.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The shot of the page's run against the native one, pixel by pixel in the browser's own decoder.
async function compareShot(browser, name, nativeFiles, webFiles) {
  const shots = Object.keys(nativeFiles).filter((f) => f.endsWith(".png"));
  if (!shots.length) return check(`${name}: has a shot`, false);
  const f = shots[0];
  if (!webFiles[f]) return check(`${name}: ${f} came from the page`, false);
  const page = await browser.newPage();
  const r = await page.evaluate(async (a64, b64) => {
    const load = async (b) => {
      const img = await createImageBitmap(await (await fetch("data:image/png;base64," + b)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
    };
    const a = await load(a64), b = await load(b64);
    if (a.w !== b.w || a.h !== b.h) return { size: `${a.w}x${a.h} vs ${b.w}x${b.h}` };
    let sum = 0, off = 0;
    for (let i = 0; i < a.d.length; i += 4) {
      let m = 0;
      for (let k = 0; k < 3; k++) {
        const v = Math.abs(a.d[i + k] - b.d[i + k]);
        sum += v;
        m = Math.max(m, v);
      }
      if (m > 32) off++;
    }
    const px = a.d.length / 4;
    return { mean: sum / (px * 3), off: off / px };
  }, nativeFiles[f].toString("base64"), webFiles[f].toString("base64"));
  await page.close();
  if (r.size) return check(`${name}: ${f} has the native size`, false, r.size);
  // The same tolerance as the window's comparison with headless: a mean difference under 2 levels,
  // and under 1 % of the pixels off by more than 32.
  check(`${name}: ${f} looks as the native shot`, r.mean < 2 && r.off < 0.01,
    `mean ${r.mean.toFixed(3)}, ${(100 * r.off).toFixed(2)} % of pixels off`);
}

// 20 s of real play: taps on the floor bands and the buttons' places; the picture must answer.
async function play(newPage, site) {
  const page = await newPage();
  const t0 = Date.now();
  // Until the first tap the page is read without a user gesture (puppeteer's evaluate makes one,
  // which would let the sound start on its own).
  const cdp = await page.createCDPSession();
  const peek = async (expr) => (await cdp.send("Runtime.evaluate", { expression: expr, returnByValue: true })).result.value;
  await page.goto(site.url + "hoistling.html?seed=5", { waitUntil: "load" });
  for (let k = 0; k < 600 && !(await peek("window.Module ? Module.hlFrames : 0")); k++)
    await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, 500));
  check("play: the first frame is drawn", (await peek("Module.hlFrames")) > 0, `after ${Date.now() - t0} ms`);
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  // What the page shows (a WebGL canvas cannot be read back once presented).
  const snap = () => page.screenshot({ encoding: "base64" });
  // Browsers allow sound only after a gesture: silent until the first tap, playing after it.
  const audio = () => peek("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
  const audioBefore = await audio();
  let changes = 0, last = await snap();
  const end = Date.now() + 20000;
  let i = 0;
  while (Date.now() < end) {
    // Floor bands down the building, and the middle where the title's and cards' buttons are.
    const fy = [0.3, 0.45, 0.6, 0.75, 0.88, 0.55, 0.65][i % 7], fx = i % 3 === 0 ? 0.5 : 0.35;
    await page.touchscreen.tap(box.x + box.w * fx, box.y + box.h * fy);
    await new Promise((r) => setTimeout(r, 400));
    const now = await snap();
    if (now !== last) changes++;
    last = now;
    i++;
  }
  check("play: sound waits for the first tap", audioBefore === "suspended" && (await audio()) === "running",
    `before ${audioBefore}, after ${await audio()}`);
  // Keys as on the desktop: F1 opens the key card, Escape closes it.
  const beforeKey = await snap();
  await page.keyboard.press("F1");
  await new Promise((r) => setTimeout(r, 400));
  const withCard = await snap();
  await page.keyboard.press("Escape");
  await new Promise((r) => setTimeout(r, 400));
  check("play: keys answer (F1 shows the key card, Escape closes it)",
    withCard !== beforeKey && (await snap()) !== withCard);
  check("play: the game answers the touches", changes >= 5, `${changes} of ${i} taps changed the picture`);
  const frames = await page.evaluate(() => Module.hlFrames);
  check("play: frames keep coming", frames > 300, `${frames} frames in about 20 s`);
  // A hidden tab suspends the game (the engine's clock stops); a visible one resumes it.
  const setVisible = (v) => page.evaluate((vis) => {
    Object.defineProperty(document, "visibilityState", { value: vis ? "visible" : "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, v);
  await setVisible(false);
  await new Promise((r) => setTimeout(r, 300));
  const hidden0 = await page.evaluate(() => Module.hlFrames);
  await new Promise((r) => setTimeout(r, 1500));
  const hidden1 = await page.evaluate(() => Module.hlFrames);
  check("play: a hidden tab suspends the game", hidden1 === hidden0, `${hidden1 - hidden0} frames while hidden`);
  await setVisible(true);
  await new Promise((r) => setTimeout(r, 1500));
  const shown = await page.evaluate(() => Module.hlFrames);
  check("play: a visible tab resumes it", shown - hidden1 > 20, `${shown - hidden1} frames in 1.5 s`);
  const saved = async () => page.evaluate(() => {
    try { return Module.FS.readdir("/save").filter((f) => f.endsWith(".json")); } catch { return []; }
  });
  await page.evaluate(() => Module.hlFlushed());
  const before = await saved();
  check("play: the game saved", before.includes("settings.json"), before.join(","));
  const heard = [];
  page.on("console", (m) => heard.push(m.text()));
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.hlFrames > 0, { timeout: 60000, polling: 50 })
    .catch(() => {});
  const after = await saved();
  check("play: the save survives a reload", after.includes("settings.json") && heard.includes("Loaded settings"),
    `${after.join(",")}; ${heard.filter((t) => /settings/.test(t)).join(" | ")}`);
  await page.close();
}


main().then(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.error(e);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
