#!/bin/sh
# The layers include one way: app -> widgets -> input -> screen, app ->
# storage -> core, tool -> storage -> core, terminal -> input, screen, core;
# core/ includes nothing of the project; only the calculator's entry point in
# app/ reaches terminal/, and only terminal/ includes curses. The build
# already refuses an upward include by its include roots and an upward call
# by linking each layer whole on its own, with every inline function of its
# headers emitted (build/layer_links/); this also catches a "../" path that
# would get round the roots, and a curses header outside terminal/.
# The views set no cell of the process-wide ladder: app/ hands an edited
# copy back whole, and does not include the per-cell setters.
# With the build folder, also: the ladder tool holds no function of the
# screen side (widgets, input, screen, terminal).
# Usage: tests/layers.sh SOURCE_DIR [BUILD_DIR]
set -u
build=${2:-}
cd "${1:?source folder}" || exit 2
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
    check core core
    check storage storage core
    check app app widgets input screen storage core
    check tool tool storage core
    check terminal terminal input screen core
    grep -ln '#[[:space:]]*include[[:space:]]*<\(n\)\?curses\|#[[:space:]]*include[[:space:]]*<term\.h>' \
        app/* tool/* storage/* core/* widgets/* input/* screen/* 2>/dev/null | sed 's/$/: includes curses/'
    grep -ln '#[[:space:]]*include[[:space:]]*"storage/ladder_cells\.h"' app/* 2>/dev/null |
        sed 's/$/: sets cells of the ladder (hand an edited copy back with commitLadder)/'
} )
if [ -n "$build" ] && command -v nm >/dev/null 2>&1; then
    screenSide=$(for lib in widgets input screen terminal; do
        nm --defined-only -g -C "$build/libdomrek_$lib.a" 2>/dev/null | awk '$2 == "T" { $1 = ""; $2 = ""; print }'
    done | sort -u)
    inTool=$(nm --defined-only -C "$build/domrek-tab" | awk '{ $1 = ""; $2 = ""; print }' | sort -u)
    both=$(printf '%s\n' "$screenSide" | comm -12 - "$(printf '%s\n' "$inTool" >"$build/tool_symbols.txt"; echo "$build/tool_symbols.txt")")
    [ -n "$both" ] && out="$out$(printf '\ndomrek-tab holds screen-side code: %s' "$both")"
fi
if [ -n "$out" ]; then
    printf '%s\n' "$out" >&2
    echo "layers: includes that run against the layers" >&2
    exit 1
fi
echo "layers: every include runs down the layers"
