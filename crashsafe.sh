#!/usr/bin/env bash
# The crash-safe save proofs at length: 2000 random kills of a writer by default, then the failing
# operations and the power cuts. Usage: ./crashsafe.sh [kills]   (builds build/ first)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh build >/dev/null
HOISTLING_KILLS=${1:-2000} build/hoistling_tests --gtest_filter='CrashSafeSaves.*' 2>&1 |
  grep -E '^\[ (figures|  FAILED|       OK) |Failure|Expected|Which is'
