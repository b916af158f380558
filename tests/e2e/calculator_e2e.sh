#!/bin/sh
# End-to-end cases of the calculator in tmux at 80 x 25 with the sample
# ladder. Usage: calculator_e2e.sh CASE DOMREK_BINARY SOURCE_DIR
#   projection  a premium and a step typed, "Reken" read off the pane and
#               compared with the arithmetic done here from the ladder text
#   advice      "Advies" for the premium paid, with damages and own risks,
#               compared with what the ladder tool says for the same inputs;
#               the chart, the status line, the main form left as it was
#   advice24    the same at 80 x 24 (as a layout of 24 rows in a window of 25
#               where the program needs 25 rows)
#   advice_latin1  the view in a Latin-1 terminal: lines, blocks and shades
#   editor      a value changed in the ladder editor, F3, F3: in the file
#   clicks      the mouse as tmux passes it on: a title's last cell and the
#               cell past it, the advice view's fields at their brackets and
#               on their text, what is typed then landing in the field clicked
#   sigterm     a change committed, then SIGTERM: saved, terminal restored
#   sighup      a change committed, another left open, then SIGHUP
set -u
case_name=$1 binary=$2 source=$3
. "$(dirname "$0")/lib.sh"

ladder_text="$source/examples/domrek.txt"
tool="$(dirname "$binary")/domrek-tab"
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

# The five answer lines of the advice view, as the ladder tool gives the
# same advice (arguments as for "domrek-tab advise", without FILE): the
# verdict, the figures it compared, the break-even line, the damage from
# which claiming pays and the interest at which the verdict turns.
expected_answer() {
  "$tool" advise "$@" "$sample" | awk '
    function dutch(v) { return v ~ /^pay/ ? "zelf betalen" : v ~ /^claim/ ? "claimen" : "beide kosten evenveel" }
    NR == 1 && /pay it yourself, saves/ { sub(/.*saves /, ""); verdict = "Zelf betalen, bespaart " $0 }
    NR == 1 && /claim it, gains/ { sub(/.*gains /, ""); verdict = "Claimen, wint " $0 }
    NR == 1 && /even:/ { verdict = "Gelijk: beide kosten evenveel" }
    NR == 2 && /^break-even: year/ { y = $3; sub(/;/, "", y); even = "Na " y " jaar kost claimen meer dan de schade" }
    NR == 2 && /^break-even: none/ { even = "Binnen " $4 " jaar kost claimen niet meer dan de schade" }
    /^claiming costs/ {
      gsub(/[(),]/, "")
      figures = "Eigen risico " $6 " + extra premie " $10 " = " $3 ", schade " $13
    }
    /^damage threshold: / { threshold = "Claimen loont bij een schade boven " $NF }
    /^turning interest: none/ { v = $0; sub(/.*20 %: /, "", v); turning = "Bij elke rente van 0 tot 20 %: " dutch(v) }
    /^turning interest: [0-9]/ { v = $0; sub(/.*below it: /, "", v); turning = "Bij een rente onder " $3 " %: " dutch(v) }
    END { print verdict; print figures; print even; print threshold; print turning }'
}

# The answer lines on the pane (rows 8..12), inside the frame.
shown_answer() {
  pane | sed -n '9,13p' | sed 's/^  [║│] //; s/ *[║│]$//'
}

# The answer for the damage $1 and own risk $2, typed from the damage
# field on, against the tool's for the premium, step and rate $3 $4 $5.
check_answer() {
  send_key "$1" Tab "$2" Tab
  wait_for "Eigen risico $(printf '%.2f' "$2") + extra"
  wait_for "schade $(printf '%.2f' "$1")"
  expected=$(expected_answer "$3" "$4" "$5" "$1" --own-risk "$2")
  shown=$(shown_answer)
  [ "$shown" = "$expected" ] || fail "advice on $1 with own risk $2 differs from the tool's:
expected:
$expected
shown:
$shown"
  # Back to the damage field.
  send_key BTab BTab
}

# The chart of 1531 at step 12 against a damage of 1350: the damage as a
# line of $1 on row 15, and the bottom bar row (row 18) as $2: years 1 to 8
# below the damage, 9 to 13 above it in another glyph.
expect_chart() {
  row=$(pane | sed -n 16p)
  case $row in *"1350.00│$1$1$1"*) ;; *) fail "no damage line: $row" ;; esac
  bars=$(pane | sed -n 19p)
  [ "$bars" = "  $2" ] || fail "bottom bar row: $bars
expected:   $2"
}

# The main form, or the notice that the window is too small.
started_or_refused() { pane_shows "Enter=Verwerk" || pane_shows "nodig"; }

