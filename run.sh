#!/usr/bin/env bash
# Builds the game (installing what the build needs on first use) and starts it.
# Usage: ./run.sh [game options]   (./run.sh --help lists them)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh build
exec ./build/hoistling "$@"
