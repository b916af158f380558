#!/bin/sh
# Odd terminals: types that cannot hide the cursor still get the alternate
# screen at start, with the cursor parked in the bottom-right cell; GNU
# screen as a Latin-1 terminal (frames in its line-drawing set, typed
# characters read in Latin-1); GNU screen without its alternate screen,
# which keeps nothing of the form after the end; the cursor style through
# screen.
# Usage: terminals.sh KEYTEST DOMREK LADDER
. "$(dirname "$0")/lib.sh"
keytest=$1
domrek=$2
ladder=$3
e=$(printf '\033')

flag() { tm display -p "#{$1}"; }
cursor_at() { [ "$(tm display -p '#{cursor_x} #{cursor_y}')" = "$1" ]; }

# No cursor-hiding capability: the alternate screen all the same; with the
# cursor hidden (the help screen) it waits bottom right, not by the clock.
for t in xterm-color xterm-r6 xterm-mono cygwin vt100; do
  start_program 80 25 "TERM=$t" -- "$domrek" "$ladder"
  wait_for "Bruto jaarpremie"
  if [ "$t" != vt100 ]; then
    [ "$(flag alternate_on)" = 1 ] || fail "TERM=$t: the form is not on the alternate screen"
  fi
  send_key F1
  wait_for "Druk op een toets"
  wait_until "TERM=$t: the cursor is not parked bottom right" cursor_at "79 24"
  send_key Escape
  wait_gone "Druk op een toets"
  send_key Escape
  if [ "$t" = vt100 ]; then expect_exit 0 no; else expect_exit 0; fi
done

if ! command -v screen >/dev/null 2>&1; then
  echo "GNU screen not installed: the screen cases skipped"
  exit 77
fi
mkdir -m 700 "$E2E_DIR/screens"
export SCREENDIR="$E2E_DIR/screens"

# The cursor style goes through screen to the terminal outside, and the
# user's own comes back.
# autodetach off: when the test's tmux server goes, screen goes with it.
printf 'startup_message off\nautodetach off\n' >"$E2E_DIR/screenrc"
E2E_OUTER="screen -U -c $E2E_DIR/screenrc"
start_program 80 25 -- "$keytest"
wait_for "no key yet"
record_output
send_key IC
wait_for "#1 Ins"
send_key Escape
wait_for "exit status 0"
styles=$(tr -d '\n' <"$E2E_DIR/out" | grep -o "$e\[[0-9] q" | tr '\n' ' ' | cat -v)
[ "$styles" = "^[[1 q ^[[0 q " ] || fail "cursor styles through screen: $styles"
# screen keeps its alternate screen off by default: nothing of the form is
# left after the end.
pane_lacks "DOMREK key test" || fail "the form stays after the end under screen"
pane_lacks "╔" || fail "the frame stays after the end under screen"
wait_until "no mode saved after the exit" test -s "$E2E_DIR/after"
cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || fail "terminal mode changed under screen"

# screen as a Latin-1 terminal: its display here is UTF-8, so the pane shows
# what a Latin-1 terminal shows.
if ! locale -a 2>/dev/null | grep -qix 'en_US.iso88591'; then
  if [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null 2>&1; then
    localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1 >/dev/null 2>&1
  fi
fi
if ! locale -a 2>/dev/null | grep -qix 'en_US.iso88591'; then
  echo "no en_US.ISO-8859-1 locale (make it with localedef as root): the Latin-1 case skipped"
  exit 77
fi
printf 'startup_message off\nautodetach off\ndefencoding ISO-8859-1\n' >"$E2E_DIR/screenrc"
start_program 80 25 LANG=en_US.ISO-8859-1 LC_ALL=en_US.ISO-8859-1 -- "$keytest"
wait_for "no key yet"
[ "$(pane | sed -n 3p)" = "  ┌────────────────────────────┐" ] || fail "the frame's top row is not lines"
pane_shows "└────────────────────────────┘" || fail "the frame's bottom row is not lines"
pane_shows "│ Çüéâäàåç ßµñ½±°² " || fail "the Latin-1 characters are not shown"
pane_shows "│ ▒▒▒##### ─│┌┐└┘┼           │" || fail "lines and blocks not drawn or stood in for"
pane_shows "│ ???◆??*?o?????><^v><?      │" || fail "symbols not drawn or stood in for"
send_key -l "ä"
wait_for "#1 ä = 0x0084"
send_key -l "é"
wait_for "#2 é = 0x0082"
send_key Escape
wait_for "exit status 0"
echo "terminals: ok"
