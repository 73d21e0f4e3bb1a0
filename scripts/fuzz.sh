#!/usr/bin/env bash
# Builds the fuzz configuration and runs the save-file reader's libFuzzer target for at most
# N seconds (default 60) over the seed corpus in fuzz/corpus; exits non-zero on a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_save
# New inputs go to a scratch folder; the seeds in the repository stay as they are.
scratch=build/fuzz/corpus-save
mkdir -p "$scratch"
exec build/fuzz/fuzz/fuzz_save -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$scratch" fuzz/corpus
