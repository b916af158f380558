# Helpers for end-to-end tests: the real program in a private tmux server at
# 80 x 25, keys sent, the pane read back. Source this file, then call
# e2e_start; e2e_cleanup runs on exit and removes only what it made.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}   # seconds to wait for a screen
E2E_SOCKET="domrek-e2e-$$"
E2E_DIR=""
E2E_PID=""

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_DIR" ] && tmux -L "$E2E_SOCKET" has-session 2>/dev/null; then
        echo "--- pane ---" >&2
        tmux -L "$E2E_SOCKET" capture-pane -p -t e2e >&2
    fi
    exit 1
}

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
    [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
}

# Skips the test (ctest's SKIP_RETURN_CODE 77) when tmux is missing.
e2e_need_tmux() {
    command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
}

# e2e_start BINARY [LADDER]: a fresh folder (with LADDER copied in as
# "domrek.tab"), a line of text on the terminal, then the program. Its
# process id lands in $E2E_DIR/pid, its exit status in $E2E_DIR/status.
e2e_start() {
    local binary=$1 ladder=$2
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/domrek-e2e-XXXXXX") || e2e_fail "mktemp"
    trap e2e_cleanup EXIT
    [ -n "$ladder" ] && cp "$ladder" "$E2E_DIR/domrek.tab"
    cat >"$E2E_DIR/run.sh" <<RUN
printf 'before-start\n'
sh -c 'echo \$\$ > pid; exec "$binary"'
echo \$? > status
RUN
    tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR" \
        "sh $E2E_DIR/run.sh; sleep 60" || e2e_fail "tmux new-session"
    e2e_wait_for "Enter=Verwerk"
    E2E_PID=$(cat "$E2E_DIR/pid")
}

e2e_keys() { tmux -L "$E2E_SOCKET" send-keys -t e2e "$@"; }

# The pane as text, one line per row (trailing blanks trimmed by tmux).
e2e_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t e2e; }

# e2e_row N: screen row N (0-based).
e2e_row() { e2e_screen | sed -n "$(($1 + 1))p"; }

# e2e_wait_for TEXT: until the pane shows TEXT somewhere.
e2e_wait_for() {
    local i
    for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
        e2e_screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    e2e_fail "the screen never showed '$1'"
}

# e2e_wait_gone TEXT: until the pane no longer shows TEXT.
e2e_wait_gone() {
    local i
    for ((i = 0; i < E2E_TIMEOUT * 20; i++)); do
        e2e_screen | grep -qF -- "$1" || return 0
        sleep 0.05
    done
    e2e_fail "the screen kept showing '$1'"
}

# e2e_wait_exit SECONDS: until the program has ended and its status is
# written; fails when that takes longer.
e2e_wait_exit() {
    local i limit=$(($1 * 20))
    for ((i = 0; i < limit; i++)); do
        if ! kill -0 "$E2E_PID" 2>/dev/null && [ -s "$E2E_DIR/status" ]; then return 0; fi
        sleep 0.05
    done
    e2e_fail "the program was still running after $1 s"
}

e2e_status() { cat "$E2E_DIR/status"; }

# The terminal is the user's again: the line written before the program
# shows, and the alternate screen is off.
e2e_expect_restored() {
    [ "$(e2e_row 0)" = "before-start" ] || e2e_fail "the terminal was not restored: row 0 is '$(e2e_row 0)'"
    [ "$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{alternate_on}')" = 0 ] || e2e_fail "still on the alternate screen"
}

# e2e_bytes FILE OFFSET COUNT: bytes as hex pairs separated by blanks.
e2e_bytes() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
