#!/usr/bin/env bash
# Builds everything and runs every test (unit, end-to-end) in the debug configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug -j "$(nproc)"
