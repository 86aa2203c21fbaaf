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
localinclude='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
bad=0

# Sets canon to the absolute path $1 without "." and ".." steps (no process is started for it).
canonical() {
    local path=$1 part out=()
    [[ $path == /* ]] || path="$PWD/$path"
    local IFS=/
    for part in $path; do
        case $part in
        "" | .) ;;
        ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    canon="/${out[*]}"
}
for target in "$@"; do
    grep -q "^$target " "$closure" || { echo "$target: not in $closure"; bad=1; continue; }
    links=$(awk -v t="$target" '$1 == t && $2 == "links" {print $3}' "$closure" | grep -Ei "$linkpattern" || true)
    if [ -n "$links" ]; then
        echo "$target links a toolkit:"
        echo "$links" | sed 's/^/    /'
        bad=1
    fi
    # The sources and, transitively, the project headers they include. Read with the shell's own
    # commands: a process per file or include made the check take half a minute.
    declare -A seen=()
    queue=()
    while read -r f; do
        [ -f "$f" ] || continue
        canonical "$f"
        queue+=("$canon")
    done < <(awk -v t="$target" '$1 == t && $2 == "source" {print $3}' "$closure")
    next=0
    while [ $next -lt ${#queue[@]} ]; do
        f="${queue[$next]}"
        next=$((next + 1))
        [ -n "${seen[$f]:-}" ] && continue
        seen[$f]=1
        n=0
        while IFS= read -r line || [ -n "$line" ]; do
            n=$((n + 1))
            if [[ $line =~ $includepattern ]]; then
                echo "$f:$n:$line"
                echo "    ($target includes a toolkit header through $f)"
                bad=1
            fi
            [[ $line =~ $localinclude ]] || continue
            inc=${BASH_REMATCH[1]}
            for cand in "${f%/*}/$inc" "$root/$inc"; do
                if [ -f "$cand" ]; then
                    canonical "$cand"
                    queue+=("$canon")
                    break
                fi
            done
        done <"$f"
    done
    echo "$target: ${#seen[@]} files checked"
    unset seen
done
if [ "$bad" -ne 0 ]; then
    exit 1
fi
echo "no toolkit in: $*"
