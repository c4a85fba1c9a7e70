// Serves the web build on the loopback address and collects what a page running a scenario sends
// back (dumps, shots, its log and exit status). Node's own modules only.
//
//   node tools/web/serve.mjs --root build-web/web [--scripts DIR] [--port N]
//
// As a module: startServer({root, scripts, port}) -> {port, url, results, waitExit(run, ms), close()}.
// holdLater() keeps back the replies for the page's later data until releaseLater() (a test of the
// page waiting for it).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
  ".scn": "text/plain; charset=utf-8",
};
const MAX_POST = 32 << 20;
// Code shrinks to a third in transit; the data packages are mostly PNG and MP3, which do not.
const COMPRESS = new Set([".html", ".js", ".wasm"]);
const gzipped = new Map(); // file -> {mtime, data}

function compressed(file, data) {
  const mtime = fs.statSync(file).mtimeMs;
  const hit = gzipped.get(file);
  if (hit && hit.mtime === mtime) return hit.data;
  const z = zlib.gzipSync(data, { level: 6 });
  gzipped.set(file, { mtime, data: z });
  return z;
}

// A path inside root, or null (no way out of the folder).
function inside(root, rel) {
  const p = path.resolve(root, "." + path.posix.normalize("/" + rel));
  return p === root || p.startsWith(root + path.sep) ? p : null;
}

export function startServer({ root, scripts = null, port = 0, host = "127.0.0.1", quiet = true } = {}) {
  root = path.resolve(root);
  if (scripts) scripts = path.resolve(scripts);
  const results = new Map(); // run -> {files: Map(name -> Buffer), exit: number|undefined}
  const waiters = new Map(); // run -> [resolve]
  const entry = (run) => {
    if (!results.has(run)) results.set(run, { files: new Map(), exit: undefined });
    return results.get(run);
  };
  let fetched = 0, requests = 0;
  let held = null; // replies for the later data kept back, or null: none are

  const server = http.createServer((req, res) => {
    requests++;
    const url = new URL(req.url, "http://x");
    const rel = decodeURIComponent(url.pathname);
    if (req.method === "POST") {
      const m = /^\/results\/([^/]+)\/([^/]+)$/.exec(url.pathname);
      if (!m) return end(res, 404);
      const run = decodeURIComponent(m[1]), name = decodeURIComponent(decodeURIComponent(m[2]));
      const parts = [];
      let size = 0;
      req.on("data", (c) => {
        size += c.length;
        if (size > MAX_POST) req.destroy();
        else parts.push(c);
      });
      req.on("end", () => {
        const body = Buffer.concat(parts);
        const e = entry(run);
        if (name === "exit") {
          e.exit = Number(body.toString());
          for (const w of waiters.get(run) || []) w(e);
          waiters.delete(run);
        } else {
          e.files.set(name, body);
        }
        end(res, 204);
      });
      return;
    }
    if (req.method !== "GET" && req.method !== "HEAD") return end(res, 405);
    let file = null;
    if (scripts && rel.startsWith("/scripts/")) file = inside(scripts, rel.slice("/scripts/".length));
    // Only the game's own files: the build folder holds much else.
    else if (rel === "/" || /^\/hoistling(-assets|-1x|-later)?\.(html|js|wasm|data)$/.test(rel)) file = inside(root, rel === "/" ? "hoistling.html" : rel);
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) return end(res, 404);
    if (held && rel === "/hoistling-later.data") {
      held.push(() => send(req, res, file));
      return;
    }
    send(req, res, file);
  });

  function send(req, res, file) {
    let data = fs.readFileSync(file);
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" };
    if (COMPRESS.has(path.extname(file)) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      data = compressed(file, data);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = data.length;
    fetched += data.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : data);
  }

  function end(res, code) {
    res.writeHead(code, { "Content-Length": 0 });
    res.end();
  }

  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      if (!quiet) console.log(`Serving ${root} on http://${host}:${actual}/`);
      resolve({
        port: actual,
        url: `http://${host}:${actual}/`,
        results,
        bytesServed: () => fetched,
        requests: () => requests,
        resetCounters: () => { fetched = 0; requests = 0; },
        holdLater: () => { held = held || []; },
        releaseLater: () => { const h = held || []; held = null; for (const f of h) f(); },
        waitExit(run, ms) {
          const e = results.get(run);
          if (e && e.exit !== undefined) return Promise.resolve(e);
          return new Promise((res2, rej2) => {
            const t = setTimeout(() => rej2(new Error(`no exit status from ${run} in ${ms} ms`)), ms);
            const list = waiters.get(run) || [];
            list.push((x) => { clearTimeout(t); res2(x); });
            waiters.set(run, list);
          });
        },
        close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(() => r()); }),
      });
    });
  });
}

// ---- the command line ---------------------------------------------------------------------------
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const argv = process.argv.slice(2);
  const opt = (name, def) => {
    const i = argv.indexOf(name);
    return i >= 0 && i + 1 < argv.length ? argv[i + 1] : def;
  };
  const port = Number(opt("--port", "0"));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("--port needs a number from 0 to 65535");
    process.exit(2);
  }
  const s = await startServer({ root: opt("--root", "build-web"), scripts: opt("--scripts", null), port, quiet: true });
  console.log(`Hoistling is served at ${s.url}  (open it in a browser; Ctrl+C stops)`);
}
