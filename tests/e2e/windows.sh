#!/bin/sh
# Every view whole in the two most common windows, 80 x 24 and 80 x 25: the
# main form, its help, the projection, the advice and the ladder editor with
# their frames, each with its status line on the last row; with a 31-step
# ladder, step 31's discount changed on screen reaches the file and steps 1
# to 30 stay as they were. Mouse reporting is on while the program runs.
# Usage: windows.sh DOMREK
. "$(dirname "$0")/lib.sh"
domrek=$1

# 31 steps of 10 %, each going on to the next (the last to itself).
ladder="$E2E_DIR/thirty-one.tab"
: >"$ladder"
k=1
while [ "$k" -le 31 ]; do
  next=$((k < 31 ? k + 1 : 31))
  printf "\000\000\040\101\\$(printf %o "$next")\000\001\000\001\000\001\000" >>"$ladder"
  k=$((k + 1))
done
[ "$(stat -c %s "$ladder")" = 372 ] || fail "the ladder is $(stat -c %s "$ladder") bytes"

row() { pane | sed -n "$1p"; }
last_row_shows() { row "$rows" | grep -qF -- "$1"; }
expect_last_row() { wait_until "the last row is not \"$1\": $(row "$rows")" last_row_shows "$1"; }
count_rows() { pane | grep -cF -- "$1"; }

for rows in 24 25; do
  start_program 80 "$rows" TERM=tmux-256color -- "$domrek" "$ladder"
  wait_for "Bruto jaarpremie"
  expect_last_row "Enter=Verwerk  Esc=Annuleer  F1=Help  F3=Einde  F10=Balk"
  [ "$(tm display -p '#{mouse_sgr_flag}')" = 1 ] || fail "$rows rows: mouse reporting is off"

  send_key F1
  wait_for "Druk op een toets om verder te gaan"
  [ "$(count_rows "╔═════")" = 1 ] && [ "$(count_rows "╚═════")" = 1 ] || fail "$rows rows: the help box is not whole"
  send_key Escape
  wait_gone "Druk op een toets"

  send_key 1000 Tab 10 Enter r
  wait_for "Totaal rente gecorrigeerd"
  expect_last_row "Een toets=Terug  F1=Help"
  row 5 | grep -q "┌─────" && row 23 | grep -q "└─────" || fail "$rows rows: the projection's frame is broken"
  send_key Space
  wait_gone "Totaal rente gecorrigeerd"

  send_key Enter a
  wait_for "Advies: claimen of zelf betalen"
  # The view opens on the net premium: on past it to the damage.
  send_key Tab Tab Tab Tab 800 Tab
  wait_for "Claimen, wint"
  expect_last_row "Tab,Enter=Volgend veld  Shift-Tab=Vorig veld  Esc=Terug  F1=Help"
  [ "$(count_rows "╔═ Advies")" = 1 ] && [ "$(count_rows "╚═════")" = 1 ] || fail "$rows rows: the advice view is not whole"
  pane | grep -q "jaar    1   2   3" || fail "$rows rows: the chart is not whole"
  send_key Escape
  wait_gone "Advies: claimen"

  send_key Enter b
  wait_for "Trede   Korting"
  expect_last_row "F3=Bewaar  Esc=Annuleer  F1=Help  PgUp/PgDn=Blad"
  table_rows=$((rows - 5))
  wait_for "│  $table_rows      10.0"
  row "$((rows - 1))" | grep -q "↓" || fail "$rows rows: no mark that more steps follow"
  send_key C-End
  wait_for "│  31      10.0"
  row "$((rows - 1))" | grep -qF "│  31      10.0" || fail "$rows rows: step 31 is not on the last table row"
  send_key 77
  wait_for "│  31     77 "
  leave_editor
  expect_last_row "Enter=Verwerk"
  send_key F3
  expect_exit 0
  file="$E2E_WORK/domrek.tab"
  [ "$(stat -c %s "$file")" = 372 ] || fail "$rows rows: the ladder is $(stat -c %s "$file") bytes"
  cmp -s -n 360 "$file" "$ladder" || fail "$rows rows: steps 1 to 30 changed"
  # 77.0 as a float: 00 00 9a 42.
  [ "$(file_bytes "$file" 360 4)" = "00 00 9a 42" ] || fail "$rows rows: step 31 holds $(file_bytes "$file" 360 12)"
done
echo "windows: ok"
