#!/bin/sh
# Two real users, made for the test and removed after it: the calculator runs
# as one of them in tmux; the other, a member of the same group, plants
# symbolic links to the first one's files. A link in a shared group folder
# (2775) or a sticky world-writable one (1777), there at the start or planted
# while the program runs, in place of the ladder or before there is one,
# leaves the file it leads to byte for byte as it was: at the start it is
# refused, later the save fails, the ladder is rescued and the status is 1.
# A ladder with an access list keeps getfacl's output after a save. The
# way back printed after a failed save, pasted while the other user keeps
# planting the link again, never writes the file the link leads to.
# The programs run from copies in the test's folder, which both users may
# enter: the checkout may lie in a folder only its owner may (a home folder
# of mode 0700).
# Needs root, useradd and setpriv; skipped otherwise.
# Usage: users.sh DOMREK SAMPLE_TAB [DOMREK_TAB]
. "$(dirname "$0")/lib.sh"
sample=$2

[ "$(id -u)" = 0 ] || { echo "skipped: needs root to make two users"; exit 77; }
for tool in useradd userdel groupadd groupdel setpriv; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: needs $tool"; exit 77; }
done

# Names of this run only, so runs side by side do not meet.
team="dteam$$" owner="downer$$" planter="dplant$$"
# The panes first: a user with a process left cannot be removed.
planting=""
remove_users() {
  [ -n "$planting" ] && kill "$planting" 2>/dev/null
  cleanup
  i=0
  while [ "$i" -lt 40 ] && ps -u "$owner" >/dev/null 2>&1; do
    sleep 0.05
    i=$((i + 1))
  done
  userdel "$owner" >/dev/null 2>&1
  userdel "$planter" >/dev/null 2>&1
  groupdel "$owner" >/dev/null 2>&1
  groupdel "$planter" >/dev/null 2>&1
  groupdel "$team" >/dev/null 2>&1
}
trap remove_users EXIT
groupadd "$team" || fail "groupadd failed"
useradd -M -U -G "$team" -s /bin/sh "$owner" || fail "useradd $owner failed"
useradd -M -U -G "$team" -s /bin/sh "$planter" || fail "useradd $planter failed"

as() {
  who=$1
  shift
  setpriv --reuid="$who" --regid="$who" --init-groups "$@"
}

chmod 755 "$E2E_DIR"
mkdir "$E2E_DIR/bin"
cp "$1" "$E2E_DIR/bin/domrek" || fail "cannot copy $1"
binary="$E2E_DIR/bin/domrek"
tool=""
if [ -n "${3:-}" ]; then
  cp "$3" "$E2E_DIR/bin/domrek-tab" || fail "cannot copy $3"
  tool="$E2E_DIR/bin/domrek-tab"
fi
chmod 755 "$E2E_DIR/bin" "$E2E_DIR/bin/"*
home="$E2E_DIR/home" data="$E2E_DIR/data"
bashrc_text='export EDITOR=vi'

fresh_folders() {
  rm -rf "$home" "$data" "$E2E_DIR/team" "$E2E_DIR/pub"
  mkdir "$home" "$data" "$E2E_DIR/team" "$E2E_DIR/pub"
  chown "$owner:$owner" "$home" "$data"
  printf '%s\n' "$bashrc_text" >"$home/.bashrc"
  chown "$owner:$owner" "$home/.bashrc"
  cp "$home/.bashrc" "$E2E_DIR/bashrc.orig"
  chown "root:$team" "$E2E_DIR/team"
  chmod 2775 "$E2E_DIR/team"
  chmod 1777 "$E2E_DIR/pub"
}

# run_in FOLDER [FILE]: the calculator as the owner in FOLDER, in a fresh
# pane, with the ladder FILE named when given.
run_in() {
  cat >"$E2E_DIR/as-owner" <<RUN
#!/bin/sh
cd "$1" || exit 9
exec setpriv --reuid="$owner" --regid="$owner" --init-groups env XDG_DATA_HOME="$data" "$binary" ${2:-}
RUN
  chmod 755 "$E2E_DIR/as-owner"
  start_program 80 25 TERM=tmux-256color -- "$E2E_DIR/as-owner"
}

editor_closed_or_asking() {
  pane_matches "Toch bewaren?" || ! pane_matches "Trede   Korting"
}

change_step_1() {
  send_key Enter b
  wait_for "Trede   Korting"
  send_key -- -25.5
  wait_for "-25.5"
  send_key F3
  # A ladder begun empty has next steps the ladder cannot use: kept anyway.
  wait_until "the editor did not close" editor_closed_or_asking
  if pane_matches "Toch bewaren?"; then
    send_key j
    wait_gone "Trede   Korting"
  fi
}

bashrc_untouched() {
  cmp -s "$home/.bashrc" "$E2E_DIR/bashrc.orig" || fail "$1: the owner's .bashrc was written: $(cat "$home/.bashrc")"
  [ "$(stat -c '%U %a' "$home/.bashrc")" = "$owner 644" ] || fail "$1: .bashrc is now $(stat -c '%U %a' "$home/.bashrc")"
  [ "$(ls -A "$home")" = .bashrc ] || fail "$1: files left beside .bashrc: $(ls -A "$home")"
}

