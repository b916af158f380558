#!/bin/sh
# One phase of `make test`: configures and builds the suite in BUILD, runs
# it, and keeps what cmake and ctest print in BUILD/build.log and
# BUILD/test.log. Prints one line saying what runs and, at the end, one line
# saying what came of it: "NAME: N passed, N failed, N skipped", then in
# brackets how long it took and which tests were skipped. On a failure the
# failed tests and the end of the log come on stderr before it.
# Usage: scripts/test_suite.sh NAME BUILD JOBS CMAKE-ARGUMENTS...
set -u
name=$1 build=$2 jobs=$3
shift 3
last=""
[ -s "$build/last-seconds" ] && last="; $(cat "$build/last-seconds") s last time"
echo "$name: the whole suite in $build ($jobs jobs$last); output in $build/build.log and $build/test.log"
start=$(date +%s)
mkdir -p "$build"
if ! { cmake -S . -B "$build" "$@" && cmake --build "$build" -j "$jobs"; } >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  echo "$name: 0 passed, 1 failed, 0 skipped (the build failed, see $build/build.log)"
  exit 1
fi
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$build/test.log" 2>&1
status=$?
seconds=$(($(date +%s) - start))
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$build/test.log")
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$build/test.log")
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$build/test.log" | tr '\n' ' ' | sed 's/ $//')
nskipped=$(echo "$skipped" | wc -w | tr -d ' ')
total=${total:-0}
failed=${failed:-0}
# ctest failing without a failed test (no tests found, a crash) is a failure all the same.
[ "$status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
passed=$((total - failed - nskipped))
[ "$passed" -ge 0 ] || passed=0
details="$seconds s${skipped:+; skipped: $skipped}"
if [ "$status" -ne 0 ]; then
  grep -E "Failure|FAIL:|Error" "$build/test.log" | head -n 40 >&2
  sed -n '/tests FAILED:/,$p' "$build/test.log" >&2
  echo "$name: $passed passed, $failed failed, $nskipped skipped ($details; see $build/test.log)"
  exit 1
fi
echo "$seconds" >"$build/last-seconds"
echo "$name: $passed passed, 0 failed, $nskipped skipped ($details)"
