#!/usr/bin/env bash
# The file-access check on a small tree of its own: each way round the door planted in a library
# source fails it and is named; the same code in platform/ and a source going through the door
# pass; a build whose objects lead to no source of the tree (no dependency files, as a Ninja build
# leaves, or a wrong source root) fails as checking nothing.
#
#   scripts/test_check_file_access.sh <C++ compiler> <source root>
set -euo pipefail
compiler="$1"
root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Compiles $work/src/$1 into an object laid out as the build lays it out, with its dependency file
# unless $2 is "nodeps".
compile() {
    local source=$1 folder=${1%%/*}
    local object="$work/build/$folder/CMakeFiles/$folder.dir/${source#*/}.o"
    mkdir -p "${object%/*}"
    if [ "${2:-}" = nodeps ]; then
        "$compiler" -c -o "$object" "$work/src/$source"
    else
        "$compiler" -c -MD -MF "$object.d" -o "$object" "$work/src/$source"
    fi
}
check() {
    bash "$root/scripts/check_file_access.sh" "$work/build" "${1:-$work/src}" >"$work/out" 2>&1
}
# A fresh tree holding a harmless library source and $2 as the source $1.
plant() {
    rm -rf "$work/build" "$work/src"
    mkdir -p "$work/src/library"
    echo 'int plain() { return 0; }' >"$work/src/library/Plain.cxx"
    compile library/Plain.cxx
    mkdir -p "$(dirname "$work/src/$1")"
    printf '%s\n' "$2" >"$work/src/$1"
    compile "$1"
}
failed=0
# The check must fail on $2 planted as $1 and name "$1 calls $3".
mustfail() {
    plant "$1" "$2"
    if check; then
        echo "FAIL: $3 in $1 passed the check:"
        cat "$work/out"
        failed=1
    elif ! grep -qF "$1 calls $3" "$work/out"; then
        echo "FAIL: the check did not name $3 in $1:"
        cat "$work/out"
        failed=1
    fi
}
# The check must pass $2 planted as $1.
mustpass() {
    plant "$1" "$2"
    check || {
        echo "FAIL: $3 was refused:"
        cat "$work/out"
        failed=1
    }
}

# Each road round the door, planted in a library source. Toolkit and library calls are declared
# here as their headers declare them, so the tree needs none of those headers.
while IFS='|' read -r calls code; do
    [ -n "$calls" ] || continue
    mustfail library/Planted.cxx "$(printf '%b' "$code")" "$calls"
