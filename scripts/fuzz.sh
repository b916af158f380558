#!/bin/sh
# Runs every fuzz target in BUILD/fuzzers for SECONDS each, starting from the
# seed corpus in tests/fuzz/corpus/<target>/ (copied, so the repository's
# seeds stay as they are). Fails when a target finds a crash.
# Usage: scripts/fuzz.sh BUILD SECONDS
set -u
build=$1
seconds=$2
status=0
found=0
for target in "$build"/fuzzers/*_fuzz; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/artifacts"
  seeds="tests/fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  log="$build/$name.log"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$name-" "$work" $seeds >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $name: ${execs:-?} executions in ${seconds}s, no failure"
  else
    echo "fuzz: $name: FAILED, see $log" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
done
[ "$found" -eq 1 ] || echo "fuzz: no fuzz targets built" >&2
exit $status
