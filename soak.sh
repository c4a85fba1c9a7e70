#!/usr/bin/env bash
# The long runs of the sensible player and the monkey: 150 days and 500,000 events by default.
# Usage: ./soak.sh [days] [monkey events]   (builds build/ first)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh build >/dev/null
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
HOISTLING_SOAK_DAYS=${1:-150} HOISTLING_MONKEY_EVENTS=${2:-500000} \
  build/hoistling_tests --gtest_filter='PlayTest.*' 2>&1 | grep -E '^\[ (figures|  FAILED|       OK) |Failure|Expected|Which is' 
