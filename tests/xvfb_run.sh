#!/bin/bash
# Runs a command on a private virtual X display (Xvfb with Mesa's OpenGL), large enough for a
# 640x1136 window at its full size: tests/xvfb_run.sh COMMAND [ARGS...]
set -u
command -v Xvfb >/dev/null || { echo "xvfb_run: Xvfb is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
# A display number no other server holds; Xvfb refuses a taken one, so try the next then.
D=$((100 + RANDOM % 400))
for _ in $(seq 40); do
    while [ -e /tmp/.X11-unix/X$D ] || [ -e /tmp/.X$D-lock ]; do D=$((D + 1)); done
    Xvfb ":$D" -screen 0 1280x1200x24 -nolisten tcp >/dev/null 2>&1 &
    XPID=$!
    ok=""
    for _ in $(seq 100); do
        if ! kill -0 "$XPID" 2>/dev/null; then break; fi
        if [ -e /tmp/.X11-unix/X$D ]; then ok=1; break; fi
        sleep 0.05
    done
    [ -n "$ok" ] && break
    kill "$XPID" 2>/dev/null
    wait "$XPID" 2>/dev/null
    D=$((D + 1))
done
[ -n "$ok" ] || { echo "xvfb_run: no display could be started" >&2; exit 1; }
trap 'kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null' EXIT
export DISPLAY=":$D" SDL_VIDEODRIVER=x11
"$@"