# The calculator on the sample ladder, its main form shown.
start_calculator() {
  start_program 80 25 TERM=tmux-256color -- "$binary" "$sample"
  wait_for "Enter=Verwerk"
}

# click ROW COL: a primary press and its release at a 0-based cell, as a
# terminal reporting the mouse in SGR form sends them.
click() {
  send_key -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) $(($1 + 1)))"
}

# cursor_at ROW COL: the pane's cursor stands there.
cursor_is() { [ "$(tm display -p '#{cursor_y},#{cursor_x}')" = "$1,$2" ]; }
cursor_at() { wait_until "the cursor is not at $1,$2 but at $(tm display -p '#{cursor_y},#{cursor_x}')" cursor_is "$1" "$2"; }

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
  [ "$(printf '%s\n' "$screen" | sed -n 6p | cut -b 11-)" = "│ Jaar / Extra premie bij     1 schade  2 schades 3 schades │" ] \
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
advice | advice24)
  layout_rows=25
  if [ "$case_name" = advice24 ]; then
    layout_rows=24
    start_program 80 24 TERM=tmux-256color -- "$binary" "$sample"
    wait_until "the program did not start" started_or_refused
    if pane_shows "nodig"; then
      # A program that needs 25 rows: a layout of 24 rows in a window of 25.
      echo "the calculator asks for 80 x 25: 80 x 24 laid out with SCHERM in a window of 80 x 25"
      send_key Escape
      start_program 80 25 TERM=tmux-256color SCHERM=C,24,80 -- "$binary" "$sample"
      wait_for "Enter=Verwerk"
    fi
  else
    start_calculator
  fi
  send_key 1531 Tab 12 Enter
  wait_for "Netto jaarpremie . . . . . :  612.40"
  send_key Escape
  wait_for "Enter=Verwerk  Esc=Annuleer"
  pane | sed 1d >"$E2E_DIR/form-before"
  send_key Enter a
  wait_for "Vul het schadebedrag in"
  pane_shows "Netto jaarpremie . . [612.40  ] per [jaar ]" || fail "the view does not start from the net premium"
  pane_shows "uit bruto 1531.00 op trede 12" || fail "the view does not say where the net premium came from"
  pane_shows "Tab,Enter=Volgend veld  Shift-Tab=Vorig veld  Esc=Terug  F1=Help" || fail "no status line of the view"
  # From the net premium past the period, the step and the claims made.
  send_key Tab Tab Tab Tab
  check_answer 1350 0 1531 12 10
  pane_shows "Zelf betalen, bespaart 235.19" || fail "1350: not the worked case"
  expect_chart ─ "║          │  ██  ██  ██  ██  ██  ██  ██  ██  ▓▓  ▓▓  ▓▓  ▓▓  ▓▓           ║"
  check_answer 1700 250 1531 12 10
  pane_shows "Zelf betalen, bespaart 135.19" || fail "1700 with 250 own risk: not the worked case"
  check_answer 2500 100 1531 12 10
  pane_shows "Claimen, wint " || fail "2500: no claim verdict"
  # One claim already made: 350.00 paid at step 14 (65 %) is 1000.00 gross,
  # and a damage of 600.00 is the second claim.
  send_key BTab BTab BTab BTab 350 Tab Tab 14 Tab 1 Tab 600 Tab 0 Tab
  wait_for "extra premie 1332.39"
  pane_shows "Advies voor de 2e schade dit jaar" || fail "not the second claim"
  expected=$(expected_answer 350 14 10 600 --net --claimed 1)
  [ "$(shown_answer)" = "$expected" ] || fail "the second claim differs from the tool's: $expected"
  pane_shows "Zelf betalen, bespaart 732.39" || fail "600 as a second claim: not the worked case"
  # A premium of 0: no verdict.
  send_key BTab BTab BTab BTab BTab BTab 0 Tab
  wait_for "Geen advies mogelijk"
  pane_shows "Een premie van nul of minder geeft geen advies" || fail "no reason for premium 0"
  # 48,50 a month, and a damage typed with a thousands point: the tool's
  # advice for the same.
  send_key BTab 48,50 Tab Space
  wait_for "per jaar 582.00"
  pane_shows "Netto maandpremie. . [48.50   ] per [maand]" || fail "the period did not toggle"
  send_key Tab Tab Tab 2.300 Tab
  wait_for "schade 2300.00"
  expected=$(expected_answer 48,50 14 10 2.300 --net --monthly --claimed 1)
  [ "$(shown_answer)" = "$expected" ] || fail "a monthly premium and 2.300 differ from the tool's: $expected"
  # Closed and opened again: the same case.
  send_key Escape
  wait_gone "Advies: claimen"
  send_key Enter a
  wait_for "Advies: claimen"
  pane_shows "per jaar 582.00" || fail "the view did not keep its case"
  pane_shows "[2300.00  ]" || fail "the view did not keep its damage"
  # The window ends on row 21, its shadow on row 22; the status line is last.
  pane | sed -n 22p | grep -q '^  ╚══' || fail "the window does not end on row 21"
  last=$(pane | sed -n "${layout_rows}p")
  case $last in "  Tab,Enter=Volgend veld"*) ;; *) fail "the last row is not the view's status line: $last" ;; esac
  send_key Escape
  wait_gone "Advies: claimen"
  pane | sed 1d >"$E2E_DIR/form-after"
  cmp -s "$E2E_DIR/form-before" "$E2E_DIR/form-after" || fail "the main form changed after the view: $(diff "$E2E_DIR/form-before" "$E2E_DIR/form-after")"
  send_key F3
  wait_exit 5
  expect_exit 0
  cmp -s "$E2E_WORK/domrek.tab" "$sample" || fail "an unchanged ladder was rewritten"
  ;;
