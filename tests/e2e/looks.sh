#!/bin/sh
# The key test program's screen: code page 437 glyphs as their Unicode
# characters, attributes as colours (the PC palette on 256-colour and 24-bit
# terminals, the terminal's own on 16 and 8), and as a
# monochrome display shows them with NO_COLOR. The captures are read with
# tmux's own notation for the attributes (capture-pane -e).
# Usage: looks.sh KEYTEST
. "$(dirname "$0")/lib.sh"
keytest=$1
e=$(printf '\033')
nbsp=$(printf '\302\240')

expect_shown() { pane | grep -qF -- "$1" || fail "no \"$1\" on the pane"; }
expect_coloured() { pane_colours | grep -qF -- "$1" || fail "no \"$(echo "$1" | cat -v)\" in the coloured capture"; }
expect_no_colour_code() {
  if pane_colours | grep -qE "$e\[(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38;|48;)"; then
    fail "$1: a colour code in the capture"
  fi
}

# The C locale is ASCII: the frames in the terminal's line-drawing set (the
# pane shows its letters as they are), the rest ASCII stand-ins.
start_program 80 25 TERM=xterm-256color LC_ALL=C LANG=C -- "$keytest"
wait_for "no key yet"
expect_shown "  lqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"
expect_shown "  x aaa##### qxlkmjn           x"
expect_shown "  mqqqqqqqqqqqqqqqqqqqqqqqqqqqqj"
[ "$(pane | sed -n 25p)" = "$(printf '%68s' '')last cell >#" ] || fail "the last row is not whole in the C locale"
send_key Escape
expect_exit 0

# A UTF-8 locale: every glyph as its Unicode character.
start_program 80 25 TERM=xterm-256color LC_ALL=C.UTF-8 -- "$keytest"
wait_for "no key yet"
expect_shown "╔════════════════════════════╗"
expect_shown "║ ☺☻♥♦♣♠•◘○◙♂♀♫☼►◄↑↓→←⌂      ║"
expect_shown "║ ░▒▓█▄▌▐▀ ─│┌┐└┘┼           ║"
expect_shown "║ Çüéâäàåç ßµñ½±°² $nbsp|        ║"
expect_shown "╚════════════════════════════╝"
expect_shown "colour bits 4, 80 x 25"
[ "$(pane | sed -n 25p)" = "$(printf '%68s' '')last cell ►█" ] || fail "the last row is not whole"
# 256 colours: the PC palette, as the nearest entries of the colour cube
# and grey ramp (blue 19, light grey 248, yellow 227, ...), where readable.
expect_coloured "$e[38;5;231m$e[48;5;19m DOMREK key test"
expect_coloured "$e[38;5;227m$e[48;5;19m╔═"
expect_coloured "$e[38;5;16m$e[48;5;248m 70 "
# Blue on black is below 4.5:1: a lighter blue, the entry light blue has.
expect_coloured "$e[38;5;63m 01 "
expect_coloured "$e[38;5;63m 09 "
expect_coloured "$e[38;5;227m$e[48;5;124m 4E "
send_key Escape
expect_exit 0

# 24-bit colour where COLORTERM says so: the exact PC colours.
start_program 80 25 TERM=xterm-256color COLORTERM=truecolor -- "$keytest"
wait_for "no key yet"
expect_coloured "$e[38;2;255;255;255m$e[48;2;0;0;170m DOMREK key test"
expect_coloured "$e[38;2;0;0;0m$e[48;2;170;170;170m 70 "
expect_coloured "$e[38;2;255;255;85m$e[48;2;170;0;0m 4E "
if pane_colours | grep -qE "$e\[(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38;5;|48;5;)"; then fail "a palette colour in 24-bit colour"; fi
send_key Escape
expect_exit 0

# 16 colours: the terminal's own, bright colours as colours 8-15,
# backgrounds included. A pair below 4.5:1 in xterm's default palette gets
# the nearest foreground that reaches it: blue on black is cyan, light blue
# on black dark grey, light green on green black.
make_terminfo domrek-16color xterm-256color 's/colors#0x100/colors#16/; s/pairs#0x10000/pairs#256/'
start_program 80 25 TERM=domrek-16color "TERMINFO=$E2E_DIR/terminfo" -- "$keytest"
wait_for "no key yet"
expect_coloured "$e[30m$e[46m"
expect_coloured "$e[97m$e[44m DOMREK key test"
expect_coloured "$e[93m$e[44m╔═"
# Light grey on black: cleared cells carry the black background without a
# foreground of their own, so the grey may come only where the text starts.
pane_colours | grep -qE "($e\[37m$e\[40m|$e\[40m *$e\[37m) *colour bits" ||
  fail "no light grey on black before \"colour bits\""
expect_coloured "$e[30m$e[47m 70 "
expect_coloured "$e[36m 01 "
expect_coloured "$e[90m 09 "
expect_coloured "$e[93m$e[41m 4E "
expect_coloured "$e[30m$e[42m 2A "
expect_coloured "$e[30m$e[46m 30 "
expect_coloured "$e[30m$e[101m C7"
if pane_colours | grep -qE "$e\[(38;|48;)"; then fail "a colour past 15 on 16 colours"; fi
send_key Escape
expect_exit 0

# Eight colours: a bright foreground is bold, a bright background dark;
# readable as on 16 (light blue on black is bold black, xterm's dark grey).
start_program 80 25 TERM=xterm -- "$keytest"
wait_for "no key yet"
expect_shown "║ ░▒▓█▄▌▐▀ ─│┌┐└┘┼           ║"
expect_coloured "$e[1m$e[37m$e[44m DOMREK key test"
expect_coloured "$e[1m$e[33m$e[41m 4E "
expect_coloured "$e[1m$e[30m 09 "
expect_coloured "$e[30m$e[46m 30 "
expect_coloured "$e[41m C7"
if pane_colours | grep -qE "$e\[(9[0-7]|10[0-7]|38;|48;)"; then fail "a colour past 7 on 8 colours"; fi
send_key Escape
expect_exit 0

# NO_COLOR: one colour bit, and the looks of a monochrome display.
start_program 80 25 TERM=xterm-256color NO_COLOR=1 -- "$keytest"
wait_for "no key yet"
expect_shown "colour bits 1, 80 x 25"
expect_shown "╔════════════════════════════╗"
expect_coloured "$e[1m 0F "
expect_coloured "$e[7m 70 "
expect_coloured "$e[4m 01 "
expect_coloured "$e[1;4m 09 "
expect_coloured "$e[1;7m 4E "
expect_no_colour_code "NO_COLOR"
send_key Escape
expect_exit 0

# An empty NO_COLOR asks for nothing: colours as without it.
start_program 80 25 TERM=xterm-256color NO_COLOR= -- "$keytest"
wait_for "no key yet"
expect_shown "colour bits 4, 80 x 25"
send_key Escape
expect_exit 0

# SCHERM=C asks for colours by name, NO_COLOR or not.
start_program 80 25 TERM=xterm-256color NO_COLOR=1 SCHERM=C -- "$keytest"
wait_for "no key yet"
expect_shown "colour bits 4, 80 x 25"
expect_coloured "$e[38;5;16m$e[48;5;37m"
send_key Escape
expect_exit 0

# A terminal without colours looks the same (this one has no alternate
# screen either).
start_program 80 25 TERM=vt100 -- "$keytest"
wait_for "no key yet"
expect_shown "colour bits 1, 80 x 25"
expect_coloured "$e[7m 70 "
expect_no_colour_code "vt100"
send_key Escape
expect_exit 0 no
echo "looks: ok"
