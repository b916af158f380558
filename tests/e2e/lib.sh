# Shared helpers of the end-to-end tests: each test runs the program in a
# tmux server of its own, sends keys, and reads the pane back.
#
# A test sources this file, calls start_program, then expects things of the
# pane. run.sh in the test's folder runs in the pane: it prints a line, saves
# the terminal's mode, runs the program, prints its exit status and saves the
# mode again, then stays so the pane can still be read. The program runs in
# the folder work/ there ($E2E_WORK: empty, or holding only the ladder given
# to start_program), its standard error going to the file stderr.
set -u

E2E_NAME=$(basename "$0" .sh)

# Every end-to-end test needs tmux; without it the test is skipped (ctest's
# SKIP_RETURN_CODE 77), saying why.
if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: $E2E_NAME needs tmux, which is not installed"
  exit 77
fi

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/domrek-$E2E_NAME.XXXXXX")
E2E_WORK="$E2E_DIR/work"
# A person's own ladder and rescue files go here, never to the real
# user's data folder.
E2E_DATA="$E2E_DIR/data"
export XDG_DATA_HOME="$E2E_DATA"
# Each start_program gets a server of its own (a server being shut down may
# still answer on its socket).
E2E_SOCKET_BASE="domrek-$E2E_NAME-$$"
E2E_STARTS=0
E2E_SOCKET="$E2E_SOCKET_BASE-0"
# Generous for the sanitizer build.
E2E_TIMEOUT=${E2E_TIMEOUT:-20}

unset TMUX

# The version the build gives both programs: CMake's project version.
project_version() {
  sed -n 's/^project(domrek VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"
}

tm() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

cleanup() {
  i=0
  while [ "$i" -le "$E2E_STARTS" ]; do
    tmux -L "$E2E_SOCKET_BASE-$i" kill-server >/dev/null 2>&1
    i=$((i + 1))
  done
  rm -rf "$E2E_DIR"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $E2E_NAME: $*" >&2
  echo "--- pane:" >&2
  tm capture-pane -p >&2 2>/dev/null
  exit 1
}

# start_program COLS ROWS SETTING... -- PROGRAM [LADDER]
# Starts a fresh pane of COLS x ROWS running PROGRAM with the environment
# settings given (such as TERM=xterm NO_COLOR=1); with E2E_OUTER set, inside
# that command (another terminal, such as GNU screen) in the pane. LADDER, when given, is
# copied into the work folder as "domrek.tab" first.
start_program() {
  cols=$1 rows=$2
  shift 2
  envs=""
  while [ "$1" != "--" ]; do
    envs="$envs '$1'"
    shift
  done
  shift
  tm kill-server >/dev/null 2>&1
  E2E_STARTS=$((E2E_STARTS + 1))
  E2E_SOCKET="$E2E_SOCKET_BASE-$E2E_STARTS"
  rm -rf "$E2E_DIR/pid" "$E2E_DIR/before" "$E2E_DIR/after" "$E2E_DIR/stderr" "$E2E_WORK"
  mkdir "$E2E_WORK"
  if [ $# -ge 2 ]; then cp "$2" "$E2E_WORK/domrek.tab" || fail "no ladder $2"; fi
  cat >"$E2E_DIR/run.sh" <<RUN
cd "$E2E_WORK"
printf 'shell text before the start\n'
stty -g >../before
export XDG_DATA_HOME='$E2E_DATA'
env $envs sh -c 'echo \$\$ >../pid; exec "\$0"' "$1" 2>../stderr
echo "exit status \$?"
stty -g >../after
exec sleep 3600
RUN
  tm new-session -d -x "$cols" -y "$rows" "${E2E_OUTER:-} sh $E2E_DIR/run.sh" || fail "tmux did not start"
  tm set -g escape-time 0 >/dev/null
}

pane() { tm capture-pane -p; }
pane_colours() { tm capture-pane -p -e; }
pane_shows() { pane | grep -qF -- "$1"; }
pane_lacks() { ! pane_shows "$1"; }
pane_matches() { pane | grep -q -- "$1"; }

# wait_until WHY COMMAND...: polls COMMAND until it succeeds; after
# E2E_TIMEOUT seconds the test fails saying WHY.
wait_until() {
  why=$1
  shift
  deadline=$(($(date +%s) + E2E_TIMEOUT))
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && fail "$why"
    sleep 0.05
  done
}

# wait_for TEXT: polls the pane until it shows TEXT.
wait_for() { wait_until "no \"$1\" on the pane" pane_shows "$1"; }

# wait_gone TEXT: polls the pane until it no longer shows TEXT.
wait_gone() { wait_until "\"$1\" stays on the pane" pane_lacks "$1"; }

# leave_editor: F3 in the ladder editor; when it asks whether to keep steps
# the ladder cannot use ("Toch bewaren?"), Enter answers "Ja".
editor_asked_or_left() { pane_shows "Toch bewaren?" || pane_lacks "Trede   Korting"; }
leave_editor() {
  send_key F3
  wait_until "the editor neither asks nor closes" editor_asked_or_left
  if pane_shows "Toch bewaren?"; then send_key Enter; fi
  wait_gone "Trede   Korting"
}

program_pid() {
  wait_until "the program did not start" test -s "$E2E_DIR/pid"
  cat "$E2E_DIR/pid"
}

# wait_exit SECONDS: until the program's process is gone; fails when that
# takes longer.
wait_exit() {
  pid=$(program_pid) || exit 1
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$i" -ge $(($1 * 20)) ] && fail "the program was still running after $1 s"
    i=$((i + 1))
    sleep 0.05
  done
}

# send_key KEY... : tmux key names, or -l TEXT for literal text.
send_key() { tm send-keys "$@"; }

# expect_exit STATUS [KEEPS]: the program ended with STATUS ('nonzero' for
# any other than 0) and left the terminal as it found it. KEEPS=no for a
# terminal type without an alternate screen, which cannot keep the shell's
# text.
expect_exit() {
  wait_until "the program did not end" pane_matches "exit status [0-9]"
  got=$(pane | sed -n 's/.*exit status \([0-9][0-9]*\).*/\1/p' | head -n 1)
  case $1 in
    nonzero) [ "$got" != 0 ] || fail "exit status 0, expected another" ;;
    *) [ "$got" = "$1" ] || fail "exit status $got, expected $1" ;;
  esac
  expect_restored "${2:-yes}"
}