advice_latin1)
  # A Latin-1 terminal: GNU screen with that encoding, inside tmux, shows
  # the pane as such a terminal shows it.
  command -v screen >/dev/null 2>&1 || { echo "GNU screen not installed: the Latin-1 case skipped"; exit 77; }
  command -v localedef >/dev/null 2>&1 || { echo "no localedef: the Latin-1 case skipped"; exit 77; }
  mkdir -p "$E2E_DIR/locales"
  localedef -i nl_NL -f ISO-8859-1 "$E2E_DIR/locales/nl_NL.ISO-8859-1" >/dev/null 2>&1
  [ -d "$E2E_DIR/locales/nl_NL.ISO-8859-1" ] || { echo "nl_NL.ISO-8859-1 could not be made: the Latin-1 case skipped"; exit 77; }
  mkdir -m 700 "$E2E_DIR/screens"
  export SCREENDIR="$E2E_DIR/screens"
  printf 'startup_message off\nautodetach off\ndefencoding ISO-8859-1\n' >"$E2E_DIR/screenrc"
  E2E_OUTER="screen -U -c $E2E_DIR/screenrc"
  start_program 80 26 TERM=screen LOCPATH="$E2E_DIR/locales" LANG=nl_NL.ISO-8859-1 LC_ALL=nl_NL.ISO-8859-1 -- \
    "$binary" "$sample"
  wait_for "Enter=Verwerk"
  send_key 1531 Tab 12 Enter a
  wait_for "Vul het schadebedrag in"
  send_key Tab Tab Tab Tab
  check_answer 1350 0 1531 12 10
  # Frames in the terminal's lines, the blocks as # and the shade as its
  # checkerboard: the crossing year still shows.
  pane_shows "┌─ Advies: claimen of zelf betalen ─" || fail "the frame is not drawn in lines"
  expect_chart ─ "│          │  ##  ##  ##  ##  ##  ##  ##  ##  ▒▒  ▒▒  ▒▒  ▒▒  ▒▒           │"
  pane_shows "## claimen kost minder dan de schade   ▒▒ kost meer   ── schade" || fail "no legend"
  send_key Escape
  wait_gone "Advies: claimen"
  send_key F3
  # screen keeps no alternate screen: the status is all there is to see.
  wait_for "exit status 0"
  ;;
editor)
  start_calculator
  commit_discount_change
  send_key F3
  wait_exit 5
  expect_exit 0
  expect_discount_saved
  ;;
clicks)
  start_calculator
  # One past "Bonus/Malus-Tabel" (columns 9..25 of row 1): nothing opens.
  click 1 26
  send_key -l 7
  wait_for "[7       ]"
  pane_lacks "Trede   Korting" || fail "a click past the title opened the editor"
  click 1 25
  wait_for "Trede   Korting"
  send_key Escape
  wait_gone "Trede   Korting"
  send_key -l 1531
  send_key Tab 12 Enter
  wait_for "Netto jaarpremie . . . . . :  612.40"
  click 1 28
  wait_for "Vul het schadebedrag in"
  # On to the period, then the "[" of the net premium: the field, its text
  # offered; then its 4.
  send_key Tab
  cursor_at 3 41
  click 3 25
  cursor_at 3 26
  click 3 30
  cursor_at 3 30
  send_key -l 5
  send_key Tab
  wait_for "Netto jaarpremie . . [612.50  ] per [jaar ] Schadebedrag . [         ]"
  # A click on the period toggles it.
  click 3 43
  wait_for "Netto maandpremie. . [612.50  ] per [maand]"
  # The last cell of the years, "[13]": there, on the 3.
  click 6 65
  cursor_at 6 65
  send_key Escape
  wait_gone "Advies: claimen"
  send_key F3
  wait_exit 5
  expect_exit 0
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
