#!/usr/bin/env bash
# The long runs of the sensible player and the monkey: 150 days and 500,000 events by default.
# Usage: ./soak.sh [days] [monkey events]   (builds build/ first)
# SOAK_ASAN=1 runs them in the sanitizer build instead (build-asan/, made as ./test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh build >/dev/null
dir=build
if [ "${SOAK_ASAN:-0}" = 1 ]; then
  CC=clang CXX=clang++ ./scripts/build.sh build-asan -DHOISTLING_SANITIZE=ON \
    -DHOISTLING_ASSETS_FROM="$PWD/build/assets" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  dir=build-asan
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
HOISTLING_SOAK_DAYS=${1:-150} HOISTLING_MONKEY_EVENTS=${2:-500000} \
  "$dir/hoistling_tests" --gtest_filter='PlayTest.*' 2>&1 | grep -E '^\[ +(figures|FAILED|OK) +\]|Failure|Expected|Which is'
