#!/usr/bin/env bash
# Builds everything and runs every test: once with g++, once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (both with warnings as errors), and the browser build in headless
# Chromium. Usage: ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
jobs=$(nproc)

echo "== build (g++) =="
./scripts/build.sh build -DHOISTLING_WERROR=ON
echo "== tests (g++) =="
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== build (clang, address + undefined sanitizers) =="
CC=clang CXX=clang++ ./scripts/build.sh build-asan -DHOISTLING_SANITIZE=ON -DHOISTLING_WERROR=ON \
  -DHOISTLING_ASSETS_FROM="$PWD/build/assets" -DCMAKE_BUILD_TYPE=Debug
echo "== tests (sanitizers) =="
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)

echo "== fuzz targets (clang, libFuzzer; ten seconds each, all at once) =="
./fuzz.sh 10

echo "== browser tests (the web build in headless Chromium, against the native game) =="
./scripts/web_tests.sh
