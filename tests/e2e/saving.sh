#!/bin/sh
# The real calculator saving beside another instance and when saving fails:
# two instances in one folder, each in a tmux server of its own, commit a
# change and leave in either order; a same-step change is named on stderr;
# a file-size limit ends in a rescue file with the terminal restored; a
# ladder that cannot be read is refused before the screen is taken; a
# write-protected one is rescued; a killed save's temporary file goes;
# under umask 000 the temporary file is private from its creation; a
# deadly signal after a commit leaves the committed ladder in a rescue file.
# Usage: saving.sh DOMREK SAMPLE_TAB
. "$(dirname "$0")/lib.sh"
binary=$1 sample=$2
shared="$E2E_DIR/shared"
rescue="$E2E_DIR/data"

# start_instance N [LIMIT [BEFORE [WRAP]]]: instance N in the shared folder,
# its stderr in $E2E_DIR/stderr-N; LIMIT, when not empty, is a soft
# file-size limit in ulimit's blocks; BEFORE a command run first (umask 000);
# WRAP a command the program runs under (strace ...).
start_instance() {
  n=$1 limit=${2:-} before=${3:-} wrap=${4:-}
  [ "$n" -gt "$E2E_STARTS" ] && E2E_STARTS=$n
  rm -f "$E2E_DIR/before-$n" "$E2E_DIR/after-$n"
  limit_cmd=""
  [ -n "$limit" ] && limit_cmd="ulimit -S -f $limit;"
  [ -n "$before" ] && limit_cmd="$limit_cmd $before;"
  cat >"$E2E_DIR/run-$n.sh" <<RUN
cd "$shared"
printf 'shell text before the start\n'
stty -g >../before-$n
( $limit_cmd exec $wrap env TERM=tmux-256color XDG_DATA_HOME="$rescue" "$binary" ) 2>../stderr-$n
echo "exit status \$?"
stty -g >../after-$n
exec sleep 3600
RUN
  E2E_SOCKET="$E2E_SOCKET_BASE-$n"
  tm new-session -d -x 80 -y 25 "sh $E2E_DIR/run-$n.sh" || fail "tmux did not start"
  tm set -g escape-time 0 >/dev/null
  wait_for "Enter=Verwerk"
}

on() { E2E_SOCKET="$E2E_SOCKET_BASE-$1"; }

# change STEP TEXT: the discount of STEP typed over in the ladder editor (the
# field overwrites, so TEXT is as long as what it replaces), F3.
change() {
  send_key Enter
  send_key b
  wait_for "Trede   Korting"
  i=1
  while [ "$i" -lt "$1" ]; do
    send_key Down
    i=$((i + 1))
  done
  send_key -- "$2"
  wait_for "$2"
  leave_editor
}

# leave N STATUS: F3 on the main form; the instance exits with STATUS and the
# terminal is as it was.
leave() {
  on "$1"
  send_key F3
  wait_until "instance $1 did not end" pane_matches "exit status [0-9]"
  got=$(pane | sed -n 's/.*exit status \([0-9][0-9]*\).*/\1/p' | head -n 1)
  [ "$got" = "$2" ] || fail "instance $1: exit status $got, expected $2: $(cat "$E2E_DIR/stderr-$1")"
  flags=$(tm display -p '#{alternate_on} #{cursor_flag} #{keypad_flag}')
  [ "$flags" = "0 1 0" ] || fail "instance $1: terminal flags after exit: $flags"
  # The pane shows the status before the shell has saved the mode after it.
  wait_until "instance $1: no mode saved after the exit" test -s "$E2E_DIR/after-$1"
  cmp -s "$E2E_DIR/before-$1" "$E2E_DIR/after-$1" || fail "instance $1: terminal mode changed"
}

discount_bytes() { file_bytes "$shared/domrek.tab" $((($1 - 1) * 12)) 4; }

fresh_folder() {
  rm -rf "$shared" "$rescue"
  mkdir "$shared"
  cp "$sample" "$shared/domrek.tab"
}

# Both orders: A changes step 1 to -25.5, B step 2 to -11.5; both are kept.
for first in 1 2; do
  fresh_folder
  start_instance 1
  change 1 -25.5
  start_instance 2
  change 2 -11.5
  second=$((3 - first))
  leave "$first" 0
  leave "$second" 0
  [ "$(discount_bytes 1)" = "00 00 cc c1" ] || fail "order $first: step 1 is $(discount_bytes 1), not -25.5"
  [ "$(discount_bytes 2)" = "00 00 38 c1" ] || fail "order $first: step 2 is $(discount_bytes 2), not -11.5"
  [ "$(od -An -tx1 -j 24 "$shared/domrek.tab")" = "$(od -An -tx1 -j 24 "$sample")" ] ||
    fail "order $first: other steps changed"
  for n in 1 2; do
    [ "$(cat "$E2E_DIR/stderr-$n")" = "domrek: the ladder is saved in $(cd "$shared" && pwd -P)/domrek.tab" ] ||
      fail "order $first: instance $n says more than which file it wrote: $(cat "$E2E_DIR/stderr-$n")"
  done
