#!/bin/sh
# Stop and continue: Ctrl-Z hands the terminal back to the shell as at the
# end (normal screen, cursor, keypad and mouse reporting off, the shell's mode) and fg takes it
# again whole (raw mode, alternate screen, every cell repainted). A stop from
# outside (SIGSTOP) after which the shell or anyone else changed the
# terminal's mode and wrote over the screen is mended the same way on
# continue. In a field, Ctrl-Z does not end the edit.
# Usage: suspend.sh KEYTEST DOMREK
. "$(dirname "$0")/lib.sh"
keytest=$1
domrek=$2
keyrow=16

key_line() { pane | sed -n "${keyrow}p"; }
expect_key_line() { wait_until "key line is not \"$1\": $(key_line)" sh -c "[ \"\$(tmux -L '$E2E_SOCKET' -f /dev/null capture-pane -p | sed -n '${keyrow}p')\" = '$1' ]"; }
expect_flags() { [ "$(pane_flags)" = "$1" ] || fail "terminal flags $(pane_flags), expected $1 ($2)"; }

start_shell 80 25
type_line "printf 'shell text before the start\n'; stty -g >../before"
type_line "sh -c 'echo \$\$ >../pid; exec \"\$0\"' '$keytest'"
wait_for "no key yet"
expect_flags "1 1 1 1 1" "running"

# Ctrl-Z: the shell's screen and prompt, the shell's own terminal mode.
send_key C-z
wait_for "Stopped"
expect_flags "0 1 0 0 0" "after Ctrl-Z"
pane_shows "shell text before the start" || fail "the shell's text is not back after Ctrl-Z"
type_line "stty -g >../stopped"
wait_until "no mode saved while stopped" test -s "$E2E_DIR/stopped"
cmp -s "$E2E_DIR/before" "$E2E_DIR/stopped" || fail "terminal mode while stopped: $(cat "$E2E_DIR/stopped")"

# fg: everything comes back, and keys arrive one by one, unechoed.
type_line fg
wait_for "no key yet"
wait_for "last cell"
expect_flags "1 1 1 1 1" "after fg"
pane_lacks "Stopped" || fail "the shell's text stays over the form after fg"
send_key x
expect_key_line "  #1 x = 0x0078"

# SIGSTOP from outside: the shell takes the terminal (cooked, echoing) and
# writes over the form; after fg all of that is undone.
pid=$(program_pid)
kill -s STOP "$pid"
wait_for "Stopped"
type_line fg
wait_gone "Stopped"
wait_for "  #1 x = 0x0078"
wait_for "last cell"
send_key y
expect_key_line "  #2 y = 0x0079"
pane_lacks "e2e$" || fail "the shell's prompt stays over the form"

# SIGTSTP from outside is Ctrl-Z's: handed back, then taken again whole.
kill -s TSTP "$pid"
wait_for "Stopped"
expect_flags "0 1 0 0 0" "after SIGTSTP"
type_line fg
wait_gone "Stopped"
wait_for "  #2 y = 0x0079"
wait_for "last cell"
expect_flags "1 1 1 1 1" "after SIGTSTP and fg"
send_key Escape
wait_for "e2e$"
type_line "stty -g >../after"
wait_until "no mode saved at the end" test -s "$E2E_DIR/after"
cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || fail "terminal mode changed by the program"
expect_flags "0 1 0 0 0" "after the end"

# Stopped and continued from outside, no shell involved: whatever was done
# to the terminal meanwhile (mode made cooked and echoing, text written
# over the screen) is undone on SIGCONT.
start_program 80 25 TERM=tmux-256color -- "$keytest"
wait_for "no key yet"
pid=$(program_pid)
tty=$(tm display -p '#{pane_tty}')
kill -s STOP "$pid"
stty -F "$tty" sane
printf '\033[2J\033[Hscribbled over the form\n' >"$tty"
wait_for "scribbled over the form"
kill -s CONT "$pid"
wait_gone "scribbled over the form"
wait_for "no key yet"
send_key z
expect_key_line "  #1 z = 0x007A"
send_key Escape
expect_exit 0

# Ctrl-Z in a field of the calculator: back from the shell the edit goes on
# where it was, and what was typed before and after is one number.
start_shell 80 25
cp "$(dirname "$0")/../../examples/domrek.tab" "$E2E_WORK/domrek.tab"
type_line "'$domrek'"
wait_for "Enter=Verwerk"
send_key 12
send_key C-z
wait_for "Stopped"
type_line fg
wait_for "Enter=Verwerk"
send_key 34 Tab
wait_for "1234"
send_key F3
wait_for "e2e$"
echo "suspend: ok"
