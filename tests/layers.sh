#!/bin/sh
# The layers include one way: app -> widgets -> input -> screen, terminal ->
# input, screen; only the programs' entry points in app/ reach terminal/, and
# only terminal/ includes curses. The build already refuses an upward include
# by its include roots; this also catches a "../" path that would get round
# them, and a curses header outside terminal/.
# Usage: tests/layers.sh SOURCE_DIR
set -u
cd "${1:?source folder}" || exit 2
bad=0
check() {  # folder, the folders it may include from
    folder=$1; shift
    for f in "$folder"/*.cpp "$folder"/*.h; do
        [ -e "$f" ] || continue
        grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f" | while IFS= read -r line; do
            path=$(printf '%s\n' "$line" | sed 's/.*include[[:space:]]*"\([^"]*\)".*/\1/')
            top=${path%%/*}
            ok=no
            for allowed in "$@"; do [ "$top" = "$allowed" ] && ok=yes; done
            case "$f" in app/*_main.cpp) [ "$top" = terminal ] && ok=yes ;; esac
            case "$path" in *..*) ok=no ;; esac
            [ $ok = yes ] || echo "$f: includes \"$path\""
        done
    done
}
out=$( {
    check screen screen
    check input input screen
    check widgets widgets input screen
    check app app widgets input screen
    check terminal terminal input screen
    grep -ln '#[[:space:]]*include[[:space:]]*<\(n\)\?curses\|#[[:space:]]*include[[:space:]]*<term\.h>' \
        app/* widgets/* input/* screen/* 2>/dev/null | sed 's/$/: includes curses/'
} )
if [ -n "$out" ]; then
    printf '%s\n' "$out" >&2
    echo "layers: includes that run against the layers" >&2
    exit 1
fi
echo "layers: every include runs down the layers"
