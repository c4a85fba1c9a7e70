#!/bin/bash
# The play window survives fullscreen on and off on a bare X display (no window manager, Mesa's
# software OpenGL): F11 twice with each renderer, the game still running two seconds after each
# (past the whole frames that follow a size change) and no X error in its log. Without a window
# manager the X window keeps its size while SDL takes the window for the display's size, so a copy
# of what changed that is cut to SDL's size reaches outside the window, and the X server's refusal
# ends the process.
#
#   tests/fullscreen_xvfb.sh [BUILD_DIR]
#
# Needs: xvfb and xdotool (scripts/deps.sh installs them).
set -u
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
command -v xdotool >/dev/null || { echo "fullscreen_xvfb: xdotool is not installed"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One renderer on its own display: prints ok/FAIL lines, exits 1 on a failure.
one() {
    local r=$1 dir="$WORK/$1" fails=0
    mkdir -p "$dir/home"
    HOME="$dir/home" SDL_AUDIODRIVER=dummy "$BUILD/hoistling" --offline --renderer "$r" \
        --assets "$BUILD/assets" --data-dir "$dir/data" --temp-dir "$dir" >"$dir/log" 2>&1 &
    local game=$!
    local win
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hoistling' | head -1)
    if [ -z "$win" ]; then
        echo "FAIL $r: no window"
        kill "$game" 2>/dev/null
        return 1
    fi
    sleep 2
    for step in "fullscreen on" "fullscreen off"; do
        xdotool key --window "$win" F11 2>/dev/null
        sleep 2
        if kill -0 "$game" 2>/dev/null; then
            echo "ok   $r: $step, still running"
        else
            echo "FAIL $r: $step, the game ended"
            fails=1
            break
        fi
    done
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    if grep -q 'X Error' "$dir/log"; then
        echo "FAIL $r: the X server refused a request:"
        grep -A4 'X Error' "$dir/log" | head -5 | sed 's/^/    /'
        fails=1
    fi
    return $fails
}
export -f one
export BUILD WORK
fails=0
for r in opengl software; do
    tests/xvfb_run.sh bash -c "one $r" || fails=$((fails + 1))
done
[ "$fails" -eq 0 ]
