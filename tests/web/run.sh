#!/usr/bin/env bash
# The browser tests: builds the web page, serves it on a free port of 127.0.0.1 and plays it in
# Debian's chromium, headless, as a phone (playwright-core from the npm registry, never a
# downloaded browser). The native headless game (build/debug, or SLOTS_NATIVE) draws the
# screenshots the web ones are compared with; the figures and pictures go to build/web-test.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"

# Every one of these must be there: a test file lost in a move fails the run, before the build.
tests=(game.test.js touch.test.js screens.test.js retained.test.js a11y.test.js store.test.js offline.test.js measure.js)
for t in "${tests[@]}"; do
  if [ ! -f "tests/web/$t" ]; then
    echo "missing test file: tests/web/$t" >&2
    exit 1
  fi
done

scripts/web.sh --build
# A node from elsewhere (with its own npm) serves as well as Debian's.
wanted=(chromium)
command -v node >/dev/null && command -v npm >/dev/null || wanted+=(nodejs npm)
scripts/install-deps.sh "${wanted[@]}"
native="${SLOTS_NATIVE:-$root/build/debug/src/app/slots}"
if [ ! -x "$native" ]; then
  cmake --preset debug >/dev/null
  cmake --build --preset debug --target slots
fi
# The native tools check what the page stored and exported (recall, audit).
cli="${SLOTS_CLI:-$root/build/debug/src/cli/slots-cli}"
if [ ! -x "$cli" ]; then
  cmake --preset debug >/dev/null
  cmake --build --preset debug --target slots-cli
fi

cd tests/web
export SLOTS_SERVE="$root/scripts/serve.py"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1
npm ci --no-audit --no-fund --loglevel=error >/dev/null

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 "$SLOTS_SERVE" --port "$port" --bind 127.0.0.1 --dir "$root/build/web" --quiet >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done

export SLOTS_WEB_URL="http://127.0.0.1:$port/" SLOTS_NATIVE="$native" SLOTS_CLI="$cli" SLOTS_WEB_TEST_OUT="$root/build/web-test"
status=0
for t in "${tests[@]}"; do
  if [ "$t" = measure.js ]; then
    node "$t" || status=1
  else
    node --test "$t" || status=1
  fi
done
exit "$status"
