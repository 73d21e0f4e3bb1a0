#!/usr/bin/env bash
# Builds the fuzz configuration and runs the file readers' libFuzzer targets, each for at most
# N seconds (default 60) over its seed corpus; exits non-zero on a crash.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# targets (seeds): save (fuzz/corpus), recall (fuzz/corpus-recall), settings, audit, eval and
# machine (fuzz/corpus-<target>; machine also machines/); all when none is named. A crash leaves
# its input in build/fuzz/: copy it to fuzz/crashes/<target>/ so the tests replay it for good.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(save recall settings audit eval machine)
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
for t in "${targets[@]}"; do
  case "$t" in
    save) seeds=(fuzz/corpus) ;;
    recall) seeds=(fuzz/corpus-recall) ;;
    settings | audit | eval) seeds=("fuzz/corpus-$t") ;;
    machine) seeds=(fuzz/corpus-machine machines) ;;
    *) echo "unknown fuzz target: $t (save, recall, settings, audit, eval, machine)" >&2; exit 2 ;;
  esac
  [ -d "fuzz/crashes/$t" ] && seeds+=("fuzz/crashes/$t")
  cmake --build --preset fuzz --target "fuzz_$t"
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  scratch="build/fuzz/corpus-$t"
  mkdir -p "$scratch"
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/$t-" "$scratch" "${seeds[@]}"
done
