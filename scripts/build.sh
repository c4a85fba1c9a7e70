#!/usr/bin/env bash
# Configures (once) and builds a build tree incrementally. Usage: scripts/build.sh DIR [cmake args]
# Arguments given to a tree already configured are applied to it again (a cache value such as
# HOISTLING_WERROR changes; the compiler chosen first stays).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)"
