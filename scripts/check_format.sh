#!/usr/bin/env bash
# Fails when a C or C++ source of the project is not laid out as the root .clang-format says.
# Mend with: clang-format -i <file>...
#   scripts/check_format.sh <source root>
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.c' '*.h' '*.cpp' '*.cxx')
else
    mapfile -t files < <(find . \( -name 'build*' -o -name '.git' \) -prune -o \
        \( -name '*.c' -o -name '*.h' -o -name '*.cpp' -o -name '*.cxx' \) -type f -print)
fi
[ ${#files[@]} -gt 0 ] || { echo "no sources found under $1"; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} sources laid out as .clang-format says"
