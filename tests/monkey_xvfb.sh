#!/bin/bash
# The monkey in the game's window on a private virtual X display, in real time: waits, late
# answers, scene jumps, suspend and resume, prompt days, as in the headless run.
#
#   tests/monkey_xvfb.sh [BUILD_DIR] [EVENTS] [SECONDS]
#
# Needs: xvfb (scripts/deps.sh installs it).
set -u
BUILD=${1:-build}
export HOISTLING_MONKEY_WINDOW_EVENTS=${2:-1000}
export HOISTLING_MONKEY_WINDOW_SECONDS=${3:-600}
export SDL_AUDIODRIVER=dummy
# The monkey taps links too: a stand-in for xdg-open on the PATH keeps the browser shut (no run may
# reach a public address) and says which address was asked for.
BIN=$(mktemp -d)
trap 'rm -rf "$BIN"' EXIT
printf '#!/bin/sh\necho "monkey_xvfb: not opened: $*" >&2\nexit 1\n' >"$BIN/xdg-open"
chmod +x "$BIN/xdg-open"
export PATH="$BIN:$PATH"
"$(dirname "$0")/xvfb_run.sh" "$BUILD/hoistling_tests" --gtest_filter='PlayTest.MonkeyInAWindow' 2>&1 |
  grep -E '^\[ +(figures|FAILED|OK|SKIPPED) +\]|Failure|Expected|Which is|not opened|Sanitizer|runtime error'
exit "${PIPESTATUS[0]}"
