#!/usr/bin/env bash
# Builds the game (installing what the build needs on first use) and starts it.
# Usage: ./run.sh [game options]   (./run.sh --help lists them)
#        ./run.sh --web [--port N]  builds the browser game and serves it on 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  port=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --port)
        [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }
        port=$2
        shift 2
        ;;
      *)
        echo "./run.sh --web takes only --port N (the game's options go in the page's address)" >&2
        exit 2
        ;;
    esac
  done
  ./scripts/web_deps.sh
  ./scripts/build_web.sh
  exec node tools/web/serve.mjs --root build-web --port "$port"
fi
./scripts/deps.sh
./scripts/build.sh build
exec ./build/hoistling "$@"
