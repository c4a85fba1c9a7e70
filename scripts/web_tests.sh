#!/usr/bin/env bash
# Builds the browser game and runs the browser tests (tests/web/run.mjs) in headless Chromium
# against the native game in build/. Usage: scripts/web_tests.sh [--only NAME] [--verbose]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web_deps.sh
./scripts/build_web.sh
exec node tests/web/run.mjs --native build --web build-web "$@"
