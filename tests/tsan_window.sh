#!/bin/bash
# ThreadSanitizer over what runs threads beside the game loop in a real window: the GL window
# tests, every scenario in a window on both renderers (window.compare), record and replay, the
# start-up bench (the GL warm-up thread, the decode pool, deferred audio and fonts), the driver's
# and the desktop's tests, and the window monkey for a while on each renderer.
#
#   tests/tsan_window.sh [BUILD_DIR] [MONKEY_SECONDS]
#
# Builds BUILD_DIR (default build-tsan) with clang and -fsanitize=thread, its art taken from
# build/assets (build that first). Reports inside the uninstrumented libraries listed in
# tests/tsan.supp are dropped; any other report fails the run, and its log stays in
# BUILD_DIR/tsan-logs/.
set -u
cd "$(dirname "$0")/.."
SRC=$PWD
BUILD=${1:-build-tsan}
SECS=${2:-600}
[ -d build/assets ] || { echo "tsan_window: build/ first (./scripts/build.sh build)"; exit 1; }
flags="-fsanitize=thread -fno-omit-frame-pointer"
CC=clang CXX=clang++ ./scripts/build.sh "$BUILD" -DHOISTLING_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHOISTLING_ASSETS_FROM="$SRC/build/assets" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null || exit 1
LOGS="$SRC/$BUILD/tsan-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
# Reports go to files (one per process), so that a test that passes cannot hide one.
export TSAN_OPTIONS="suppressions=$SRC/tests/tsan.supp:halt_on_error=0:exitcode=0:second_deadlock_stack=1:log_path=$LOGS/r"
export SDL_AUDIODRIVER=dummy
fails=0
(cd "$BUILD" && ctest -j 3 --timeout 900 --output-on-failure \
    -R '^(window\.gl|window\.compare|record_replay_xvfb|bench\.bench_window_startup|Desktop.*|Driver.*)$') ||
    fails=$((fails + 1))
for r in opengl software; do
    # A seed of its own each run (HOISTLING_MONKEY_SEED fixes it), said so a report can be replayed.
    seed=${HOISTLING_MONKEY_SEED:-$RANDOM}
    echo "window monkey on $r, seed $seed"
    HOISTLING_MONKEY_SEED=$seed SDL_RENDER_DRIVER=$r tests/monkey_xvfb.sh "$BUILD" 100000 "$SECS" ||
        fails=$((fails + 1))
done
reports=$(cat "$LOGS"/r.* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
if [ "$reports" -gt 0 ]; then
    echo "FAIL: $reports ThreadSanitizer reports, in:"
    grep -l '^WARNING: ThreadSanitizer' "$LOGS"/r.* | sed 's/^/    /'
    grep -h -A2 '^WARNING: ThreadSanitizer' "$LOGS"/r.* | grep -E 'WARNING|#0' | sort | uniq -c | sort -rn | head -20
    fails=$((fails + 1))
else
    echo "ok   no ThreadSanitizer report outside the libraries in tests/tsan.supp"
fi
[ "$fails" -eq 0 ]
