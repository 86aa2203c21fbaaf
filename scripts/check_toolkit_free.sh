#!/usr/bin/env bash
# Fails when a toolkit-free library links FLTK, SDL or X11, or when one of its sources, or a
# project header they include (directly or through other project headers), includes a header of
# those. The link closure and the sources come from the file that CMake writes at configure time
# (cmake/LinkClosure.cmake).
#
#   scripts/check_toolkit_free.sh <link closure file> <source root> <target>...
set -euo pipefail
closure="$1"
root="$2"
shift 2
[ -s "$closure" ] || { echo "no link closure in $closure"; exit 1; }
linkpattern='fltk|sdl|x11|/libX[a-z0-9]*\.|xft|fontconfig'
includepattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](FL/|SDL|X11/)'
bad=0
for target in "$@"; do
    grep -q "^$target " "$closure" || { echo "$target: not in $closure"; bad=1; continue; }
    links=$(awk -v t="$target" '$1 == t && $2 == "links" {print $3}' "$closure" | grep -Ei "$linkpattern" || true)
    if [ -n "$links" ]; then
        echo "$target links a toolkit:"
        echo "$links" | sed 's/^/    /'
        bad=1
    fi
    # The sources and, transitively, the project headers they include.
    declare -A seen=()
    queue=()
    while read -r f; do
        [ -f "$f" ] && queue+=("$(readlink -f "$f")")
    done < <(awk -v t="$target" '$1 == t && $2 == "source" {print $3}' "$closure")
    while [ ${#queue[@]} -gt 0 ]; do
        f="${queue[0]}"
        queue=("${queue[@]:1}")
        [ -n "${seen[$f]:-}" ] && continue
        seen[$f]=1
        if grep -EHn "$includepattern" "$f"; then
            echo "    ($target includes a toolkit header through $f)"
            bad=1
        fi
        while read -r inc; do
            for cand in "$(dirname "$f")/$inc" "$root/$inc"; do
                if [ -f "$cand" ]; then
                    queue+=("$(readlink -f "$cand")")
                    break
                fi
            done
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
    done
    echo "$target: ${#seen[@]} files checked"
    unset seen
done
if [ "$bad" -ne 0 ]; then
    exit 1
fi
echo "no toolkit in: $*"
