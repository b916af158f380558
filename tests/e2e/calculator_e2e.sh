#!/bin/sh
# End-to-end cases of the calculator in tmux at 80 x 25 with the sample
# ladder. Usage: calculator_e2e.sh CASE DOMREK_BINARY SOURCE_DIR
#   projection  a premium and a step typed, "Reken" read off the pane and
#               compared with the arithmetic done here from the ladder text
#   advice      the projection's corrected totals read off the pane, then
#               "Advies" for two damages, compared with what those totals imply
#   editor      a value changed in the ladder editor, F3, F3: in the file
#   sigterm     a change committed, then SIGTERM: saved, terminal restored
#   sighup      a change committed, another left open, then SIGHUP
set -u
case_name=$1 binary=$2 source=$3
. "$(dirname "$0")/lib.sh"

ladder_text="$source/examples/domrek.txt"
sample="$source/examples/domrek.tab"

# The projection rows as the box shows them, computed from the ladder text
# the way the calculator defines it: four paths, year 1 at the step this
# year's claims lead to, every later year claim-free, extras discounted by
# (1 + rate)^(year - 1).
expected_projection() {
  awk -v gross="$1" -v start="$2" -v rate="$3" '
    /^#/ { next }
    NF == 6 { d[$1 + 0] = $2 + 0; for (c = 0; c < 4; c++) n[$1 + 0, c] = $(3 + c) + 0 }
    function disc(s) { return (s in d) ? d[s] : 0 }
    function nxt(s, c) { return ((s, c) in n) ? n[s, c] : 0 }
    END {
      for (p = 0; p < 4; p++) { cur[p] = nxt(start, p); cum[p] = 0; corr[p] = 0 }
      f = 1.0
      for (y = 1; y <= 13; y++) {
        for (p = 0; p < 4; p++) { prem[p] = (1.0 - disc(cur[p]) / 100.0) * gross; cum[p] += prem[p] }
        for (p = 1; p < 4; p++) corr[p] += (prem[p] - prem[0]) / f
        printf "│ t/m %3de jaar               %9.2f %9.2f %9.2f │\n", y, cum[1] - cum[0], cum[2] - cum[0], cum[3] - cum[0]
        for (p = 0; p < 4; p++) cur[p] = nxt(cur[p], 0)
        f = (1.0 + rate) * f
      }
      printf "├───────────────────────────────────────────────────────────┤\n"
      printf "│ Totaal rente gecorrigeerd   %9.2f %9.2f %9.2f │\n", corr[1], corr[2], corr[3]
    }' "$ladder_text"
}

# The three claim rows of the advice box for damage $1, from the corrected
# totals $2 $3 $4 as the projection shows them: each claim's extra premium is
# what its total adds to the one before; below it paying yourself saves the
# difference, above it claiming gains it, to the cent the same is even.
expected_advice() {
  awk -v d="$1" -v t1="$2" -v t2="$3" -v t3="$4" 'BEGIN {
    t[1] = t1; t[2] = t2; t[3] = t3; t[0] = 0
    for (c = 1; c <= 3; c++) {
      e = sprintf("%.2f", t[c] - t[c - 1]) + 0
      label = c "e domrek"
      if (d < e - 0.005) printf "%-12s    %9.2f  %-22s %9.2f\n", label, e, "Zelf betalen, bespaart", e - d
      else if (d > e + 0.005) printf "%-12s    %9.2f  %-22s %9.2f\n", label, e, "Claimen, wint", d - e
      else printf "%-12s    %9.2f  %s\n", label, e, "Gelijk: beide kosten evenveel"
    }
  }'
}

# The claim rows of the advice box on the pane (rows 14..16, from column 9,
# up to the right frame).
shown_advice() {
  pane | sed -n '15,17p' | cut -b 12- | sed 's/ *║.*$//'
}

# Opens "Advies" from a field, types the damage $1 and waits for the box.
ask_advice() {
  send_key Enter a
  wait_for "Schadebedrag ║"
  send_key "$1" Enter
  wait_for "> Verder"
}

# The calculator on the sample ladder, its main form shown.
start_calculator() {
  start_program 80 25 TERM=tmux-256color -- "$binary" "$sample"
  wait_for "Enter=Verwerk"
}

# Opens the ladder editor from the main form through the menu bar.
open_editor() {
  send_key Enter
  send_key b
  wait_for "Trede   Korting"
}

# Step 1's discount (-30.0 in the sample) typed over as -25.5, then F3.
commit_discount_change() {
  open_editor
  send_key -- -25.5
  wait_for "-25.5"
  send_key F3
  wait_gone "Trede   Korting"
}

