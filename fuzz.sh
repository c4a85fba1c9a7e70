#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each for SECONDS (default 60), all at once, one core each.
# Usage: ./fuzz.sh [seconds] [target ...]
# Corpora grow in build-fuzz/corpus/TARGET (seeded from fuzz/corpus/TARGET); anything a target
# finds is kept in build-fuzz/findings/TARGET and fails the run.
set -euo pipefail
cd "$(dirname "$0")"
secs=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_save_file fuzz_sale_reply fuzz_feed_replies fuzz_ticker_icon)
dir=build-fuzz

assets=""
[ -d build/assets/art ] && assets="-DHOISTLING_ASSETS_FROM=$PWD/build/assets"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DHOISTLING_FUZZ=ON -DHOISTLING_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo $assets >/dev/null
fi
cmake --build "$dir" --target fuzz_all assets -j "$(nproc)"

# A tiny valid PNG (and one cut short) to start the icon corpus; generated, never committed.
mkdir -p "$dir/corpus/fuzz_ticker_icon"
python3 - "$dir/corpus/fuzz_ticker_icon" <<'PY'
import struct, sys, zlib
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
def png(w, h, rows=None):
    raw = rows if rows is not None else b"".join(b"\0" + b"\x80\x40\x20\xff" * w for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
out = sys.argv[1]
open(out + "/seed_4x3.png", "wb").write(png(4, 3))
open(out + "/seed_cut.png", "wb").write(png(16, 16)[:60])
PY

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
pids=()
for t in "${targets[@]}"; do
  seed="fuzz/corpus/${t#fuzz_}"
  mkdir -p "$dir/corpus/$t" "$dir/findings/$t"
  [ -d "$seed" ] && cp -n "$seed"/* "$dir/corpus/$t/" 2>/dev/null || true
  # rss_limit: a decoder that ignores its limits shows up as an out-of-memory finding.
  "$dir/fuzz/$t" -max_total_time="$secs" -print_final_stats=1 -rss_limit_mb=1024 -max_len=65536 \
    -timeout=10 -artifact_prefix="$dir/findings/$t/" "$dir/corpus/$t" >"$dir/$t.log" 2>&1 &
  pids+=($!)
done
fail=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; fail=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$t.log" | grep -o '[0-9]*$' || echo "?")
  found=$(ls "$dir/findings/$t" | wc -l)
  printf '%-20s %-6s executions %-12s findings %s\n' "$t" "$status" "$execs" "$found"
  [ "$status" = ok ] || tail -n 30 "$dir/$t.log"
done
exit $fail
