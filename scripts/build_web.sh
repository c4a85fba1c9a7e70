#!/usr/bin/env bash
# Builds the browser game into build-web/ (hoistling.html, .js, .wasm and .data): the toolchain
# once per machine (scripts/web_toolchain.sh), the assets and the native game from build/.
# Usage: scripts/build_web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh build >/dev/null
prefix=$(./scripts/web_toolchain.sh | tail -1)
# Debian's emcc needs Node to find acorn at -O1 and above.
export NODE_PATH=/usr/share/nodejs
dir=build-web
if [ ! -f "$dir/build.ninja" ] || ! grep -q "HOISTLING_WEB_PREFIX:PATH=$prefix\$" "$dir/CMakeCache.txt"; then
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOISTLING_WEB_PREFIX="$prefix" \
    -DHOISTLING_ASSETS_FROM="$PWD/build/assets" >/dev/null
fi
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$dir" -j "$jobs"
