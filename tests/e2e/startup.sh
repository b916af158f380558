#!/bin/sh
# Start-up: without a terminal, or with a terminal type that cannot work,
# the program writes one line on standard error and ends with status 1,
# touching no file. On a terminal it runs and hands the terminal back.
# Usage: startup.sh DOMREK
. "$(dirname "$0")/console_lib.sh"
domrek=$1

expect_one_line() {
  [ "$(wc -l <"$1" | tr -d ' ')" = 1 ] || fail "expected one line on standard error, got: $(cat "$1")"
}

# Standard input or output not a terminal.
mkdir -p "$E2E_DIR/plain"
cd "$E2E_DIR/plain"
"$domrek" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
cd - >/dev/null
[ "$status" = 1 ] || fail "status $status without a terminal"
expect_one_line "$E2E_DIR/err"
[ ! -s "$E2E_DIR/out" ] || fail "output without a terminal"
[ -z "$(ls -A "$E2E_DIR/plain")" ] || fail "files made without a terminal"

printf '#!/bin/sh\nexec "%s" >/dev/null\n' "$domrek" >"$E2E_DIR/redirected"
chmod +x "$E2E_DIR/redirected"
start_program 80 25 TERM=xterm-256color -- "$E2E_DIR/redirected"
expect_exit 1
expect_one_line "$E2E_DIR/stderr"
expect_no_files

# Terminal types it cannot work with.
for setting in TERM=dumb TERM=no-such-terminal TERM=; do
  start_program 80 25 "$setting" -- "$domrek"
  expect_exit 1
  expect_one_line "$E2E_DIR/stderr"
  expect_no_files
done
start_program 80 25 -u TERM -- "$domrek"
expect_exit 1
expect_one_line "$E2E_DIR/stderr"

# On a terminal: it runs, and ends on Esc (if it has not ended already).
start_program 80 25 TERM=tmux-256color -- "$domrek"
pid=$(program_pid)
deadline=$(($(date +%s) + E2E_TIMEOUT))
while kill -0 "$pid" 2>/dev/null; do
  [ "$(date +%s)" -ge "$deadline" ] && fail "the program did not end"
  sleep 0.5
  kill -0 "$pid" 2>/dev/null && send_key Escape
done
expect_exit 0
[ ! -s "$E2E_DIR/stderr" ] || fail "a message: $(cat "$E2E_DIR/stderr")"
echo "startup: ok"
