#!/bin/bash
# The game as a new desktop player meets it, on a virtual X display with a small window manager:
# installed into a fresh prefix, started from its desktop entry's command (offline), played with
# the keyboard and the mouse, minimised and left for another window, fullscreen toggled, and an F12
# screenshot taken. Screenshots of each step land in OUT (default /tmp/hoistling-xvfb).
#
#   tests/desktop_xvfb.sh [BUILD_DIR] [OUT]
#
# Needs: xvfb openbox xdotool imagemagick (apt-get install -y xvfb openbox xdotool imagemagick).
set -u
BUILD=${1:-build}
OUT=${2:-/tmp/hoistling-xvfb}
BUILD=$(cd "$BUILD" && pwd)
rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d)
PREFIX="$WORK/prefix"
export HOME="$WORK/home" # a new user: no save, no pictures folder yet
mkdir -p "$HOME"
unset XDG_PICTURES_DIR XDG_CONFIG_HOME XDG_DATA_HOME
FAILS=0
say() { echo "== $*"; }
check() { # check "what" command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; FAILS=$((FAILS + 1)); fi
}

PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

say "install into $PREFIX"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || { echo "FAIL install"; exit 1; }

# A free display number.
D=90
while [ -e /tmp/.X11-unix/X$D ] || [ -e /tmp/.X$D-lock ]; do D=$((D + 1)); done
export DISPLAY=:$D
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

# The command of the desktop entry, with --offline: no run here may reach a public address.
EXEC=$(sed -n 's/^Exec=//p' "$PREFIX/share/applications/hoistling.desktop")
say "starting: $EXEC --offline"
LOG="$OUT/game.log"
eval "$EXEC --offline" >"$LOG" 2>&1 &
GAME=$!
PIDS+=($GAME)
WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hoistling' | head -1)
check "a window titled Hoistling opens" test -n "$WIN"
[ -n "$WIN" ] || { cat "$LOG"; exit 1; }
sleep 2
shot() { import -window root "$OUT/$1.png"; }
shot 01-start
eval "$(xdotool getwindowgeometry --shell "$WIN")"
echo "window: ${WIDTH}x${HEIGHT} at $X,$Y"
check "phone-shaped and fits the 1366x768 screen" \
    test "$HEIGHT" -le 768 -a "$HEIGHT" -ge 600 -a $((WIDTH * 1136)) -ge $((HEIGHT * 640 - 1136 * 2)) -a $((WIDTH * 1136)) -le $((HEIGHT * 640 + 1136 * 2))
check "the window has an icon" sh -c "xprop -id $WIN _NET_WM_ICON | grep -q CARDINAL"

key() { xdotool key --window "$WIN" "$@"; sleep 0.4; }
click() { # click X Y in content points (320 x 568)
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    xdotool mousemove --window "$WIN" $(($1 * WIDTH / 320)) $(($2 * HEIGHT / 568)) click 1
    sleep 0.5
}

say "the intro: a new player taps through its panels"
xdotool windowactivate --sync "$WIN" 2>/dev/null
for _ in 1 2 3 4 5 6; do click 160 400; sleep 0.6; done
shot 02-after-intro
say "the key card"
key F1
shot 03-keys
key Escape

say "the first day, by keyboard"
# Title: Play (by the mouse); the day's start panel: Enter.
click 250 322
sleep 1.5
shot 04-day-start
key Return
sleep 4.5
shot 05-day-card
for _ in 1 2 3 4 5 6; do key Return; sleep 1.2; done
key 3
key G
shot 06-day-keys
key space
shot 07-paused
key space

say "fast-forward"
xdotool keydown --window "$WIN" f
sleep 2
shot 08-fast-forward
xdotool keyup --window "$WIN" f

say "minimise, come back"
xdotool windowminimize --sync "$WIN"
sleep 1
check "minimising suspends" grep -q "Suspended: the window was minimised" "$LOG"
check "the reminder is scheduled on suspend" sh -c "find '$HOME' -name notifications.json | grep -q ."
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowmap "$WIN"
sleep 1
check "coming back resumes" grep -q "^Resumed" "$LOG"

say "another window takes the focus"
xmessage -geometry 300x100+10+10 "another program" &
OTHER=$!
PIDS+=($OTHER)
sleep 1
xdotool windowactivate --sync "$(xdotool search --sync --name xmessage | head -1)" 2>/dev/null
sleep 1
check "losing the focus suspends" grep -q "Suspended: the window lost the focus" "$LOG"
shot 09-unfocused
kill $OTHER
xdotool windowactivate --sync "$WIN" 2>/dev/null
sleep 1
check "resumed twice" test "$(grep -c '^Resumed' "$LOG")" -ge 2

say "fullscreen"
key F11
sleep 1
shot 10-fullscreen
eval "$(xdotool getwindowgeometry --shell "$WIN")"
check "F11: the window covers the screen" test "$WIDTH" -eq 1366 -a "$HEIGHT" -eq 768
key alt+Return
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WIN")"
check "Alt+Enter: back to a window" test "$HEIGHT" -lt 768

say "F12 screenshot"
key F12
sleep 1
shot 11-after-f12
SHOT=$(ls "$HOME"/Pictures/hoistling-*.png 2>/dev/null | head -1)
check "F12 wrote a PNG into ~/Pictures" test -n "$SHOT"
[ -n "$SHOT" ] && cp "$SHOT" "$OUT/12-f12-shot.png"
check "and said where" grep -q "Screenshot saved to $HOME/Pictures/hoistling-" "$LOG"

say "closing the window is the exit"
xdotool windowclose "$WIN" 2>/dev/null || xdotool key --window "$WIN" alt+F4
for _ in $(seq 50); do kill -0 $GAME 2>/dev/null || break; sleep 0.1; done
check "the game ended when its window closed" sh -c "! kill -0 $GAME 2>/dev/null"

say "what the game logged"
cat "$LOG"
echo "screenshots in $OUT"
[ "$FAILS" -eq 0 ] && echo "all desktop checks held" || echo "$FAILS desktop checks failed"
exit $((FAILS > 0))
