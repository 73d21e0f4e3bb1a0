#!/usr/bin/env bash
# Builds the web version of the game into build/web (index.html starts it) and serves that
# folder on http://127.0.0.1:$PORT/ (default 8080) with scripts/serve.py: the build's compressed
# copies with their Content-Encoding and the MIME types the browser needs (application/wasm).
#   scripts/web.sh --build   builds and stops
# Installs what is missing: the native build's packages (the artwork is drawn natively at build
# time), Debian's emscripten and binaryen, the DejaVu font with fonttools to cut it down, webp
# to pack the pictures, and python3 for the server.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
[ "${1:-}" = "--build" ] && build_only=1

scripts/install-deps.sh
scripts/install-deps.sh emscripten binaryen fonts-dejavu-core fonttools python3-brotli webp python3
# emcc's JavaScript optimiser needs Debian's acorn, which a node not from Debian does not find.
if [ ! -d /usr/share/nodejs/acorn ]; then
  echo "emscripten's JavaScript tools are missing (/usr/share/nodejs/acorn)" >&2
  exit 1
fi
export NODE_PATH=/usr/share/nodejs

# The artwork exporter is a native program.
cmake --preset release >/dev/null
cmake --build --preset release --target slots-art >&2
cmake --preset web -DSLOTS_ART_TOOL="$PWD/build/release/src/render/slots-art" >/dev/null
cmake --build --preset web >&2

if [ "$build_only" -eq 1 ]; then
  echo "built build/web/index.html" >&2
  exit 0
fi
port="${PORT:-8080}"
exec python3 scripts/serve.py --port "$port" --bind 127.0.0.1 --dir build/web
