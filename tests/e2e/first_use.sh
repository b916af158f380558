#!/bin/sh
# A new user's first minute, in tmux at 80 x 25. Usage: first_use.sh CASE DOMREK SOURCE_DIR
#   typing    a value typed over the one a field shows replaces it; Home
#             first keeps it for editing
#   noladder  the notice without a ladder, naming the person's own ladder
#             and the sample table, closed by any key; a discount typed over
#             "  0.0" in the editor is saved in the person's own ladder, said
#             on stderr, and a start from another empty folder loads it
#   passing   every cell of a step passed through and committed: no write
#   file      domrek FILE reads and writes that file, and names it when missing
#   options   --help and --version print and leave the terminal alone;
#             another option is a usage error
set -u
case_name=$1 domrek=$2 source=$3
. "$(dirname "$0")/lib.sh"

sample="$source/examples/domrek.tab"

# A script that starts the calculator with the arguments given, for
# start_program, which runs a program without arguments.
with_args() {
  script="$E2E_DIR/with-args"
  {
    printf '#!/bin/sh\nexec "%s"' "$domrek"
    for a in "$@"; do printf ' "%s"' "$a"; done
    printf '\n'
  } >"$script"
  chmod +x "$script"
  echo "$script"
}

mtime() { stat -c %y "$1"; }

case "$case_name" in
typing)
  start_program 80 25 TERM=tmux-256color -- "$domrek" "$sample"
  wait_for "Enter=Verwerk"
  pane_lacks "Geen bonus/malus-tabel" || fail "a notice although the ladder is there"
  # Step 1 of the sample is a 30 % surcharge.
  send_key 780 Tab
  wait_for "Bruto jaarpremie . . . . . . [780.00  ]"
  wait_for "Netto jaarpremie . . . . . :  1014.00"
  send_key 4 Tab
  wait_for "Huidige bonus/malus trede. . [4 ]"
  send_key 5 Tab
  wait_for "Reken rente percentage . . . [5 ]"
  # Back in the premium field: Home, then typing overwrites from the start.
  send_key Home 9 Tab
  wait_for "Bruto jaarpremie . . . . . . [980.00  ]"
  send_key F3
  expect_exit 0
  cmp -s "$E2E_WORK/domrek.tab" "$sample" || fail "the ladder was rewritten"
  ;;
noladder)
  start_program 80 25 TERM=tmux-256color -- "$domrek"
  wait_for "Geen bonus/malus-tabel gevonden:"
  wait_for "$E2E_DATA/domrek/domrek.tab"
  wait_for "(en in deze map staat geen domrek.tab)"
  wait_for "domrek-tab make"
  wait_for "$(cd "$source" && pwd -P)/examples/domrek.txt"
  # F3 closes the notice only.
  send_key F3
  wait_gone "Geen bonus/malus-tabel gevonden:"
  pane_shows "Bruto jaarpremie . . . . . . [0.00    ]" || fail "the form is not back"
  send_key Enter b
  wait_for "Trede   Korting"
  send_key 35 Tab 2
  wait_for "│   1      35.0     2 "
  # The other next steps of the new ladder are 0, no step: it asks first.
  send_key F3
  wait_for "Toch bewaren?"
  pane_shows "Trede 1, 1 schade: 0 is geen trede (1 tot 20)." || fail "the question names no cell"
  send_key Enter
  wait_gone "Trede   Korting"
  send_key F3
  expect_exit 0
  file="$E2E_DATA/domrek/domrek.tab"
  [ "$(stat -c %s "$file")" = 240 ] || fail "the person's domrek.tab is not twenty records"
  # 35.0 as a float: 00 00 0c 42; then next steps 2, 0, 0, 0.
  [ "$(file_bytes "$file" 0 12)" = "00 00 0c 42 02 00 00 00 00 00 00 00" ] \
    || fail "step 1 holds $(file_bytes "$file" 0 12)"
  [ "$(stat -c %a "$E2E_DATA/domrek")" = 700 ] || fail "the data folder is not private"
  [ "$(cat "$E2E_DIR/stderr")" = "domrek: the ladder is saved in $file" ] ||
    fail "stderr: $(cat "$E2E_DIR/stderr")"
  expect_no_files
  # Another empty folder: the same ladder, no notice.
  start_program 80 25 TERM=tmux-256color -- "$domrek"
  wait_for "Enter=Verwerk"
  pane_lacks "Geen bonus/malus-tabel" || fail "a notice although the person's ladder is there"
  send_key 1000 Tab
  wait_for "Kortingspercentage . . . . :  35.00%"
  wait_for "Netto jaarpremie . . . . . :  650.00"
  send_key F3
  expect_exit 0
  [ ! -s "$E2E_DIR/stderr" ] || fail "a message without a save: $(cat "$E2E_DIR/stderr")"
  ;;
