#!/bin/sh
# The window size: a window under 80 x 24 gets a notice and the program waits
# until it is big enough, or Esc / Ctrl-C ends it with status 1 touching no
# file; a later resize repaints the whole screen. 80 x 24 is a console of 24
# rows; a larger window shows the 80 x 25 screens at its top left.
# Usage: size.sh KEYTEST DOMREK
. "$(dirname "$0")/lib.sh"
keytest=$1
domrek=$2

start_program 80 23 TERM=tmux-256color -- "$keytest"
wait_for "DOMREK heeft een venster van minstens 80 x 24 nodig;"
wait_for "dit venster is 80 x 23."
tm resize-window -x 79 -y 30
wait_for "dit venster is 79 x 30."
tm resize-window -x 80 -y 24
wait_for "no key yet"
wait_for "colour bits 4, 80 x 24"
send_key Escape
expect_exit 0
start_program 80 25 TERM=tmux-256color -- "$keytest"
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

# A larger window: the screens' 80 x 25 in its middle (10 rows above, 25
# columns left of it in 130 x 45), the clock in the title bar at column 70
# of the form, the rest of the window blank in the terminal's own colours;
# also when the window grows later.
no_ansi() { sed 's/\x1b\[[0-9;:]*m//g'; }
start_program 100 30 TERM=tmux-256color -- "$domrek" "$(dirname "$0")/../../examples/domrek.tab"
wait_for "Enter=Verwerk"
tm resize-window -x 130 -y 45
sleep 0.3
wait_until "no clock at column 70 of the form" sh -c "tmux -L '$E2E_SOCKET' -f /dev/null capture-pane -p | sed -n 11p | cut -c96-103 | grep -q '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\$'"
for row in 11 12 35; do
  line=$(pane_colours | sed -n "${row}p" | no_ansi)
  [ -z "$(printf '%s' "$line" | cut -c1-25 | tr -d ' ')" ] || fail "row $row has text left of the form"
  width=$(printf '%s' "$line" | sed 's/ *$//' | wc -m)
  [ "$width" -le 106 ] || fail "row $row reaches past the form's last column ($width)"
done
[ -z "$(pane_colours | sed -n '1,10p;36,45p' | no_ansi | tr -d ' \n')" ] || fail "rows above or below the screens are not blank"
[ "$(pane_colours | sed -n '1,10p;36,45p' | grep -c "$(printf '\033')\[")" = 0 ] || fail "rows above or below the screens are coloured"
send_key F3
expect_exit 0
# "SCHERM" asking for a larger layout gets that much of the window.
start_program 120 50 TERM=tmux-256color SCHERM=C,43,90 -- "$keytest"
wait_for "colour bits 4, 90 x 43"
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
