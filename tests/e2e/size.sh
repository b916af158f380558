#!/bin/sh
# The window size: a window under 80 x 25 gets a notice and the program waits
# until it is big enough, or Esc / Ctrl-C ends it with status 1 touching no
# file; a later resize repaints the whole screen.
# Usage: size.sh KEYTEST DOMREK
. "$(dirname "$0")/console_lib.sh"
keytest=$1
domrek=$2

start_program 80 24 TERM=tmux-256color -- "$keytest"
wait_for "DOMREK heeft een venster van minstens 80 x 25 nodig;"
wait_for "dit venster is 80 x 24."
tm resize-window -x 79 -y 30
wait_for "dit venster is 79 x 30."
tm resize-window -x 80 -y 25
wait_for "no key yet"
wait_for "colour bits 4, 80 x 25"

# Shrunk and grown back: the terminal lost the right half, the program
# draws everything again.
tm resize-window -x 40 -y 20
sleep 0.3
record_output
tm resize-window -x 80 -y 25
wait_for "press keys, Esc ends, Ins changes the cursor"
wait_for "colour bits 4, 80 x 25"
sleep 0.2
bytes=$(recorded_bytes)
echo "repaint after a resize: $bytes bytes"
[ "$bytes" -ge 1000 ] || fail "only $bytes bytes sent after a resize"
send_key Escape
expect_exit 0

for key in Escape C-c; do
  start_program 60 10 TERM=xterm-256color -- "$domrek"
  wait_for "dit venster is 60 x 10."
  send_key "$key"
  expect_exit 1
  expect_no_files
  [ ! -s "$E2E_DIR/stderr" ] || fail "a message after leaving at the notice: $(cat "$E2E_DIR/stderr")"
done
echo "size: ok"