done <<'EOF'
open|#include <fcntl.h>\nint f(const char *p) { return ::open(p, O_RDONLY); }
opendir|#include <dirent.h>\nvoid *f(const char *p) { return ::opendir(p); }
popen|#include <cstdio>\nvoid *f(const char *p) { return ::popen(p, "r"); }
system|#include <cstdlib>\nint f(const char *p) { return std::system(p); }
execv|#include <unistd.h>\nint f(char *const *a) { return ::execv(a[0], a); }
Mix_LoadWAV|extern "C" void *Mix_LoadWAV(const char *);\nvoid *f(const char *p) { return Mix_LoadWAV(p); }
Fl_Help_View::load(char const*)|class Fl_Help_View { public: int load(const char *); };\nint f(Fl_Help_View &v, const char *p) { return v.load(p); }
Fl_Help_Dialog::load(char const*)|class Fl_Help_Dialog { public: void load(const char *); };\nvoid f(Fl_Help_Dialog &v, const char *p) { v.load(p); }
Fl_File_Chooser::Fl_File_Chooser(|class Fl_File_Chooser { public: Fl_File_Chooser(const char *, const char *, int, const char *); };\nvoid f(const char *p) { Fl_File_Chooser c(p, "*", 0, "t"); }
fl_file_chooser(|char *fl_file_chooser(const char *, const char *, const char *, int);\nchar *f(const char *p) { return fl_file_chooser("t", "*", p, 0); }
fl_filename_list(|struct dirent;\nint fl_filename_list(const char *, dirent ***, int (*)(dirent **, dirent **));\nint f(const char *p, dirent ***l) { return fl_filename_list(p, l, nullptr); }
fl_fopen(|#include <cstdio>\nFILE *fl_fopen(const char *, const char *);\nFILE *f(const char *p) { return fl_fopen(p, "rb"); }
curl_easy_setopt with CURLOPT_CAINFO|extern "C" int curl_easy_setopt(void *, int, ...);\nenum { CURLOPT_CAINFO = 10065 };\nint f(void *c, const char *p) { return curl_easy_setopt(c, CURLOPT_CAINFO, p); }
std::filesystem::__cxx11::directory_iterator::directory_iterator(|#include <filesystem>\nint f(const char *p) { int n = 0; for (auto &e : std::filesystem::directory_iterator(p)) n += !e.path().empty(); return n; }
std::filesystem::__cxx11::recursive_directory_iterator::recursive_directory_iterator(|#include <filesystem>\nint f(const char *p) { int n = 0; for (auto &e : std::filesystem::recursive_directory_iterator(p)) n += !e.path().empty(); return n; }
std::filesystem::create_directories(|#include <filesystem>\nbool f(const char *p) { return std::filesystem::create_directories(p); }
Fl_Preferences::Fl_Preferences(char const*, char const*, char const*)|class Fl_Preferences { public: Fl_Preferences(const char *, const char *, const char *); };\nvoid f(const char *p) { Fl_Preferences prefs(p, "v", "a"); }
Fl_Preferences::Fl_Preferences(Fl_Preferences::Root, char const*, char const*)|class Fl_Preferences { public: enum Root { SYSTEM, USER }; Fl_Preferences(Root, const char *, const char *); };\nvoid f(const char *p) { Fl_Preferences prefs(Fl_Preferences::USER, p, "a"); }
mpg123_open|extern "C" int mpg123_open(void *, const char *);\nint f(void *h, const char *p) { return mpg123_open(h, p); }
dlopen|#include <dlfcn.h>\nvoid *f(const char *p) { return dlopen(p, RTLD_NOW); }
fl_open_uri(|int fl_open_uri(const char *, char * = 0, int = 0);\nint f(const char *p) { return fl_open_uri(p); }
EOF

# A file option of libcurl given in an inline function of a header of the tree, which the source
# only calls.
plant library/Planted.cxx 'int f() { return 0; }'
printf '%s\n' 'extern "C" int curl_easy_setopt(void *, int, ...);' 'enum { CURLOPT_COOKIEJAR = 10082 };' \
    'inline int keepcookies(void *c, const char *p) { return curl_easy_setopt(c, CURLOPT_COOKIEJAR, p); }' \
    >"$work/src/library/Cookies.h"
printf '%s\n' '#include "Cookies.h"' 'int f(void *c, const char *p) { return keepcookies(c, p); }' \
    >"$work/src/library/Planted.cxx"
compile library/Planted.cxx
if check; then
    echo "FAIL: a file option of libcurl in a header passed the check:"
    cat "$work/out"
    failed=1
elif ! grep -qF "library/Planted.cxx calls curl_easy_setopt with CURLOPT_COOKIEJAR" "$work/out"; then
    echo "FAIL: the check did not name the file option of libcurl in a header:"
    cat "$work/out"
    failed=1
fi

# An allowance is for the calls its place holds: the help viewer's one reading passes, a second
# reading in the same function fails.
planthelp() {
    plant QZ/qzhelp.cxx 'int f() { return 0; }'
    printf '%s\n' 'class Fl_Help_View { public: int load(const char *); };' >"$work/src/QZ/Viewer.h"
    printf '%s\n' '#include "Viewer.h"' "$1" >"$work/src/QZ/qzhelp.cxx"
    compile QZ/qzhelp.cxx
}
planthelp 'int f(Fl_Help_View &v, const char *p) { return v.load(p); }'
check || { echo "FAIL: the help viewer's one reading was refused:"; cat "$work/out"; failed=1; }
planthelp 'int f(Fl_Help_View &v, const char *p, const char *q) { return v.load(p) + v.load(q); }'
if check || ! grep -qF 'QZ/qzhelp.cxx calls Fl_Help_View::load(char const*) 2 times where 1 are allowed' "$work/out"; then
    echo "FAIL: a second reading of the help viewer was not named:"
    cat "$work/out"
    failed=1
fi

# The allowances are for one use each: the picture reader given a name is refused where only its
# memory reader is allowed, and the restart helper, which ships with the program, is checked too.
mustfail ui/WindowHelpers.cxx "$(printf '%b' 'class Fl_PNG_Image { public: Fl_PNG_Image(const char *); };\nvoid f(const char *p) { Fl_PNG_Image i(p); }')" 'Fl_PNG_Image::Fl_PNG_Image(char const*)'
mustfail tools/restarthelper.cxx "$(printf '%b' '#include <fcntl.h>\nint f(const char *p) { return ::open(p, O_RDONLY); }')" open

# libcurl given no file by name, the door's own folder, and a source going through the door pass.
mustpass library/Planted.cxx "$(printf '%b' 'extern "C" int curl_easy_setopt(void *, int, ...);\nenum { CURLOPT_URL = 10002 };\nint f(void *c, const char *u) { return curl_easy_setopt(c, CURLOPT_URL, u); }')" 'libcurl given a link'
mustpass platform/Planted.cxx "$(printf '%b' '#include <fcntl.h>\nint f(const char *p) { return ::open(p, O_RDONLY); }')" "the door's own open"
mustpass library/Planted.cxx "$(printf '%b' 'int pf_openrewrite(const char *path, unsigned mode);\nint f(const char *p) { return pf_openrewrite(p, 0600); }')" 'an open through the door'

# Nothing traced: objects without dependency files, and a source root the objects do not lead to.
plant library/Planted.cxx 'int f() { return 0; }'
if check "$work/elsewhere"; then
    echo "FAIL: a wrong source root passed:"
    cat "$work/out"
    failed=1
fi
grep -q '^nothing traced' "$work/out" || { echo "FAIL: a wrong source root was not told:"; cat "$work/out"; failed=1; }
rm -rf "$work/build"
compile library/Planted.cxx nodeps
if check; then
    echo "FAIL: a build without dependency files passed:"
    cat "$work/out"
    failed=1
fi
grep -q '^nothing traced' "$work/out" || { echo "FAIL: a build without dependency files was not told:"; cat "$work/out"; failed=1; }

[ "$failed" -eq 0 ] || exit 1
echo "the check fails each road round the door and a build it cannot trace, and passes the door"
