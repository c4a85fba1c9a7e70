#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing. Usage: deps.sh [web]
set -euo pipefail
pkgs=(cmake ninja-build pkg-config g++ clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libgtest-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libmp3lame-dev fonts-bebas-neue fonts-comic-neue fonts-dejavu-core fontconfig python3
  xvfb xdotool x11-utils libgl1-mesa-dri libc++-dev libc++abi-dev)
# `deps.sh web`: also what the browser build and its tests take (Emscripten, the source packages'
# unpacker, Chromium); Node and npm are scripts/web_deps.sh's to choose.
[ "${1:-}" = "web" ] && pkgs+=(emscripten dpkg-dev chromium)
# `deps.sh bench`: also the profiler bench.sh runs.
[ "${1:-}" = bench ] && pkgs+=(linux-perf)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