done

# The same step in both: the one leaving last wins and says so.
fresh_folder
start_instance 1
change 1 -25.5
start_instance 2
change 1 -20.0
leave 1 0
leave 2 0
[ "$(discount_bytes 1)" = "00 00 a0 c1" ] || fail "step 1 is $(discount_bytes 1), not the -20 saved last"
grep -q "^domrek: domrek.tab: step 1 also changed in the file since the start" "$E2E_DIR/stderr-2" ||
  fail "no conflict named: $(cat "$E2E_DIR/stderr-2")"

# A file-size limit below the ladder's size: EFBIG, the ladder rescued, no
# temporary file, the terminal back.
fresh_folder
head -c $((31 * 12 - 240)) /dev/zero >>"$shared/domrek.tab"
head -c 2000 /dev/urandom >>"$shared/domrek.tab"
cp "$shared/domrek.tab" "$E2E_DIR/old.tab"
start_instance 3 2
change 1 -25.5
leave 3 1
grep -q "^domrek: domrek.tab: cannot write the ladder: File too large$" "$E2E_DIR/stderr-3" ||
  fail "no EFBIG message: $(cat "$E2E_DIR/stderr-3")"
kept=$(ls "$rescue"/domrek/domrek-*.tab 2>/dev/null)
[ -n "$kept" ] && [ "$(echo "$kept" | wc -l)" = 1 ] || fail "no single rescue file: $kept"
grep -qF "kept in $kept" "$E2E_DIR/stderr-3" || fail "rescue file not named: $(cat "$E2E_DIR/stderr-3")"
[ "$(file_bytes "$kept" 0 4)" = "00 00 cc c1" ] || fail "the rescue file lacks the change"
[ "$(od -An -tx1 -j 4 "$kept")" = "$(od -An -tx1 -j 4 "$E2E_DIR/old.tab")" ] || fail "the rescue file lost bytes"
cmp -s "$shared/domrek.tab" "$E2E_DIR/old.tab" || fail "the ladder file changed"
[ "$(ls -A "$shared")" = domrek.tab ] || fail "files left: $(ls -A "$shared")"

# A write-protected ladder is not replaced, also for root: status 1, the
# session's ladder in a rescue file. A temporary file a killed save left
# (its process gone) is removed by the next save in the folder.
fresh_folder
chmod 444 "$shared/domrek.tab"
sh -c 'exit 0' &
gone=$!
wait "$gone"
: >"$shared/domrek.tab.new-$gone-0"
start_instance 4
change 1 -25.5
leave 4 1
grep -q "^domrek: domrek.tab: cannot write the ladder: the file is write-protected$" "$E2E_DIR/stderr-4" ||
  fail "write-protected file: $(cat "$E2E_DIR/stderr-4")"
kept=$(ls "$rescue"/domrek/domrek-*.tab 2>/dev/null)
[ -n "$kept" ] && grep -qF "domrek-tab restore '$kept' '$shared/domrek.tab'" "$E2E_DIR/stderr-4" ||
  fail "no way back named: $(cat "$E2E_DIR/stderr-4")"
[ "$(file_bytes "$kept" 0 4)" = "00 00 cc c1" ] || fail "the rescue file lacks the change"
cmp -s "$shared/domrek.tab" "$sample" || fail "the write-protected file changed"
[ "$(ls -A "$shared")" = domrek.tab ] || fail "stale temporary file kept: $(ls -A "$shared")"

