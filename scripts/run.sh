#!/usr/bin/env bash
# Builds the release configuration and starts the game (arguments go to the game).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -x build/release/src/app/slots ]; then
  exec build/release/src/app/slots "$@"
fi
exec build/release/src/cli/slots-cli "$@"
