#!/bin/bash
# The monkey in the game's window on a virtual X display, in real time: waits, late answers,
# scene jumps, suspend and resume, prompt days, as in the headless run.
#
#   tests/monkey_xvfb.sh [BUILD_DIR] [EVENTS] [SECONDS]
#
# Needs: xvfb (apt-get install -y xvfb).
set -u
BUILD=${1:-build}
export HOISTLING_MONKEY_WINDOW_EVENTS=${2:-1000}
export HOISTLING_MONKEY_WINDOW_SECONDS=${3:-600}
# A free display number.
D=90
while [ -e /tmp/.X11-unix/X$D ] || [ -e /tmp/.X$D-lock ]; do D=$((D + 1)); done
export DISPLAY=:$D
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
"$BUILD/hoistling_tests" --gtest_filter='PlayTest.MonkeyInAWindow' 2>&1 |
  grep -E '^\[ +(figures|FAILED|OK|SKIPPED) +\]|Failure|Expected|Which is'
exit "${PIPESTATUS[0]}"
