#!/bin/bash
# A run recorded in the window and replayed headless: on a virtual X display the game starts from
# a save store of a few days' play with --record, and gets a minute of synthetic input (clicks on
# the floors and buttons, keys, the wheel, fast-forward held, the focus lost and found again); then
# the game is ended as the desktop ends it. The recorded script, run headless on a fresh data folder, must end with the
# same save file, byte for byte, and the same state document as the window did.
#
#   tests/record_replay_xvfb.sh [BUILD_DIR] [SECONDS] [ASSET_ROOT]    (FRAME_STALL_MS=N: see below)
#
# Needs: xvfb, xdotool and x11-utils (apt-get install -y xvfb xdotool x11-utils).
set -u
BUILD=$(cd "${1:-build}" && pwd)
SECONDS_OF_PLAY=${2:-60}
GAME_BIN="$BUILD/hoistling"
ASSETS=${3:-$BUILD/assets}
WORK=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder $WORK"
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL $*"
    # What a failing run recorded and replayed stays beside the build for a look.
    if [ -d "$WORK" ]; then
        rm -rf "$BUILD/record-replay-failed" && cp -r "$WORK" "$BUILD/record-replay-failed" 2>/dev/null &&
            echo "kept in $BUILD/record-replay-failed"
    fi
    exit 1
}

# A save store the run starts from: day 4, every lesson seen, some money.
SEED="$WORK/seed.scn"
{
    for k in intro balloons destfloor firstday twitter firstVIP firstchopper firstrelative firstfugitive \
        firstAlien firstKaiju upgrade store collection; do echo "set tutorials.$k 1"; done
    echo "set numDays 4"
    echo "set curXP 900"
    echo "set sfx 1"
    echo "set music 0"
    echo "start"
    echo "quit"
} >"$SEED"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME_BIN" --headless --script "$SEED" --data-dir "$WORK/window" \
    --assets "$ASSETS" >/dev/null 2>&1 || fail "the starting save could not be made"

# Xvfb picks a display number no other server holds and says which (-displayfd), so runs side by
# side never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -dc '0-9' <"$WORK/display")"
[ "$DISPLAY" != ":" ] || fail "no display could be started"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

REC="$WORK/run.scn"
# Frames made late now and then (up to FRAME_STALL_MS, 0 for none), as on a loaded machine: the
# window then steps its clock in uneven pieces, which the replay must not notice.
HOISTLING_TEST_FRAME_STALL_MS=${FRAME_STALL_MS:-150} SDL_AUDIODRIVER=dummy "$GAME_BIN" --offline --mute --window 320x568 --data-dir "$WORK/window" --assets "$ASSETS" \
    --record "$REC" >"$WORK/window.log" 2>&1 &
GAME=$!
PIDS+=($GAME)
WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^Hoistling' | head -1)
[ -n "$WIN" ] || { cat "$WORK/window.log"; fail "no window"; }
xdotool windowfocus --sync "$WIN"
ROOT=$(xwininfo -root | awk '/Window id/{print $4}')
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WIN")"
click() { # click X Y in content points
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    xdotool mousemove --window "$WIN" $(($1 * WIDTH / 320)) $(($2 * HEIGHT / 568)) click 1
    sleep 0.3
}
key() { xdotool key --window "$WIN" "$@"; sleep 0.3; }

END=$((SECONDS + SECONDS_OF_PLAY))
# Continue on the title, Play in the lift workshop, Play on the day's start panel (Enter).
click 250 323
sleep 1
click 250 540
sleep 1
key Return
sleep 0.5
round=0
while [ $SECONDS -lt $END ]; do
    round=$((round + 1))
    # Floors by touch and by key, the wheel, and fast-forward held for a while.
    for f in 360 440 400 480; do click 240 $f; done
    key g
    key 2
    key b
    xdotool mousemove --window "$WIN" 160 300 click 5 click 4
    xdotool keydown --window "$WIN" f
    sleep 2
    xdotool keyup --window "$WIN" f
    if [ $round -eq 2 ]; then
        # Another window takes the focus (no window manager here: the root), then the game again.
        xdotool windowfocus "$ROOT"
        sleep 1.5
        xdotool windowfocus --sync "$WIN"
        sleep 0.5
    fi
    # Closes the report when the day is over.
    key Return
done
# Ended as the desktop ends a program (SDL turns the signal into a quit, as closing the window).
kill -TERM $GAME
for _ in $(seq 100); do kill -0 $GAME 2>/dev/null || break; sleep 0.1; done
kill -0 $GAME 2>/dev/null && fail "the game did not end with its window"
[ -s "$REC" ] && [ -s "$REC.end.json" ] || fail "no recording written"
grep -q '"scene": "game"' "$REC.end.json" || grep -q '"numDays": 5' "$REC.end.json" || fail "no day was played"
grep -q '^press ' "$REC" || fail "no touches recorded"
grep -q '^keydown ' "$REC" || fail "no keys recorded"
grep -q '^suspend' "$REC" || fail "the lost focus was not recorded"
echo "recorded $(grep -c -v '^wait\|^#' "$REC") inputs over $(awk '/^wait/{s+=$2} END{print s}' "$REC") ms"

# The replay: the same script, with a dump before the closing quit, on a fresh data folder.
REPLAY="$WORK/replay.scn"
sed '$d' "$REC" >"$REPLAY"
echo "dump $WORK/replay.json" >>"$REPLAY"
echo "quit" >>"$REPLAY"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME_BIN" --headless --script "$REPLAY" --data-dir "$WORK/replay" \
    --assets "$ASSETS" >"$WORK/replay.log" 2>&1 || { cat "$WORK/replay.log"; fail "the replay did not run"; }
cmp -s "$WORK/window/settings.json" "$WORK/replay/settings.json" || fail "the save files differ"
echo "ok   the same save file"
python3 - "$REC.end.json" "$WORK/replay.json" <<'PY' || fail "the final state documents differ"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:3])
# What a backend draws and logs for itself is not part of the run.
for d in (a, b):
    for k in ("engine", "log", "layout"):
        d.pop(k, None)
diff = [k for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]
if diff:
    for k in diff:
        print("differs:", k, json.dumps(a.get(k))[:300], "|", json.dumps(b.get(k))[:300])
    sys.exit(1)
print("ok   the same final state document (scene %s)" % a.get("scene"))
PY
echo "ok   record and replay"
