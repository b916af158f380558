#!/bin/sh
# Every environment variable the programs read (a getenv or an Env call in
# the source, the locale variables) has its entry in the ENVIRONMENT section
# of domrek(1), as a bold name where the page lists them.
# Usage: environment_doc.sh SOURCE_DIR
set -u
source=$1
names=$(cd "$source" && grep -rhoE '(getenv|Env)\("[A-Z_]+"\)|"(LC_[A-Z]+|LANG)"' \
  app core storage screen input widgets terminal tool | grep -oE '[A-Z_]{3,}' | sort -u)
[ -n "$names" ] || { echo "FAIL: environment_doc: no variable found in the source" >&2; exit 1; }
section=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH [A-Z]/p' "$source/man/domrek.1")
status=0
for name in $names; do
  printf '%s\n' "$section" | grep -qE "^\.(B|BR) (.*[ \"])?$name([ ,\"]|\$)" ||
    { echo "FAIL: environment_doc: $name is read but not in domrek(1)'s ENVIRONMENT" >&2; status=1; }
done
[ $status -eq 0 ] && echo "environment_doc: $(echo $names | wc -w) variables documented"
exit $status
