#!/bin/sh
# Runs every fuzz target in BUILD/fuzzers side by side, one core each, for
# SECONDS, starting from the seed corpus in tests/fuzz/corpus/<target>/
# (copied, so the repository's seeds stay as they are). What a target prints
# goes to BUILD/<target>.log and is shown only when it fails. One line says
# what runs, one line what came of it, in the form of the test phases: each
# target is a test, "fuzz: N passed, N failed, 0 skipped", and in brackets
# the executions per target. Fails when a target finds a crash.
# Usage: scripts/fuzz.sh BUILD SECONDS   (FUZZ_HEADER=no: the caller said what runs)
set -u
build=$1
seconds=$2
targets=""
for target in "$build"/fuzzers/*_fuzz; do
  [ -x "$target" ] && targets="$targets $target"
done
if [ -z "$targets" ]; then
  echo "fuzz: 0 passed, 1 failed, 0 skipped (no fuzz targets built in $build)"
  exit 1
fi
count=$(echo $targets | wc -w | tr -d ' ')
[ "${FUZZ_HEADER:-yes}" = no ] || echo "fuzz: $count targets side by side for ${seconds} s each; their output in $build/<target>.log"

mkdir -p "$build/artifacts"
for target in $targets; do
  name=$(basename "$target")
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds="tests/fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  (
    "$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$work" $seeds >"$build/$name.log" 2>&1
    echo $? >"$build/$name.status"
  ) &
done
wait

status=0
passed=0
failed=0
results=""
for target in $targets; do
  name=$(basename "$target")
  log="$build/$name.log"
  if [ "$(cat "$build/$name.status" 2>/dev/null)" = 0 ]; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    results="$results${results:+, }$name ${execs:-?}"
    passed=$((passed + 1))
  else
    echo "fuzz: $name FAILED, its log $log ends:" >&2
    tail -n 30 "$log" >&2
    results="$results${results:+, }$name FAILED"
    failed=$((failed + 1))
    status=1
  fi
done
echo "fuzz: $passed passed, $failed failed, 0 skipped (${seconds} s each; executions: $results)"
exit $status
