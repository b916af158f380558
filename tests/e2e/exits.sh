#!/bin/sh
# Every way out leaves the terminal as it was: Esc, the user leaving (SIGTERM,
# SIGHUP, SIGINT, SIGQUIT and the other terminating signals, Ctrl-C), and
# fatal signals. While it waits, the program
# sleeps: it uses next to no processor time and wakes about once a second.
# Usage: exits.sh KEYTEST
. "$(dirname "$0")/lib.sh"
keytest=$1

# CPU ticks and voluntary context switches of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }

start_program 80 25 TERM=tmux-256color -- "$keytest"
wait_for "no key yet"
pid=$(program_pid)
t0=$(ticks "$pid")
s0=$(switches "$pid")
sleep 3
t1=$(ticks "$pid")
s1=$(switches "$pid")
echo "idle for 3 s: $((t1 - t0)) CPU ticks, $((s1 - s0)) wake-ups"
[ $((t1 - t0)) -le 10 ] || fail "idle program used $((t1 - t0)) ticks in 3 s"
[ $((s1 - s0)) -le 20 ] || fail "idle program woke $((s1 - s0)) times in 3 s"
send_key Escape
expect_exit 0

# Leaving: each read is Esc from then on, so the program ends normally.
# Every signal that would otherwise end it with the terminal left raw
# means the same.
for sig in TERM HUP INT QUIT USR1 USR2 ALRM XCPU PROF VTALRM PWR PIPE; do
  start_program 80 25 TERM=tmux-256color -- "$keytest"
  wait_for "no key yet"
  kill -s "$sig" "$(program_pid)"
  expect_exit 0
done
start_program 80 25 TERM=screen-256color -- "$keytest"
wait_for "no key yet"
send_key F1
wait_for "#1 F1"
send_key C-c
expect_exit 0

# The terminal closing under it (the pane killed): a hang-up and the end of
# input. The program still ends.
start_program 80 25 TERM=tmux-256color -- "$keytest"
wait_for "no key yet"
program_pid >/dev/null
tm kill-pane
wait_exit "$E2E_TIMEOUT"

# Fatal signals: the terminal is put back before the process dies of them.
for sig in SEGV ABRT; do
  start_program 80 25 TERM=xterm-256color -- "$keytest"
  wait_for "no key yet"
  send_key IC  # the cursor style changed, so it has to be reset as well
  wait_for "#1 Ins"
  record_output
  kill -s "$sig" "$(program_pid)"
  expect_exit nonzero
  grep -q "$(printf '\033')\[0 q" "$E2E_DIR/out" || fail "the user's cursor style not back after SIG$sig"
done
# Without an alternate screen the shell gets the terminal back blank: only
# the line the shell writes after the end is left.
for t in linux vt100; do
  start_program 80 25 TERM=$t -- "$keytest"
  wait_for "no key yet"
  send_key Escape
  expect_exit 0 no
  [ "$(pane | grep -c .)" = 1 ] || fail "TERM=$t: the program's screen stays after the end"
done
echo "exits: ok"
