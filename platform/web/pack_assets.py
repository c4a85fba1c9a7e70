#!/usr/bin/env python3
"""Packs the generated assets for the page in two parts: what every display needs (with the
high-resolution art), and the plain-resolution twins of that art, which only a display under 640
pixels wide picks (the page fetches that part only then).

Usage: pack_assets.py FILE_PACKAGER ASSETS OUTDIR
Writes OUTDIR/hoistling-assets.{data,js} and OUTDIR/hoistling-1x.{data,js}."""
import os
import shutil
import subprocess
import sys


def main():
    packager, assets, out = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
    stages = {name: os.path.join(out, "pack-" + name) for name in ("assets", "1x")}
    for stage in stages.values():
        shutil.rmtree(stage, ignore_errors=True)
    for root, _dirs, files in os.walk(assets):
        for f in files:
            src = os.path.join(root, f)
            rel = os.path.relpath(src, assets)
            stem, ext = os.path.splitext(src)
            twin = ext == ".png" and not stem.endswith("_2x") and os.path.exists(stem + "_2x" + ext)
            dst = os.path.join(stages["1x" if twin else "assets"], rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            os.symlink(src, dst)
    for name, stage in stages.items():
        os.makedirs(stage, exist_ok=True)
        subprocess.run([sys.executable, packager, os.path.join(out, "hoistling-%s.data" % name),
                        "--preload", stage + "@/assets", "--js-output=" + os.path.join(out, "hoistling-%s.js" % name)],
                       check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
