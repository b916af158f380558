#!/bin/sh
# A real terminal that speaks the progressive keyboard protocol (kitty under
# Xvfb, keys typed with xdotool): the program switches the protocol on, reads
# its keys as the same key values, takes Esc at once even with a 10-second
# Esc delay, pops the protocol before the terminal is handed back, and
# still leaves on Ctrl-C.
# Usage: kitty.sh KEYTEST
set -u
keytest=$1
for tool in Xvfb kitty xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/domrek-kitty.XXXXXX")
xvfb=""
term=""
cleanup() {
  [ -n "$term" ] && kill "$term" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: kitty: $*" >&2
  echo "--- screen:" >&2
  shown >&2
  exit 1
}

# An X server on a free display of its own.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
i=0
until [ -s "$dir/display" ]; do
  i=$((i + 1))
  [ "$i" -gt 100 ] && { echo "Xvfb did not start: skipped"; exit 77; }
  sleep 0.05
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY

cat >"$dir/run.sh" <<RUN
printf 'shell text before the start\n'
ESCDELAY=10000 "$keytest"
status=\$?
date +%s%N >"$dir/exited"
echo "exit status \$status"
# The flags in force once the program is gone: the terminal answers the
# query with them.
stty raw -echo
printf '\033[?u'
answer=\$(dd bs=1 count=5 2>/dev/null | od -An -c | tr -d ' ')
stty sane
echo "flags after: \$answer" | tee "$dir/flags"
"$keytest"
echo "second exit status \$?"
exec sleep 3600
RUN
class="domrek-e2e-$$"
sock="unix:$dir/kitty.sock"
LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o allow_remote_control=yes --listen-on "$sock" \
  -o font_size=9 -o initial_window_width=90c -o initial_window_height=30c --class "$class" sh "$dir/run.sh" \
  >"$dir/kitty.log" 2>&1 &
term=$!

shown() { kitty @ --to "$sock" get-text 2>/dev/null; }
# wait_file FILE TICKS MESSAGE: until FILE has something in it, polling
# every 50 ms at most TICKS times.
wait_file() {
  waited=0
  until [ -s "$1" ]; do
    waited=$((waited + 1))
    [ "$waited" -gt "$2" ] && fail "$3"
    sleep 0.05
  done
}
# wait_for TEXT [SECONDS]
wait_for() {
  deadline=$(($(date +%s) + ${2:-20}))
  until shown | grep -qF -- "$1"; do
    [ "$(date +%s)" -ge "$deadline" ] && fail "no \"$1\" on the screen"
    sleep 0.05
  done
}
wait_for "no key yet" 30
window=$(xdotool search --class "$class" | head -n 1)
[ -n "$window" ] || fail "no kitty window"
# A short pause first: a key sent the moment the screen changed is
# sometimes lost by the X server's synthetic events.
key() {
  sleep 0.2
  xdotool key --window "$window" "$1"
}

# Keys that the protocol reports in forms of its own.
n=0
for k in "F1:F1 = 0x3B00" "F3:F3 = 0x3D00" "ctrl+a:Ctrl-A = 0x0001" "alt+l:Alt-L = 0x2600" \
  "shift+Tab:Shift-Tab = 0x0F00" "ctrl+Delete:Ctrl-Del = 0x9300" "alt+Left:Alt-Left = 0x9B00"; do
  n=$((n + 1))
  key "${k%%:*}"
  wait_for "#$n ${k#*:}"
done

# Esc, with a delay of 10 s for a lone Esc byte: the protocol's Esc needs none.
sleep 0.2
start=$(date +%s%N)
xdotool key --window "$window" Escape
# (files, as the second run below soon covers the shell's lines)
wait_file "$dir/exited" 40 "Esc did not end the program within 2 s"
echo "Esc sent to the program's end: $((($(cat "$dir/exited") - start) / 1000000)) ms (bench/ measures it closely)"
wait_file "$dir/flags" 100 "the terminal did not answer the query after the end"
grep -qF "flags after: 033[?0u" "$dir/flags" || fail "the protocol's flags are still pushed after the end: $(cat "$dir/flags")"

# Ctrl-C, which the protocol reports as a code of its own, still means the
# user is leaving.
wait_for "no key yet"
key ctrl+c
wait_for "second exit status 0" 5
shown | grep -qF "shell text before the start" || fail "the shell's text is gone"
shown | grep -qF "exit status 0" || fail "no exit status 0 of the first run"
echo "kitty: ok"
