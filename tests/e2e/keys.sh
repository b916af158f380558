#!/bin/sh
# Keys sent with tmux reach the key test program as the right KeyCode, under
# a terminal type that describes the modified keys (tmux-256color) and one
# that does not (screen-256color), and keypad keys in keypad transmit mode;
# Esc ends it with the terminal restored.
# Usage: keys.sh KEYTEST
. "$(dirname "$0")/lib.sh"
keytest=$1

# tmux key name, then what the program shows for it.
keys='F1|F1 = 0x3B00
S-F2|Shift-F2 = 0x5500
C-F3|Ctrl-F3 = 0x6000
M-F4|Alt-F4 = 0x6B00
F5|F5 = 0x3F00
S-F8|Shift-F8 = 0x5B00
C-F10|Ctrl-F10 = 0x6700
M-F11|Alt-F11 = 0x8B00
F12|F12 = 0x8600
S-F12|Shift-F12 = 0x8800
M-a|Alt-A = 0x1E00
M-x|Alt-X = 0x2D00
M-z|Alt-Z = 0x2C00
M-Left|Alt-Left = 0x9B00
M-Right|Alt-Right = 0x9D00
C-DC|Ctrl-Del = 0x9300
BTab|Shift-Tab = 0x0F00
BSpace|Backspace = 0x0008
C-h|Backspace = 0x0008
Home|Home = 0x4700
End|End = 0x4F00
PPage|PgUp = 0x4900
NPage|PgDn = 0x5100
IC|Ins = 0x5200
DC|Del = 0x5300
Up|Up = 0x4800
Down|Down = 0x5000
Left|Left = 0x4B00
Right|Right = 0x4D00
Enter|Enter = 0x000D
Tab|Tab = 0x0009
C-b|Ctrl-B = 0x0002
q|q = 0x0071'

for term in tmux-256color screen-256color; do
  start_program 80 25 "TERM=$term" -- "$keytest"
  wait_for "no key yet"
  n=0
  echo "$keys" | {
    while IFS='|' read -r key shows; do
      n=$((n + 1))
      send_key "$key"
      wait_for "#$n $shows"
    done
    # A national character, typed as UTF-8: its code page 437 byte.
    send_key -l "é"
    n=$((n + 1))
    wait_for "#$n é = 0x0082"
    # One without a glyph is typed as "?", so a field shows it and refuses it.
    send_key -l "€"
    n=$((n + 1))
    wait_for "#$n ? = 0x003F"
    send_key -l "ß"
    n=$((n + 1))
    wait_for "#$n ß = 0x00E1"
  } || exit 1
  send_key Escape
  expect_exit 0
done
# Keypad transmit mode is on while the program runs: on a vt100, F5 to F10
# are keys of the keypad, which send their terminfo sequences only then,
# and digits otherwise.
start_program 80 25 TERM=vt100 -- "$keytest"
wait_for "no key yet"
[ "$(pane_flags | cut -d' ' -f3-4)" = "1 1" ] || fail "keypad mode not on: $(pane_flags)"
n=0
for key in "KP5|F6 = 0x4000" "KP8|F10 = 0x4400" "KP4|F5 = 0x3F00"; do
  n=$((n + 1))
  send_key "${key%%|*}"
  wait_for "#$n ${key#*|}"
done
send_key Escape
expect_exit 0 no
echo "keys: ok"