# Step 1 now holds -25.5 (float bytes 00 00 cc c1); the other bytes of the
# 20 records are those of the sample.
expect_discount_saved() {
  file="$E2E_WORK/domrek.tab"
  [ -f "$file" ] || fail "domrek.tab is gone"
  [ "$(stat -c %s "$file")" = 240 ] || fail "domrek.tab is $(stat -c %s "$file") bytes, not 240"
  [ "$(file_bytes "$file" 0 4)" = "00 00 cc c1" ] || fail "step 1 discount bytes: $(file_bytes "$file" 0 4)"
  tail -c +5 "$file" >"$E2E_DIR/saved-rest"
  tail -c +5 "$sample" >"$E2E_DIR/sample-rest"
  cmp -s "$E2E_DIR/saved-rest" "$E2E_DIR/sample-rest" || fail "other ladder bytes changed"
}

case "$case_name" in
projection)
  start_calculator
  send_key 1000 Tab 10 Enter
  wait_for "Netto jaarpremie . . . . . :  450.00"
  send_key Enter
  wait_for "Totaal rente gecorrigeerd"
  screen=$(pane)
  expected=$(expected_projection 1000 10 0.10)
  # The box's year rows, the rule and the totals (rows 7..21), columns 10..70;
  # left of the box the form shows, right of it nothing.
  shown=$(printf '%s\n' "$screen" | sed -n '8,22p' | cut -b 11-)
  if [ "$shown" != "$expected" ]; then
    printf '%s\n' "$expected" >"$E2E_DIR/expected"
    printf '%s\n' "$shown" >"$E2E_DIR/shown"
    fail "projection differs from the arithmetic:
$(diff "$E2E_DIR/expected" "$E2E_DIR/shown")"
  fi
  [ "$(printf '%s\n' "$screen" | sed -n 5p | cut -b 11-)" = "┌───────────────────────────────────────────────────────────┐" ] \
    || fail "top frame"
  [ "$(printf '%s\n' "$screen" | sed -n 6p | cut -b 11-)" = "│ Jaar / Extra premie bij     1 domrek  2 domreks 3 domreks │" ] \
    || fail "heading"
  [ "$(printf '%s\n' "$screen" | sed -n 23p | cut -b 11-)" = "└───────────────────────────────────────────────────────────┘" ] \
    || fail "bottom frame"
  send_key x
  wait_gone "Totaal rente gecorrigeerd"
  send_key F3
  wait_exit 5
  expect_exit 0
  cmp -s "$E2E_WORK/domrek.tab" "$sample" || fail "an unchanged ladder was rewritten"
  ;;
advice)
  start_calculator
  send_key 1000 Tab 10 Enter
  wait_for "Netto jaarpremie . . . . . :  450.00"
  send_key Enter
  wait_for "Totaal rente gecorrigeerd"
  set -- $(pane | sed -n 's/.*Totaal rente gecorrigeerd *\([^ ]*\) *\([^ ]*\) *\([^ ]*\) .*/\1 \2 \3/p')
  [ "$1" = 1245.99 ] || fail "corrected total of one claim: $1"
  send_key x
  wait_gone "Totaal rente gecorrigeerd"
  for damage in 800 2000; do
    ask_advice "$damage"
    expected=$(expected_advice "$damage" "$1" "$2" "$3")
    shown=$(shown_advice)
    [ "$shown" = "$expected" ] || fail "advice on $damage differs from the totals:
expected:
$expected
shown:
$shown"
    pane_shows "Schadebedrag    $(printf '%9.2f' "$damage")" || fail "the damage $damage is not shown"
    send_key x
    wait_gone "> Verder"
  done
  # The figures the issue names, in so many words.
  ask_advice 800
  pane_shows "1e domrek         1245.99  Zelf betalen, bespaart    445.99" || fail "800: no pay-yourself line"
  send_key Escape
  wait_gone "> Verder"
  ask_advice 2000
  pane_shows "1e domrek         1245.99  Claimen, wint             754.01" || fail "2000: no claim line"
  send_key Space
  wait_gone "> Verder"
  # Esc in the amount: back to the field, nothing else opened.
  send_key Enter a
  wait_for "Schadebedrag ║"
  send_key 5 Escape
  wait_gone "Schadebedrag ║"
  send_key F3
  wait_exit 5
  expect_exit 0
  cmp -s "$E2E_WORK/domrek.tab" "$sample" || fail "an unchanged ladder was rewritten"
  ;;
editor)
  start_calculator
  commit_discount_change
  send_key F3
  wait_exit 5
  expect_exit 0
  expect_discount_saved
  ;;
sigterm | sighup)
  start_calculator
  commit_discount_change
  signal=TERM
  if [ "$case_name" = sighup ]; then
    # A second change, left uncommitted in the open editor: it is cancelled.
    signal=HUP
    open_editor
    send_key Tab 9
    wait_for "-25.5     9"
  fi
  kill -s "$signal" "$(program_pid)"
  wait_exit 1
  expect_exit 0
  expect_discount_saved
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok: $case_name"
