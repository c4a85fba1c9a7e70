#!/usr/bin/env bash
# Configures (once) and builds a build tree incrementally. Usage: scripts/build.sh DIR [cmake args]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "$(nproc)"
