#!/usr/bin/env bash
# Runs each fuzz target of a clang tree a fixed number of times from its seeds in
# fuzz/corpus/<name without fuzz_>, with a fixed random seed, so every round tries the same
# inputs. Prints one line per target. A target that fails prints the end of its report and
# leaves the input that failed in BUILD_DIR/fuzz/, and the round fails.
#
#   tools/fuzz-round.sh BUILD_DIR [RUNS]     (default 100000; make test-clang runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: tools/fuzz-round.sh BUILD_DIR [RUNS]}"
runs="${2:-100000}"
shopt -s nullglob
targets=()
for t in "$build"/fuzz/fuzz_*; do
  [[ -f "$t" && -x "$t" ]] && targets+=("$t")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz-round: no fuzz targets in $build/fuzz (a tree configured with -DTARVOLIN_FUZZ=ON)" >&2
  exit 2
fi
failed=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  seeds="fuzz/corpus/${name#fuzz_}"
  if [ ! -d "$seeds" ]; then
    echo "$name: FAILED, no seeds in $seeds/"
    failed=1
    continue
  fi
  # What the round finds goes to a folder of its own, made afresh: the seeds stay as they are.
  found="$build/fuzz/found/$name"
  log="$build/fuzz/$name.log"
  rm -rf "$found" && mkdir -p "$found"
  started="$(date +%s.%N)"
  if "$target" -runs="$runs" -seed=1 -max_len=4096 -artifact_prefix="$build/fuzz/$name-" \
      "$found" "$seeds" >"$log" 2>&1; then
    seconds="$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')"
    echo "$name: $runs runs from $(ls "$seeds" | wc -l) seeds, no fault ($seconds s)"
  else
    echo "$name: FAILED (the whole report: $log)"
    tail -n 30 "$log"
    failed=1
  fi
done
exit "$failed"
