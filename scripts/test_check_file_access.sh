#!/usr/bin/env bash
# The file-access check on a small tree of its own: a library source that opens a file by name
# fails it, the same code in platform/ and the same source going through the door pass.
#
#   scripts/test_check_file_access.sh <C++ compiler> <source root>
set -euo pipefail
compiler="$1"
root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compiles $work/src/$1 into an object laid out as the build lays it out, with its dependency file.
compile() {
    local source=$1 folder=${1%%/*}
    local object="$work/build/$folder/CMakeFiles/$folder.dir/${source#*/}.o"
    mkdir -p "${object%/*}"
    "$compiler" -c -MD -MF "$object.d" -o "$object" "$work/src/$source"
}
check() {
    bash "$root/scripts/check_file_access.sh" "$work/build" "$work/src" >"$work/out" 2>&1
}

mkdir -p "$work/src/library" "$work/src/platform"
cat >"$work/src/library/Planted.cxx" <<'EOF'
#include <fcntl.h>
int readstamp(const char *path) { return ::open(path, O_RDONLY); }
EOF
compile library/Planted.cxx
if check; then
    echo "a direct open in library/ passed the check:"
    cat "$work/out"
    exit 1
fi
grep -qx 'library/Planted.cxx calls open' "$work/out" || { echo "the check did not name the place:"; cat "$work/out"; exit 1; }

# The same call in the door's own folder is its business.
rm -rf "$work/build"
mv "$work/src/library/Planted.cxx" "$work/src/platform/Planted.cxx"
compile platform/Planted.cxx
check || { echo "the door's own open was refused:"; cat "$work/out"; exit 1; }

# Through the door the library's source passes.
rm -rf "$work/build"
cat >"$work/src/library/Planted.cxx" <<'EOF'
int pf_openrewrite(const char *path, unsigned mode);
int writestamp(const char *path) { return pf_openrewrite(path, 0600); }
EOF
compile library/Planted.cxx
check || { echo "an open through the door was refused:"; cat "$work/out"; exit 1; }
echo "the check fails a direct open outside platform/ and passes the door"
