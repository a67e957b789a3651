#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build side by side for SECONDS each, and
# says per target how many inputs it ran or where its finding is.
#
#   fuzz/run-fuzzers.sh build-fuzz 60      # as ./build.sh fuzz 60 does, after building
#
# Each target fuzzes a scratch copy of its seed corpus (new inputs go there,
# the committed corpus stays small) and reads its regression inputs; a
# finding lands in BUILD/findings/<target>/. Exit status 1 on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run-fuzzers.sh BUILD_FOLDER [SECONDS]}
seconds=${2:-60}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
targets=$(cd "$build"/fuzz && ls -- *_fuzz | sed 's/_fuzz$//')
pids=()
for target in $targets; do
  scratch=$build/scratch/$target findings=$build/findings/$target
  rm -rf "$scratch" "$findings" && mkdir -p "$scratch" "$findings"
  [ -d fuzz/corpus/"$target" ] && cp fuzz/corpus/"$target"/* "$scratch"/
  corpora=("$scratch")
  [ -d fuzz/regressions/"$target" ] && corpora+=(fuzz/regressions/"$target")
  "$build"/fuzz/"$target"_fuzz -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings"/ "${corpora[@]}" >"$findings".log 2>&1 &
  pids+=($!)
done
status=0 i=0
for target in $targets; do
  log=$build/findings/$target.log
  if wait "${pids[$i]}"; then
    echo "fuzz $target: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    tail -n 60 "$log" >&2
    echo "fuzz $target: FINDING in $build/findings/$target/ (keep it in fuzz/regressions/$target/ once fixed)" >&2
    status=1
  fi
  i=$((i + 1))
done
exit $status
