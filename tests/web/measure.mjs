// Measures the browser build in headless Chromium, beside the native game in the same run, each
// figure with its target:
//   load  page load to the first title frame (the median of three loads), what the page fetched
//         by then, and in all once the later data is in;
//   day   the benchmarks' busy day (bench/busy_day.h) played in real time: frame intervals over
//         SECONDS, the slow ones listed, and the tab's peak memory.
//   node tests/web/measure.mjs --native build --web build-web [--seconds 60] [--only load|day]
// bench.sh runs the load part on two cores (taskset), as the target asks.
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
const only = opt("--only", "");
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
const row = (what, web, target = "", native = "") => rows.push([what, web, target, native]);
const mb = (n) => (n / 1e6).toFixed(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A phone's page, counting the bytes it fetches (as they came over the wire).
async function phonePage() {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 693, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const counter = { bytes: 0 };
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  cdp.on("Network.loadingFinished", (e) => { counter.bytes += e.encodedDataLength; });
  return { page, counter };
}
const firstFrame = (page) => page.waitForFunction(() => window.Module && Module.hlFrames > 0, { timeout: 60000, polling: 5 });

try {
  if (only !== "day") {
    // The native game's start-up to its first frame, headless, for scale.
    const scn = path.join(work, "first.scn");
    fs.writeFileSync(scn, "set numDays 2\nstart\nwait 34\n");
    const t = process.hrtime.bigint();
    const r = spawnSync(path.join(nativeDir, "hoistling"), ["--headless", "--script", scn, "--assets",
      path.join(nativeDir, "assets")], { env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" } });
    const nativeMs = Number(process.hrtime.bigint() - t) / 1e6;

    const loads = [];
    let before = 0, all = 0;
    for (let k = 0; k < 3; ++k) {
      const { page, counter } = await phonePage();
      const t0 = Date.now();
      // A returning player (a save with a day done) opens on the title.
      await page.goto(site.url + `hoistling.html?data=load${k}&args=` + encodeURIComponent("--seed 5"), { waitUntil: "load" });
      await firstFrame(page);
      loads.push(Date.now() - t0);
      before = counter.bytes;
      await page.waitForFunction(() => Module.hlLaterArrived > 0, { timeout: 60000 });
      await sleep(500);
      all = counter.bytes;
      await page.close();
    }
    loads.sort((a, b) => a - b);
    const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
    row(`page load to the first title frame, ${cores} cores (ms, median of 3; ${loads.join(", ")})`, loads[1],
      "< 1500 on 2 cores", r.status === 0 ? `${nativeMs.toFixed(0)} (headless start-up)` : "");
    row("fetched before the first frame (MB)", mb(before), "<= 15");
    row("fetched in all, later data in (MB)", mb(all));
  }

  if (only !== "load") {
    const { page, counter } = await phonePage();
    await page.goto(site.url + "hoistling.html?busy-day&offline&seed=1&data=busy", { waitUntil: "load" });
    await firstFrame(page);
    await page.evaluate(() => {
      window.hlPeak = 0;
      setInterval(() => {
        const heap = (performance.memory ? performance.memory.usedJSHeapSize : 0) + Module.HEAP8.length;
        window.hlPeak = Math.max(window.hlPeak, heap);
      }, 250);
    });
    // Past the day's set-up, as the native busy day is measured.
    await sleep(2500);
    await page.evaluate(() => { Module.hlFrameStarts = []; Module.hlFrameWork = []; });
    await sleep(seconds * 1000);
    const starts = await page.evaluate(() => Module.hlFrameStarts);
    // The game's work in frame k (from its callback to its wait): frameWork[k] belongs to the
    // interval between starts k and k + 1.
    const frameWork = await page.evaluate(() => Module.hlFrameWork);
    const work = [...frameWork].sort((a, b) => a - b);
    const iv = starts.slice(1).map((t, k) => t - starts[k]);
    const bins = [20, 30, 40, 55, 80, 1e9].map((hi, k, all) => iv.filter((v) => v < hi && v >= (k ? all[k - 1] : 0)).length);
    const slow = starts.slice(1).map((t, k) => [t - starts[0], t - starts[k], frameWork[k]]).filter((x) => x[1] > 40);
    const within = iv.filter((v) => v <= 40).length / Math.max(1, iv.length);
    row(`busy day: frames within 40 ms over ${seconds} s (%)`, (100 * within).toFixed(2), ">= 99");
    row("busy day: frame intervals under 20, 30, 40, 55, 80 ms and over", bins.join(", "));
    const sorted = [...iv].sort((a, b) => a - b);
    row("busy day: frame interval median, 99th percentile, worst (ms)",
      [0.5, 0.99, 1].map((q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1)).join(", "));
    row("busy day: the game's work per frame, median, 90th, 99th percentile, worst (ms)",
      [0.5, 0.9, 0.99, 1].map((q) => work[Math.min(work.length - 1, Math.floor(q * work.length))].toFixed(1)).join(", "));
    row("busy day: intervals over 40 ms (s into the run: interval/the game's work in it, ms)",
      slow.slice(0, 12).map((x) => `${(x[0] / 1000).toFixed(1)}: ${x[1].toFixed(0)}/${(x[2] || 0).toFixed(0)}`).join("; ") || "none");
    row("busy day: peak memory, wasm heap + JS heap (MB)", ((await page.evaluate(() => window.hlPeak)) / 1e6).toFixed(1));
    row("busy day: fetched in all (MB)", mb(counter.bytes));
    await page.close();
  }
} finally {
  await browser.close();
  await site.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log("measure | web | target | native");
for (const [a, b, c, d] of rows) console.log(`${a} | ${b} | ${c} | ${d}`);
