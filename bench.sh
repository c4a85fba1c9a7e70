#!/usr/bin/env bash
# Builds the tree, runs every benchmark program (one per bench/*.cpp) and prints their results as
# one table. Extra arguments (e.g. --quick) are passed to every benchmark.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh bench
scripts/build.sh build >/dev/null
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The window benchmarks need a display: a private Xvfb (OpenGL on Mesa) unless one is set already.
xvfb_pid=
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1400x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
  read -r -t 10 xvfb_line <&3 || true
  read -r -t 10 disp <&3 || true
  xvfb_pid=${xvfb_line#pid }
  [ -n "${disp:-}" ] && export DISPLAY=":$disp"
  export HOISTLING_BENCH_XPID=$xvfb_pid # the window runs also count the X server's CPU
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null' EXIT

status=0
rows=()
for src in bench/*.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  exe=build/$name
  if [ ! -x "$exe" ]; then
    rows+=("$name|(not built)")
    status=1
    continue
  fi
  start=$(date +%s%N)
  # The figures are what a benchmark prints; what its libraries say on the error stream ("Loaded
  # settings", "no audio device") joins the table only when it failed.
  errfile=$(mktemp)
  if out=$("$exe" "$@" 2>"$errfile"); then rc=0; else rc=$?; status=1; fi
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  while IFS= read -r line; do rows+=("$name|$line"); done <<<"$out"
  if [ "$rc" -ne 0 ]; then
    while IFS= read -r line; do rows+=("$name|stderr: $line"); done < <(tail -n 5 "$errfile")
  fi
  rm -f "$errfile"
  rows+=("$name|(exit $rc, $ms ms)")
done

# The browser build beside them, when it is built (scripts/build_web.sh) and Chromium is there, each
# figure with its target: page load to the first title frame on two cores (taskset), what the page
# fetched before it and in all, and the busy day's frames over 60 s and its peak memory.
if [ -f build-web/hoistling.wasm ] && [ -d tests/web/node_modules ] && command -v node >/dev/null &&
  { command -v chromium >/dev/null || [ -n "${HOISTLING_CHROMIUM:-}" ]; }; then
  seconds=60
  [ "${1:-}" = "--quick" ] && seconds=5
  pin=()
  command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ] && pin=(taskset -c 0,1)
  rows+=("web|measure | web | target | native")
  for part in load day; do
    if [ "$part" = load ]; then run=("${pin[@]}"); else run=(); fi
    if out=$("${run[@]}" node tests/web/measure.mjs --native build --web build-web --seconds "$seconds" --only "$part" 2>&1); then
      while IFS= read -r line; do
        case "$line" in "measure |"*) ;; *" | "*) rows+=("web|$line") ;; esac
      done <<<"$out"
    else
      rows+=("web|(failed: $(tail -1 <<<"$out"))")
      status=1
    fi
  done
fi

width=9
for r in "${rows[@]}"; do n=${r%%|*}; [ ${#n} -gt $width ] && width=${#n}; done
printf "%-${width}s | %s\n" "benchmark" "result"
printf "%s-+-%s\n" "$(printf '%*s' "$width" '' | tr ' ' -)" "$(printf '%60s' '' | tr ' ' -)"
for r in "${rows[@]}"; do printf "%-${width}s | %s\n" "${r%%|*}" "${r#*|}"; done
exit $status
