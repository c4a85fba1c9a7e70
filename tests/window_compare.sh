#!/bin/bash
# What the player sees is what the tests see: every scenario that takes shots runs headless and in a
# real window (on a private Xvfb with Mesa's OpenGL), once with each of SDL's renderers, and every
# window shot must match the headless shot of the same moment.
#
#   tests/window_compare.sh [BUILD_DIR]
#
# Both runs get fresh data and temp folders, the headless seed and date, and the same display; the
# window is 1:1 (640x1136) and on the driver's clock (--virtual-clock), and the headless run shows
# the fast-forward control the window always has. A pixel differs when one of its colour channels
# differs by more than MAX_DIFF; a shot matches when at most MAX_SHARE percent of its pixels differ.
# Filtering, blending and rounding differ a little between the renderers at the edges of scaled and
# blended pictures (well under 1 % of a screen); a wrong or missing picture, a blank screen or a
# see-through floor differs over far more. A mismatch writes the window, headless and difference
# images into BUILD_DIR/window-compare/ and fails.
set -u
cd "$(dirname "$0")/.."
SRC=$PWD
BUILD=$(cd "${1:-build}" && pwd)
MAX_DIFF=${MAX_DIFF:-32}
MAX_SHARE=${MAX_SHARE:-0.5}
RENDERERS=${RENDERERS:-"opengl software"}
OUT="$BUILD/window-compare"
rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy
COMMON=(--offline --seed 1 --date 2026-06-15T10:00:00 --display 640x1136 --assets "$BUILD/assets")

# One run: NAME KIND (headless or a renderer's name). Shots go into WORK/KIND/NAME/.
run() {
    local name=$1 kind=$2
    local dir="$WORK/$kind/$name"
    mkdir -p "$dir/shots" "$dir/data" "$dir/temp"
    # Each shot into this run's own folder, under its own file name.
    sed -E "s|^([[:space:]]*shot[[:space:]]+)(.*/)?([^/]+)[[:space:]]*$|\1$dir/shots/\3|" \
        "$SRC/tests/scenarios/$name.scn" >"$dir/script.scn"
    local t0=$(date +%s%N)
    local args=(--script "$dir/script.scn" "${COMMON[@]}" --data-dir "$dir/data" --temp-dir "$dir/temp")
    if [ "$kind" = headless ]; then
        "$BUILD/hoistling" --headless --fast-forward-control "${args[@]}" >"$dir/log" 2>&1
    else
        "$SRC/tests/xvfb_run.sh" "$BUILD/hoistling" --window 640x1136 --virtual-clock --mute \
            --renderer "$kind" "${args[@]}" >"$dir/log" 2>&1
    fi
    echo $? >"$dir/rc"
    echo $((($(date +%s%N) - t0) / 1000000)) >"$dir/ms"
}
export -f run
export WORK SRC BUILD
export COMMON_STR="${COMMON[*]}"

# The scenarios that take shots, the longest (by the time they wait) first, so that the runs in
# parallel finish together.
names=()
while read -r _ n; do names+=("$n"); done < <(
    for f in "$SRC"/tests/scenarios/*.scn; do
        grep -Eq '^[[:space:]]*shot[[:space:]]' "$f" || continue
        awk -v n="$(basename "$f" .scn)" '$1 == "wait" { s += $2 } END { print s + 0, n }' "$f"
    done | sort -rn)
[ ${#names[@]} -gt 0 ] || { echo "no scenario takes a shot"; exit 1; }

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
start=$(date +%s.%N)
for n in "${names[@]}"; do
    for k in headless $RENDERERS; do echo "$n $k"; done
done | xargs -P "$jobs" -L 1 bash -c 'COMMON=($COMMON_STR); run "$0" "$1"'
secs=$(echo "$(date +%s.%N) - $start" | bc 2>/dev/null || echo "?")

fails=0
shots=0
for n in "${names[@]}"; do
    for k in headless $RENDERERS; do
        if [ "$(cat "$WORK/$k/$n/rc")" != 0 ]; then
            echo "FAIL $n ($k): the script failed"
            sed 's/^/    /' "$WORK/$k/$n/log" | grep -v '^    INFO\|^    Audio' | tail -5
            fails=$((fails + 1))
        fi
    done
    for h in "$WORK/headless/$n/shots"/*.png; do
        [ -e "$h" ] || continue
        base=$(basename "$h" .png)
        for k in $RENDERERS; do
            w="$WORK/$k/$n/shots/$base.png"
            shots=$((shots + 1))
            if [ ! -e "$w" ]; then
                echo "FAIL $n: $base.png was not written in the $k window"
                fails=$((fails + 1))
                continue
            fi
            stem="$OUT/$n-$base-$k"
            if line=$("$BUILD/shotdiff" "$w" "$h" "$stem-difference.png" "$MAX_DIFF" "$MAX_SHARE"); then
                echo "ok   $n $base ($k): $line"
            else
                echo "FAIL $n $base ($k): $line"
                cp "$w" "$stem-window.png"
                cp "$h" "$stem-headless.png"
                fails=$((fails + 1))
            fi
        done
    done
done
# The slowest runs, for keeping the whole under a minute.
for k in headless $RENDERERS; do for n in "${names[@]}"; do echo "$(cat "$WORK/$k/$n/ms") ms $n ($k)"; done; done |
    sort -rn | head -5
echo "$shots window shots compared in ${secs}s of runs; $fails failed"
[ "$shots" -gt 0 ] || exit 1
[ "$fails" -eq 0 ]