# Under umask 000 the temporary file is made private (0600) and given the
# ladder's own bits before a byte of it is written: strace shows the mode it
# was created with, and the order of the calls on it.
if command -v strace >/dev/null 2>&1 && strace -o /dev/null true 2>/dev/null; then
  fresh_folder
  chmod 640 "$shared/domrek.tab"
  trace="$E2E_DIR/strace-5"
  # The leak checker of a sanitizer build cannot run under a tracer.
  start_instance 5 "" "umask 000; export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" "strace -f -qq -e trace=openat,fchmod,pwrite64,renameat,renameat2,rename -o $trace"
  change 1 -25.5
  leave 5 0
  created=$(grep -E 'openat\(.*"domrek\.tab\.new-[0-9]+-[0-9]+", [^)]*O_CREAT' "$trace" | head -n 1)
  [ -n "$created" ] || fail "no temporary file in the trace: $(cat "$trace")"
  case $created in
    *O_EXCL*", 0600) = "[0-9]*) ;;
    *) fail "the temporary file was not created private and new: $created" ;;
  esac
  fd=${created##*= }
  order=$(sed -n "/domrek\.tab\.new-.*O_CREAT/,\$p" "$trace" |
    grep -E "(fchmod|pwrite64)\($fd," | head -n 2 | sed 's/^[0-9]* *//; s/(.*//' | tr '\n' ' ')
  [ "$order" = "fchmod pwrite64 " ] || fail "not fchmod before the first write: $order"
  grep -qE "fchmod\\($fd, 0640\\) += 0" "$trace" || fail "the temporary file did not get the ladder's mode"
  [ "$(stat -c %a "$shared/domrek.tab")" = 640 ] || fail "the ladder's mode is now $(stat -c %a "$shared/domrek.tab")"
  [ "$(discount_bytes 1)" = "00 00 cc c1" ] || fail "umask 000: the change was not saved"
else
  echo "temporary file's mode: needs strace that may trace here, not checked"
fi

# A deadly signal after a commit: the ladder as committed in a rescue file,
# the terminal given back, the file and the way back named, and the program
# dead of that signal.
for sig in SEGV ABRT; do
  fresh_folder
  start_instance 6
  change 1 -25.5
  # The pane's shell waits for the program, its only child.
  pid=$(pgrep -P "$(tm display -p '#{pane_pid}')" | head -n 1)
  [ -n "$pid" ] || fail "$sig: the program's process not found"
  kill -s "$sig" "$pid"
  wait_until "$sig: the program did not end" pane_matches "exit status [0-9]"
  got=$(pane | sed -n 's/.*exit status \([0-9][0-9]*\).*/\1/p' | head -n 1)
  [ "$got" -gt 128 ] || fail "$sig: exit status $got, not death by a signal"
  flags=$(tm display -p '#{alternate_on} #{cursor_flag} #{keypad_flag}')
  [ "$flags" = "0 1 0" ] || fail "$sig: terminal flags after the signal: $flags"
  wait_until "$sig: no mode saved after the exit" test -s "$E2E_DIR/after-6"
  cmp -s "$E2E_DIR/before-6" "$E2E_DIR/after-6" || fail "$sig: terminal mode changed"
  kept=$(ls "$rescue"/domrek/domrek-*.tab 2>/dev/null)
  [ -n "$kept" ] && [ "$(echo "$kept" | wc -l)" = 1 ] || fail "$sig: no single rescue file: $kept $(cat "$E2E_DIR/stderr-6")"
  [ "$(file_bytes "$kept" 0 4)" = "00 00 cc c1" ] || fail "$sig: the rescue file lacks the committed change"
  grep -qF "domrek: the program failed; the ladder as last committed is kept in $kept" "$E2E_DIR/stderr-6" ||
    fail "$sig: the rescue file not named: $(cat "$E2E_DIR/stderr-6")"
  grep -qF "domrek-tab restore '$kept' '$(cd "$shared" && pwd -P)/domrek.tab'" "$E2E_DIR/stderr-6" ||
    fail "$sig: no way back: $(cat "$E2E_DIR/stderr-6")"
  cmp -s "$shared/domrek.tab" "$sample" || fail "$sig: the ladder file changed"
  tm kill-server >/dev/null 2>&1
done

# A ladder the user may not read: one line, status 1, before the screen.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
  fresh_folder
  chmod 755 "$E2E_DIR" "$shared"
  chmod 000 "$shared/domrek.tab"
  # A copy the other user may run: the checkout may lie in a folder only
  # its owner may enter.
  cp "$binary" "$E2E_DIR/domrek-copy" && chmod 755 "$E2E_DIR/domrek-copy" || fail "cannot copy the program"
  out=$(cd "$shared" && TERM=tmux-256color setpriv --reuid=65534 --regid=65534 --clear-groups "$E2E_DIR/domrek-copy" 2>&1 </dev/null)
  status=$?
  [ "$status" = 1 ] || fail "unreadable ladder: status $status"
  [ "$out" = "domrek: domrek.tab: cannot read the ladder: Permission denied" ] || fail "unreadable ladder said: $out"
  chmod 644 "$shared/domrek.tab"
  cmp -s "$shared/domrek.tab" "$sample" || fail "the unreadable ladder was touched"
else
  echo "unreadable ladder: needs root and setpriv to run as another user, not checked here"
fi
exit 0
