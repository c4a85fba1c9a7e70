#!/usr/bin/env bash
# What the browser build and its tests need: scripts/deps.sh's web packages, and Node 18 or newer
# with npm. The machine's own Node is used when it is new enough (a newer nodejs package may
# conflict with Debian's npm); Debian's nodejs and npm are installed only where there is no Node.
# Then the test runner's packages (puppeteer-core, pinned in tests/web/package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
./scripts/deps.sh web
missing=()
if ! command -v node >/dev/null; then
  missing+=(nodejs npm)
elif ! command -v npm >/dev/null; then
  # A Node that ships its own npm conflicts with Debian's; only a plain Debian one takes it.
  if dpkg-query -W -f='${Conflicts}' nodejs 2>/dev/null | grep -qw npm; then
    echo "This machine's Node has no npm and conflicts with Debian's npm package" >&2
    exit 1
  fi
  missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$major" -lt 18 ]; then
  echo "The browser tests need Node 18 or newer; this machine has $(node --version)" >&2
  exit 1
fi
if ! command -v npm >/dev/null; then
  echo "The browser tests need npm beside Node $(node --version)" >&2
  exit 1
fi
# Installed again only when the lock file changed.
stamp=tests/web/node_modules/.hoistling-lock
if [ ! -f "$stamp" ] || ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi
