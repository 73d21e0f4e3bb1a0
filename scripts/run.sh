#!/usr/bin/env bash
# Builds the release configuration and starts the game (arguments go to the game, and relative
# paths in them are taken from the folder it is started in).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release >&2
)
if [ -x "$root/build/release/src/app/slots" ]; then
  exec "$root/build/release/src/app/slots" "$@"
fi
exec "$root/build/release/src/cli/slots-cli" "$@"