passing)
  # Step 1 at 11.25 % (offered as " 11.2"), step 2 at -0.04 % (" -0.0").
  printf '\000\000\064\101\002\000\001\000\001\000\001\000\012\327\043\275\002\000\001\000\001\000\001\000' \
    >"$E2E_DIR/odd.tab"
  start_program 80 25 TERM=tmux-256color -- "$domrek" "$E2E_DIR/odd.tab"
  wait_for "Enter=Verwerk"
  before=$(mtime "$E2E_WORK/domrek.tab")
  send_key Enter b
  wait_for "Trede   Korting"
  wait_for " 11.2     2 "
  send_key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab F3
  wait_gone "Trede   Korting"
  send_key F3
  expect_exit 0
  cmp -s "$E2E_WORK/domrek.tab" "$E2E_DIR/odd.tab" || fail "passing through changed the ladder"
  [ "$(mtime "$E2E_WORK/domrek.tab")" = "$before" ] || fail "domrek.tab was written"
  [ "$(ls -A "$E2E_WORK")" = domrek.tab ] || fail "files made: $(ls -A "$E2E_WORK")"
  ;;
file)
  mkdir "$E2E_DIR/elders"
  cp "$sample" "$E2E_DIR/elders/mijn.tab"
  start_program 80 25 TERM=tmux-256color -- "$(with_args "$E2E_DIR/elders/mijn.tab")"
  wait_for "Enter=Verwerk"
  send_key 1000 Tab
  wait_for "Netto jaarpremie . . . . . :  1300.00"
  send_key Enter b
  wait_for "Trede   Korting"
  send_key 12 F3
  wait_gone "Trede   Korting"
  send_key F3
  expect_exit 0
  expect_no_files
  # 12.0 as a float: 00 00 40 41.
  [ "$(file_bytes "$E2E_DIR/elders/mijn.tab" 0 4)" = "00 00 40 41" ] || fail "the named file was not saved"
  # A named file that is not there is the one the notice names.
  start_program 80 25 TERM=tmux-256color -- "$(with_args "$E2E_DIR/elders/nieuw.tab")"
  wait_for "$E2E_DIR/elders/nieuw.tab"
  send_key x
  wait_gone "Geen bonus/malus-tabel"
  send_key F3
  expect_exit 0
  [ ! -e "$E2E_DIR/elders/nieuw.tab" ] || fail "an unchanged empty ladder was written"
  ;;
options)
  start_program 80 25 TERM=tmux-256color -- "$(with_args --help)"
  expect_exit 0
  pane_shows "Usage: domrek [--no-mouse] [FILE]" || fail "no help on the pane"
  start_program 80 25 TERM=tmux-256color -- "$(with_args --version)"
  expect_exit 0
  pane_shows "domrek $(project_version "$source")" || fail "no version on the pane"
  expect_no_files
  for bad in -x --hulp "een.tab twee.tab"; do
    # shellcheck disable=SC2086 # the two-file case is meant to split
    start_program 80 25 TERM=tmux-256color -- "$(with_args $bad)"
    expect_exit 2
    grep -q "^domrek: " "$E2E_DIR/stderr" || fail "no message for $bad"
    grep -q "domrek --help" "$E2E_DIR/stderr" || fail "no pointer to --help for $bad"
    pane_lacks "Bruto jaarpremie" || fail "the form started for $bad"
    expect_no_files
  done
  # Without any terminal: printed all the same.
  out=$(env -u TERM "$domrek" --version </dev/null 2>&1) || fail "--version without a terminal failed"
  [ "$out" = "domrek $(project_version "$source")" ] || fail "--version printed: $out"
  env -u TERM "$domrek" --help </dev/null >"$E2E_DIR/help" 2>&1 || fail "--help without a terminal failed"
  grep -q "^Usage: domrek \[--no-mouse\] \[FILE\]" "$E2E_DIR/help" || fail "--help printed: $(cat "$E2E_DIR/help")"
  if [ -w /dev/full ]; then
    "$domrek" --help >/dev/full 2>/dev/null && fail "--help into a full disk reported success"
  fi
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok: $case_name"
