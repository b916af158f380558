#!/bin/sh
# The programs in the language the locale names: under LANG=en_US.UTF-8 the
# calculator's main form, menu bar, help, projection and editor in English,
# each whole at 80 x 24; --lang nl brings the Dutch back; under LANG=C the
# texts as written; the tool answers in Dutch under nl_NL.UTF-8.
# Usage: language.sh DOMREK DOMREK-TAB LADDER
. "$(dirname "$0")/lib.sh"
domrek=$1 tab=$2 ladder=$3
rows=24

row() { pane | sed -n "$1p"; }
last_row_shows() { row "$rows" | grep -qF -- "$1"; }

start_program 80 "$rows" TERM=tmux-256color LANG=en_US.UTF-8 LC_MESSAGES= -- "$domrek" "$ladder"
wait_for "Gross yearly premium . . . . ["
pane_shows "Calculate  Bonus/Malus table  Advice" || fail "the menu bar is not in English"
wait_until "the status line is not in English: $(row $rows)" last_row_shows "Enter=Process  Esc=Cancel  F1=Help  F3=Quit"
send_key F1
wait_for "Press a key to continue"
send_key Escape
wait_gone "Press a key to continue"
send_key 1000 Tab 10 Enter c
wait_for "Total, interest corrected"
pane_shows "Year / Extra premium with   1 claim   2 claims  3 claims" || fail "the projection is not in English"
send_key Escape
wait_gone "Total, interest corrected"
send_key Enter a
wait_for "Advice: claim or pay it yourself"
send_key 612,40 Tab Tab Tab Tab 1700 Tab 250 Tab
wait_for "Claiming pays for a damage above"
pane_shows "Net yearly premium . [612.40  ] per [year ]" || fail "the advice view's form is not in English"
[ "$(pane | grep -c "═══")" -ge 2 ] || fail "the advice view is not whole at 80 x $rows"
wait_until "the advice view's keys are not in English: $(row $rows)" last_row_shows "Tab,Enter=Next field"
send_key Escape
wait_gone "Advice: claim or pay it yourself"
send_key Enter b
wait_for "Step    Discount  0 claims  1 claim"
wait_until "the editor's keys are not in English: $(row $rows)" last_row_shows "F3=Save  Esc=Cancel"
send_key Escape
wait_gone "Step    Discount"
send_key F3
expect_exit 0
pane_lacks "Bruto jaarpremie" || fail "a Dutch text on the English screen"

# Without a ladder: the notice in English.
start_program 80 "$rows" TERM=tmux-256color LANG=en_US.UTF-8 LC_MESSAGES= -- "$domrek"
wait_for "No bonus/malus ladder found:"
send_key Enter
wait_gone "No bonus/malus ladder found:"
send_key F3
expect_exit 0

# --lang overrides the locale.
printf '#!/bin/sh\nexec "%s" --lang nl\n' "$domrek" >"$E2E_DIR/in-dutch"
chmod +x "$E2E_DIR/in-dutch"
start_program 80 "$rows" TERM=tmux-256color LANG=en_US.UTF-8 LC_MESSAGES= -- "$E2E_DIR/in-dutch" "$ladder"
wait_for "Bruto jaarpremie . . . . . . ["
send_key F3
expect_exit 0

# The C locale: the screens as written.
start_program 80 "$rows" TERM=tmux-256color LANG=C LC_MESSAGES= -- "$domrek" "$ladder"
wait_for "Bruto jaarpremie . . . . . . ["
send_key F3
expect_exit 0

# The tool in Dutch under nl_NL.UTF-8, in English under C.
out=$(env LANG=nl_NL.UTF-8 LC_MESSAGES= "$tab" --help) || fail "domrek-tab --help failed under nl_NL"
printf '%s\n' "$out" | grep -q "^Gebruik: domrek-tab" || fail "domrek-tab does not speak Dutch under nl_NL: $out"
out=$(env LANG=C LC_MESSAGES= "$tab" --help) || fail "domrek-tab --help failed under C"
printf '%s\n' "$out" | grep -q "^Usage: domrek-tab" || fail "domrek-tab does not speak English under C: $out"
out=$(env LANG=nl_NL.UTF-8 LC_MESSAGES= "$tab" --lang en --help) || fail "domrek-tab --lang en failed"
printf '%s\n' "$out" | grep -q "^Usage: domrek-tab" || fail "--lang en does not override nl_NL: $out"
echo "language: ok"