# The pane is the shell's again: its text before the start on the first row
# (unless $1 is no), a visible cursor, the normal screen, the terminal's mode
# as it was.
expect_restored() {
  wait_until "the shell did not get the terminal back" test -s "$E2E_DIR/after"
  if [ "${1:-yes}" = yes ]; then
    [ "$(pane | sed -n 1p)" = "shell text before the start" ] || fail "the shell's text is gone"
  fi
  flags=$(tm display -p '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag} #{insert_flag} #{mouse_any_flag}')
  [ "$flags" = "0 1 0 0 0 0" ] || fail "terminal flags after exit: $flags"
  cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || fail "terminal mode changed: $(cat "$E2E_DIR/before") -> $(cat "$E2E_DIR/after")"
}

# The program left its working folder empty.
expect_no_files() {
  [ -z "$(ls -A "$E2E_WORK")" ] || fail "files made: $(ls -A "$E2E_WORK")"
}

# file_bytes FILE OFFSET COUNT: bytes as hex pairs separated by blanks.
file_bytes() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# Records what the program sends to the terminal from now on, into $E2E_DIR/out.
record_output() {
  : >"$E2E_DIR/out"
  tm pipe-pane "cat >>$E2E_DIR/out"
}
recorded_bytes() { wc -c <"$E2E_DIR/out" | tr -d ' '; }

# make_terminfo NAME BASE SED-SCRIPT: a hand-made terminal type NAME, the
# entry of BASE edited by SED-SCRIPT, compiled into $E2E_DIR/terminfo (pass
# TERMINFO=$E2E_DIR/terminfo to the program).
make_terminfo() {
  mkdir -p "$E2E_DIR/terminfo"
  infocmp -x "$2" | sed "1,/^[^#]/s/^[^#|]*|/$1|/; $3" >"$E2E_DIR/$1.src" || fail "no terminfo entry $2"
  tic -x -o "$E2E_DIR/terminfo" "$E2E_DIR/$1.src" 2>/dev/null || fail "terminfo entry $1 does not compile"
}

# start_shell COLS ROWS: a fresh pane running an interactive bash with job
# control and the prompt "e2e$ ", in the work folder, for tests that stop
# the program and bring it back with fg. Commands are typed with type_line.
start_shell() {
  command -v bash >/dev/null 2>&1 || { echo "bash not installed: skipped"; exit 77; }
  tm kill-server >/dev/null 2>&1
  E2E_STARTS=$((E2E_STARTS + 1))
  E2E_SOCKET="$E2E_SOCKET_BASE-$E2E_STARTS"
  rm -rf "$E2E_WORK" "$E2E_DIR/pid"
  mkdir "$E2E_WORK"
  tm new-session -d -x "$1" -y "$2" -c "$E2E_WORK" \
    "env -i PATH='$PATH' HOME='$E2E_DIR' TERM=tmux-256color PS1='e2e\$ ' bash --norc --noprofile -i" ||
    fail "tmux did not start"
  tm set -g escape-time 0 >/dev/null
  wait_for 'e2e$'
}

# type_line TEXT: TEXT typed at the shell's prompt, then Enter.
type_line() { tm send-keys -l -- "$1"; tm send-keys Enter; }

# The terminal flags tmux keeps for the pane: alternate screen, cursor
# shown, keypad and cursor-key modes.
# Alternate screen, cursor, keypad, keypad cursor, SGR mouse reporting.
pane_flags() { tm display -p '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag} #{mouse_sgr_flag}'; }
