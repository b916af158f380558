#!/bin/sh
# One phase of `make test`: configures and builds the suite in BUILD, runs
# it, and keeps what cmake and ctest print in BUILD/build.log and
# BUILD/test.log. Prints one line saying what runs and, at the end, what
# came of it, also as "NAME: N passed, N failed, N skipped"; on a failure
# also the failed tests and the end of the log.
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
  echo "$name: FAILED to build, see $build/build.log" >&2
  exit 1
fi
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$build/test.log" 2>&1
status=$?
seconds=$(($(date +%s) - start))
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$build/test.log")
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$build/test.log")
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$build/test.log" | tr '\n' ' ' | sed 's/ $//')
nskipped=$(echo "$skipped" | wc -w | tr -d ' ')
if [ "$status" -ne 0 ]; then
  grep -E "Failure|FAIL:|Error" "$build/test.log" | head -n 40 >&2
  sed -n '/tests FAILED:/,$p' "$build/test.log" >&2
  echo "$name: FAILED: ${failed:-?} of ${total:-?} tests in ${seconds} s, see $build/test.log" >&2
  echo "$name: $((${total:-0} - ${failed:-0} - nskipped)) passed, ${failed:-?} failed, $nskipped skipped"
  exit 1
fi
echo "$seconds" >"$build/last-seconds"
echo "$name: passed: $((${total:-0} - nskipped)) of ${total:-?} tests in ${seconds} s${skipped:+; skipped: $skipped}"
# The count in the form test reports are read in.
echo "$name: $((${total:-0} - nskipped)) passed, 0 failed, $nskipped skipped"
