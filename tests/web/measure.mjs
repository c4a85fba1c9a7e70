// Measures the browser build in headless Chromium, beside the native game in the same run:
// page load to the first title frame, what the page fetched by then and in all, frame intervals
// over a day in real time, and the tab's peak memory.
//   node tests/web/measure.mjs --native build --web build-web [--seconds 60]
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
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
const seconds = Number(opt("--seconds", "60"));
const chromium = opt("--chromium", process.env.HOISTLING_CHROMIUM || "") ||
  execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();

const puppeteer = (await import("puppeteer-core")).default;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "hoistling-measure-"));
const site = await startServer({ root: webDir });
const args = ["--headless=new", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--mute-audio",
  `--user-data-dir=${path.join(work, "profile")}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true, pipe: true });
const rows = [];
const row = (what, web, native = "") => rows.push([what, web, native]);

try {
  // The native game's start-up to its first frame, headless, for scale.
  const scn = path.join(work, "first.scn");
  fs.writeFileSync(scn, "set numDays 2\nstart\nwait 34\n");
  const t = process.hrtime.bigint();
  const r = spawnSync(path.join(nativeDir, "hoistling"), ["--headless", "--script", scn, "--assets",
    path.join(nativeDir, "assets")], { env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" } });
  const nativeMs = Number(process.hrtime.bigint() - t) / 1e6;

  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 693, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  let bytes = 0;
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  const t0 = Date.now();
  // A returning player (a save with a day done) opens on the title.
  await page.goto(site.url + "hoistling.html?data=measure&args=" + encodeURIComponent("--seed 5"), { waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.hlFrames > 0, { timeout: 60000, polling: 10 });
  const firstMs = Date.now() - t0;
  const firstBytes = bytes;
  row("page load to the first frame (ms)", firstMs, r.status === 0 ? `${nativeMs.toFixed(0)} (headless start-up)` : "");
  row("fetched before the first frame (MB)", (firstBytes / 1e6).toFixed(2));

  // A day in real time: the intro, then the title's Play and the day's start panel by taps.
  const box = await page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { x: c.x, y: c.y, w: c.width, h: c.height };
  });
  await page.evaluate(() => {
    Module.hlFrameStarts = [];
    window.hlPeak = 0;
    setInterval(() => {
      const heap = (performance.memory ? performance.memory.usedJSHeapSize : 0) + Module.HEAP8.length;
      window.hlPeak = Math.max(window.hlPeak, heap);
    }, 250);
  });
  const end = Date.now() + seconds * 1000;
  let i = 0;
  while (Date.now() < end) {
    const fy = [0.3, 0.45, 0.6, 0.75, 0.88, 0.55, 0.65][i++ % 7];
    await page.touchscreen.tap(box.x + box.w * 0.4, box.y + box.h * fy);
    await new Promise((res) => setTimeout(res, 500));
  }
  const starts = await page.evaluate(() => Module.hlFrameStarts);
  const iv = starts.slice(1).map((t, k) => t - starts[k]);
  const bins = [20, 30, 40, 55, 80, 1e9].map((hi, k, all) => iv.filter((v) => v < hi && v >= (k ? all[k - 1] : 0)).length);
  row("frame intervals under 20, 30, 40, 55, 80 ms and over", bins.join(", "));
  iv.sort((a, b) => a - b);
  row("frame interval: median, 99th percentile, worst (ms)",
    [0.5, 0.99, 1].map((q) => iv[Math.min(iv.length - 1, Math.floor(q * iv.length))].toFixed(1)).join(", "));
  const within = iv.filter((v) => v <= 40).length / Math.max(1, iv.length);
  row(`frames within 40 ms over ${seconds} s of play (%)`, (100 * within).toFixed(2));
  row("frames seen", iv.length);
  row("fetched in all (MB)", (bytes / 1e6).toFixed(2));
  row("peak memory: wasm heap + JS heap (MB)", ((await page.evaluate(() => window.hlPeak)) / 1e6).toFixed(1));
  await page.close();
} finally {
  await browser.close();
  await site.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log("measure | web | native");
for (const [a, b, c] of rows) console.log(`${a} | ${b} | ${c}`);
