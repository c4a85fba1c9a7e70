#!/bin/bash
# Runs a command on a private virtual X display (Xvfb with Mesa's OpenGL), large enough for a
# 640x1136 window at its full size: tests/xvfb_run.sh COMMAND [ARGS...]
set -u
command -v Xvfb >/dev/null || { echo "xvfb_run: Xvfb is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
# -noreset: the server would otherwise start over whenever its last client goes, and a window
# opened in that moment (the next test in the same run) finds no display.
# Xvfb picks a display number no other server holds and says which (-displayfd): no race with the
# other tests starting displays at the same time.
NUMFILE=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1200x24 -nolisten tcp -noreset 3>"$NUMFILE" >/dev/null 2>&1 &
XPID=$!
trap 'kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null; rm -f "$NUMFILE"' EXIT
D=""
for _ in $(seq 200); do
    D=$(tr -dc '0-9' <"$NUMFILE")
    [ -n "$D" ] && break
    kill -0 "$XPID" 2>/dev/null || break
    sleep 0.05
done
[ -n "$D" ] || { echo "xvfb_run: no display could be started" >&2; exit 1; }
export DISPLAY=":$D" SDL_VIDEODRIVER=x11
"$@"
