#!/bin/sh
# Every example of the manual pages typed at a shell as a person would type
# it, each ending with status 0: the pages as man renders them, each line of
# an example block in turn, in one folder and one home (so an example may
# use what an earlier one made). The calculator, started by an example, is
# left with F3 once it shows its title. The sample ladder's installed
# folder stands for the source's examples/ when the package is not
# installed.
# Usage: man_examples.sh BIN_DIR SOURCE_DIR MAN_DIR
set -u
bin=$(cd "$1" && pwd -P) source=$2 pages=$3
. "$(dirname "$0")/lib.sh"
command -v man >/dev/null 2>&1 || { echo "skipped: $E2E_NAME needs man, which is not installed"; exit 77; }
command -v python3 >/dev/null 2>&1 || { echo "skipped: $E2E_NAME needs python3, which is not installed"; exit 77; }

sample=/usr/share/domrek
[ -f "$sample/domrek.txt" ] || sample=$(cd "$source/examples" && pwd -P)

# The lines of the example blocks of a page: indented further than the
# section's text, between EXAMPLES and the next heading.
examples_of() {
  MANWIDTH=250 LC_ALL=C.UTF-8 man -l "$1" 2>/dev/null |
    sed -n '/^EXAMPLES/,/^[A-Z]/{/^              [^ ]/s/^ *//p}'
}

PATH="$bin:$PATH"
export PATH
start_shell 250 50
n=0
for page in "$pages"/domrek.1 "$pages"/domrek-tab.1 "$pages"/domrek.tab.5; do
  [ -f "$page" ] || fail "no page $page"
  examples_of "$page" >"$E2E_DIR/examples"
  while IFS= read -r line; do
    n=$((n + 1))
    typed=$(printf '%s' "$line" | sed "s|/usr/share/domrek|$sample|g")
    case " $typed" in
    *" domrek "* | *" domrek")
      # The calculator: its whole form, then F3; the shell gets the next
      # line only once the calculator has given the terminal back, or the
      # calculator would read it as keys.
      type_line "$typed"
      wait_for "Netto jaarpremie"
      pane_lacks "Geen bonus/malus-tabel" || fail "$(basename "$page"): \"$line\" found no ladder"
      send_key F3
      wait_gone "Netto jaarpremie"
      ;;
    *) type_line "$typed" ;;
    esac
    type_line "echo \"example $n status \$?\""
    wait_until "$(basename "$page"): \"$line\" did not finish" pane_matches "^example $n status [0-9]"
    pane_matches "^example $n status 0" || fail "$(basename "$page"): \"$line\" failed"
    type_line clear
  done <"$E2E_DIR/examples"
done
[ "$n" -ge 5 ] || fail "only $n examples found in the pages"
echo "manual page examples: $n ran"
