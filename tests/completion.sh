#!/bin/bash
# The bash completion of both programs, run as bash runs it on Tab: every
# command and option the programs' own --help names is offered (so a new one
# is not forgotten), files where a command takes one, "-" among them, and
# nothing where a number is asked for.
# Usage: completion.sh SOURCE_DIR BIN_DIR
set -u
source_dir=$1 bin=$2
. "$source_dir/completion/domrek"
. "$source_dir/completion/domrek-tab"
status=0
fail() { echo "FAIL: completion: $*" >&2; status=1; }

# complete_line WORDS...: what Tab offers after WORDS (the last one being
# the word under the cursor, "" for a new word), sorted, on one line.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  case $1 in
  domrek) _domrek 2>/dev/null ;;
  domrek-tab) _domrek_tab 2>/dev/null ;;
  esac
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

# The options a --help text names, sorted, on one line.
options_of() { grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

commands=$("$bin/domrek-tab" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | sort -u)
[ -n "$commands" ] || fail "domrek-tab --help lists no commands"
want=$(printf '%s\n' $commands --help --version | sort | tr '\n' ' ' | sed 's/ $//')
got=$(complete_line domrek-tab "")
[ "$got" = "$want" ] || fail "domrek-tab offers \"$got\", its help names \"$want\""
for c in $commands; do
  want=$("$bin/domrek-tab" "$c" --help | options_of)
  got=$(complete_line domrek-tab "$c" --)
  [ "$got" = "$want" ] || fail "domrek-tab $c offers \"$got\", its help names \"$want\""
done
want=$("$bin/domrek" --help | sed -n '/^  -/p' | options_of)
got=$(complete_line domrek --)
[ "$got" = "$want" ] || fail "domrek offers \"$got\", its help names \"$want\""

scratch=$(mktemp -d "${TMPDIR:-/tmp}/domrek-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch a.tab b.txt
# Where a file goes, the files and "-"; where a number goes, nothing.
while IFS='|' read -r words expected; do
  # shellcheck disable=SC2086 # the words are meant to split
  got=$(complete_line $words "")
  [ "$got" = "$expected" ] || fail "\"$words\" offers \"$got\", expected \"$expected\""
done <<'CASES'
domrek-tab show|- a.tab b.txt
domrek-tab show a.tab|
domrek-tab make|- a.tab b.txt
domrek-tab make b.txt|- a.tab b.txt
domrek-tab make b.txt a.tab|
domrek-tab check|- a.tab b.txt
domrek-tab project|
domrek-tab project 1000 12 10|- a.tab b.txt
domrek-tab project 1000 12 10 --json|- a.tab b.txt
domrek-tab advise 1000 12 10|
domrek-tab advise 1000 12 --own-risk 250 10 1700|- a.tab b.txt
domrek-tab advise 1000 12 10 1700 --years|
domrek-tab advise 1000 12 10 1700 --claimed|0 1 2
domrek|a.tab b.txt
domrek-tab frob|
CASES
got=$(complete_line domrek-tab show a)
[ "$got" = "a.tab" ] || fail "\"domrek-tab show a\" offers \"$got\""
got=$(complete_line domrek-tab pro)
[ "$got" = "project" ] || fail "\"domrek-tab pro\" offers \"$got\""
[ $status -eq 0 ] && echo "completion: ok"
exit $status