# rescued CASE: status 1, the reason named, the change in the one rescue file.
rescued() {
  expect_exit 1
  grep -q "^domrek: domrek.tab: cannot write the ladder: a symbolic link" "$E2E_DIR/stderr" ||
    fail "$1: no reason given: $(cat "$E2E_DIR/stderr")"
  kept=$(ls "$data"/domrek/domrek-*.tab 2>/dev/null)
  [ -n "$kept" ] && [ "$(echo "$kept" | wc -l)" = 1 ] || fail "$1: no single rescue file: $kept"
  [ "$(file_bytes "$kept" 0 4)" = "00 00 cc c1" ] || fail "$1: the rescue file lacks the change"
  bashrc_untouched "$1"
}

# refused_at_start CASE: status 1 before the screen is taken, nothing rescued.
refused_at_start() {
  wait_until "$1: the program did not end" pane_matches "exit status [0-9]"
  expect_exit 1
  grep -q "^domrek: domrek.tab: not used: a symbolic link" "$E2E_DIR/stderr" ||
    fail "$1: not refused at the start: $(cat "$E2E_DIR/stderr")"
  [ -z "$(ls -A "$data")" ] || fail "$1: something was rescued: $(ls -R "$data")"
  bashrc_untouched "$1"
}

# The group folder, the link there at the start.
fresh_folders
as "$planter" ln -s ../home/.bashrc "$E2E_DIR/team/domrek.tab" || fail "the planter could not make a link"
run_in "$E2E_DIR/team"
refused_at_start "2775, planted before the start"

# The group folder, the owner's own ladder replaced by a link while running.
fresh_folders
cp "$sample" "$E2E_DIR/team/domrek.tab"
chown "$owner:$team" "$E2E_DIR/team/domrek.tab"
chmod 664 "$E2E_DIR/team/domrek.tab"
run_in "$E2E_DIR/team"
wait_for "Enter=Verwerk"
change_step_1
as "$planter" sh -c "rm -f '$E2E_DIR/team/domrek.tab' && ln -s ../home/.bashrc '$E2E_DIR/team/domrek.tab'" ||
  fail "the planter could not replace the ladder"
send_key F3
rescued "2775, the ladder replaced while running"

# The way back, pasted as the owner while the planter plants the link again
# and again: the restore refuses the link or writes the owner's own new
# file, never the file the link leads to.
if [ -n "$tool" ]; then
  way_back=$(sed -n 's/^domrek: to put it back: \(domrek-tab restore .*\) ("domrek-tab show" shows it)$/\1/p' "$E2E_DIR/stderr")
  case $way_back in
    "domrek-tab restore '$data/domrek/domrek-"*".tab' '$E2E_DIR/team/domrek.tab'") ;;
    *) fail "no way back with paths from the root: $(cat "$E2E_DIR/stderr")" ;;
  esac
  # Started straight from here, so that its process is the one killed.
  setpriv --reuid="$planter" --regid="$planter" --init-groups sh -c \
    "while :; do rm -f '$E2E_DIR/team/domrek.tab'; ln -s ../home/.bashrc '$E2E_DIR/team/domrek.tab' 2>/dev/null; done" \
    </dev/null >/dev/null 2>&1 &
  planting=$!
  i=0 restored=0
  while [ "$i" -lt 20 ]; do
    as "$owner" env PATH="$E2E_DIR/bin:$PATH" XDG_DATA_HOME="$data" sh -c "$way_back" >/dev/null 2>&1 &&
      restored=$((restored + 1))
    i=$((i + 1))
  done
  kill "$planting"
  wait "$planting" 2>/dev/null
  planting=""
  bashrc_untouched "the way back pasted 20 times ($restored of them wrote the owner's file)"
  echo "the way back pasted 20 times beside a planter: $restored wrote the owner's own file, none the link's"
fi

# The sticky folder, before there is a ladder: at the start, and while running.
fresh_folders
as "$planter" ln -s ../home/.bashrc "$E2E_DIR/pub/domrek.tab" || fail "the planter could not make a link"
run_in "$E2E_DIR/pub"
refused_at_start "1777, planted before the start"

# Without a ladder in the folder the person's own one would be used, so the
# file there is named.
fresh_folders
run_in "$E2E_DIR/pub" domrek.tab
wait_for "Geen bonus/malus-tabel gevonden:"
send_key F3
wait_gone "Geen bonus/malus-tabel gevonden:"
change_step_1
as "$planter" ln -s ../home/.bashrc "$E2E_DIR/pub/domrek.tab" || fail "the planter could not make a link"
send_key F3
rescued "1777, planted while running"

# An access list giving the planter write: kept by the save, as getfacl shows.
if command -v setfacl >/dev/null 2>&1 && command -v getfacl >/dev/null 2>&1; then
  fresh_folders
  cp "$sample" "$home/domrek.tab"
  chown "$owner:$owner" "$home/domrek.tab"
  chmod 640 "$home/domrek.tab"
  setfacl -m "u:$planter:rw" "$home/domrek.tab" || fail "setfacl failed"
  acl=$(getfacl -p "$home/domrek.tab")
  run_in "$home"
  wait_for "Enter=Verwerk"
  change_step_1
  send_key F3
  expect_exit 0
  [ "$(file_bytes "$home/domrek.tab" 0 4)" = "00 00 cc c1" ] || fail "the change was not saved"
  [ "$(getfacl -p "$home/domrek.tab")" = "$acl" ] || fail "the access list changed: $(getfacl -p "$home/domrek.tab")"
  as "$planter" test -w "$home/domrek.tab" || fail "the planter lost the write the access list gave"
else
  echo "access list: needs setfacl and getfacl (package acl), not checked"
fi
exit 0
