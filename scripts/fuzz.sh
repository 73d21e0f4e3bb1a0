#!/usr/bin/env bash
# Builds the fuzz configuration and runs the file readers' libFuzzer targets, each for at most
# N seconds (default 60) over its seed corpus; exits non-zero on a crash.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   targets: save (fuzz/corpus), recall (fuzz/corpus-recall);
#                                           both when none is named
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(save recall)
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
for t in "${targets[@]}"; do
  case "$t" in
    save) seeds=fuzz/corpus ;;
    recall) seeds=fuzz/corpus-recall ;;
    *) echo "unknown fuzz target: $t (save, recall)" >&2; exit 2 ;;
  esac
  cmake --build --preset fuzz --target "fuzz_$t"
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  scratch="build/fuzz/corpus-$t"
  mkdir -p "$scratch"
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$scratch" "$seeds"
done
