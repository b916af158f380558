#!/bin/sh
# What the program sends to the terminal: a key that changes one line sends
# that line's changes, not the screen; the cursor style goes through the
# terminal's cursor-style capability and the user's style comes back at exit.
# Usage: render.sh KEYTEST
. "$(dirname "$0")/lib.sh"
keytest=$1
e=$(printf '\033')

start_program 80 25 TERM=tmux-256color -- "$keytest"
wait_for "no key yet"
record_output
send_key F1
wait_for "#1 F1 = 0x3B00"
sleep 0.2
bytes=$(recorded_bytes)
echo "one key shown: $bytes bytes sent"
[ "$bytes" -gt 0 ] && [ "$bytes" -le 200 ] || fail "$bytes bytes for one changed line"

send_key IC
wait_for "#2 Ins"
send_key IC
wait_for "#3 Ins"
send_key Escape
expect_exit 0
# Block, underline, then the terminal's own shape (CSI 0 q, not the entry's
# steady block), then the normal screen.
styles=$(tr -d '\n' <"$E2E_DIR/out" | grep -o "$e\[[0-9] q\|$e\[?1049l" | tr '\n' ' ' | cat -v)
[ "$styles" = "^[[1 q ^[[3 q ^[[0 q ^[[?1049l " ] || fail "cursor styles sent: $styles"

# screen's entries lack the capability; the multiplexer passes the standard
# sequence on, so it is sent all the same, and its reset at the end.
start_program 80 25 TERM=screen-256color -- "$keytest"
wait_for "no key yet"
record_output
send_key IC
wait_for "#1 Ins"
send_key Escape
expect_exit 0
styles=$(tr -d '\n' <"$E2E_DIR/out" | grep -o "$e\[[0-9] q\|$e\[?1049l" | tr '\n' ' ' | cat -v)
[ "$styles" = "^[[1 q ^[[0 q ^[[?1049l " ] || fail "cursor styles sent under screen-256color: $styles"

# A terminal that has neither: the very visible cursor is the block.
start_program 80 25 TERM=linux -- "$keytest"
wait_for "no key yet"
record_output
send_key IC
wait_for "#1 Ins"
send_key Escape
expect_exit 0 no
tr -d '\n' <"$E2E_DIR/out" | grep -q "$e\[?8c" || fail "no very visible cursor for the block"
if grep -q "$e\[[0-9] q" "$E2E_DIR/out"; then fail "a cursor style sent to a terminal without one"; fi
echo "render: ok"
