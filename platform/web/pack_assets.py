#!/usr/bin/env python3
"""Packs the generated assets for the page in three parts:
  assets  what the first screens need (with the high-resolution art), fetched before the game starts;
  1x      the plain-resolution twins of the art, which only a display under 640 pixels wide picks
          (fetched before the game starts, and only then);
  later   the day's and the workshop's big pictures (riders, floor units, tutorial cards), which no
          first screen shows: fetched after the first frame, or when the game asks for one of them
          first (page.js). hoistling-later.js lists its files: [path, offset, size, header], the
          header (base64) being the PNG's signature and IHDR chunk, which the page writes in
          place of each file until it arrives, so the game knows every picture's size at once.

Usage: pack_assets.py FILE_PACKAGER ASSETS OUTDIR
Writes OUTDIR/hoistling-{assets,1x,later}.{data,js}."""
import base64
import fnmatch
import json
import os
import shutil
import subprocess
import sys

# Relative to the asset root; pictures only. One matched here that a first screen draws still works
# (the game waits for it), but the first frame then waits for the whole part.
LATER = ["art/man*", "art/tower*", "art/tut*"]


def main():
    packager, assets, out = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
    stages = {name: os.path.join(out, "pack-" + name) for name in ("assets", "1x")}
    for stage in stages.values():
        shutil.rmtree(stage, ignore_errors=True)
    later = []
    for root, dirs, files in os.walk(assets):
        dirs.sort()
        for f in sorted(files):
            src = os.path.join(root, f)
            rel = os.path.relpath(src, assets)
            stem, ext = os.path.splitext(src)
            twin = ext == ".png" and not stem.endswith("_2x") and os.path.exists(stem + "_2x" + ext)
            if not twin and any(fnmatch.fnmatch(rel, p) for p in LATER):
                later.append((rel, src))
                continue
            dst = os.path.join(stages["1x" if twin else "assets"], rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            os.symlink(src, dst)
    for name, stage in stages.items():
        os.makedirs(stage, exist_ok=True)
        subprocess.run([sys.executable, packager, os.path.join(out, "hoistling-%s.data" % name),
                        "--preload", stage + "@/assets", "--js-output=" + os.path.join(out, "hoistling-%s.js" % name)],
                       check=True, stdout=subprocess.DEVNULL)
    index, offset = [], 0
    with open(os.path.join(out, "hoistling-later.data"), "wb") as data:
        for rel, src in later:
            with open(src, "rb") as f:
                body = f.read()
            data.write(body)
            head = body[:33] if body[:8] == b"\x89PNG\r\n\x1a\n" else b""
            index.append(["/assets/" + rel, offset, len(body), base64.b64encode(head).decode()])
            offset += len(body)
    with open(os.path.join(out, "hoistling-later.js"), "w") as js:
        js.write("var Module = typeof Module !== 'undefined' ? Module : {};\n")
        js.write("Module.hlLaterFiles = " + json.dumps(index, separators=(",", ":")) + ";\n")


if __name__ == "__main__":
    main()
