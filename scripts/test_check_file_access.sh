#!/usr/bin/env bash
# The file-access check on small trees of its own: each way round the door planted in a library
# source fails it and is named; an allowed place making a call more than its allowance, however the
# call is made, fails; the same code in platform/ and sources going through the door pass; a build
# whose objects lead to no source of the tree (no dependency files, as a Ninja build leaves, or a
# wrong source root) fails as checking nothing.
#
# Each tree is compiled by one compiler call and checked by one run of the check, the trees side by
# side, so that the whole stays quick on a busy machine.
#
#   scripts/test_check_file_access.sh <C++ compiler> <source root>
set -euo pipefail
compiler="$1"
root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Puts $3 into tree $1 as its source $2 (the names' last parts differ within a tree).
put() {
    mkdir -p "$(dirname "$work/$1/src/$2")"
    printf '%b\n' "$3" >"$work/$1/src/$2"
}
# Compiles every source of tree $1 by one compiler call into objects laid out as the build lays
# them out, with their dependency files unless $2 is "nodeps", and optimised with line tables as
# the build makes them when it is "optimised".
compiletree() {
    local tree=$work/$1 source name folder object
    local -a sources=() flags=(-MD)
    mkdir -p "$tree/objects" "$tree/build"
    mapfile -t sources < <(cd "$tree/src" && find . -name '*.cxx' | sed 's|^\./||' | sort)
    [ "${2:-}" != nodeps ] || flags=()
    [ "${2:-}" != optimised ] || flags+=(-O2 -g)
    (cd "$tree/objects" && "$compiler" -c "${flags[@]}" "${sources[@]/#/$tree/src/}") >"$tree/compiler.out" 2>&1 ||
        { echo "FAIL: the tree $1 did not compile:"; cat "$tree/compiler.out"; return 1; }
    for source in "${sources[@]}"; do
        name=$(basename "$source" .cxx)
        folder=${source%%/*}
        object="$tree/build/$folder/CMakeFiles/$folder.dir/${source#*/}.o"
        mkdir -p "${object%/*}"
        mv "$tree/objects/$name.o" "$object"
        [ ! -f "$tree/objects/$name.d" ] || mv "$tree/objects/$name.d" "$object.d"
    done
}
# Compiles tree $1 and runs the check on it (with the source root $3 when given, else its own),
# keeping what the check said and whether it passed.
checktree() {
    compiletree "$1" "${2:-}" || { echo 2 >"$work/$1.rc"; return; }
    local rc=0
    bash "$root/scripts/check_file_access.sh" "$work/$1/build" "${3:-$work/$1/src}" >"$work/$1.out" 2>&1 || rc=$?
    echo "$rc" >"$work/$1.rc"
}

failed=0
# Tree $1 must have passed the check.
passed() {
    [ "$(cat "$work/$1.rc")" = 0 ] || { echo "FAIL: $2 was refused:"; cat "$work/$1.out"; failed=1; }
}
# Tree $1 must have failed the check and named each of the following lines.
refused() {
    local tree=$1 line missed=0
    shift
    if [ "$(cat "$work/$tree.rc")" != 1 ]; then
        echo "FAIL: the tree $tree passed the check:"
        cat "$work/$tree.out"
        failed=1
        return
    fi
    for line; do
        grep -qF -- "$line" "$work/$tree.out" || { echo "FAIL: the check did not say \"$line\""; missed=1; }
    done
    [ "$missed" -eq 0 ] || { cat "$work/$tree.out"; failed=1; }
}

# Each road round the door, planted in a library source of its own. Toolkit and library calls are
# declared here as their headers declare them, so the tree needs none of those headers.
put roads library/Plain.cxx 'int plain() { return 0; }'
expected=()
n=0
while IFS='|' read -r calls code; do
    [ -n "$calls" ] || continue
    n=$((n + 1))
    put roads "library/Planted$n.cxx" "$code"
    expected+=("library/Planted$n.cxx calls $calls")
done <<'EOF'
open|#include <fcntl.h>\nint f(const char *p) { return ::open(p, O_RDONLY); }
mkdir|#include <sys/stat.h>\nint f(const char *p) { return ::mkdir(p, 0700); }
mkdirat|#include <fcntl.h>\n#include <sys/stat.h>\nint f(const char *p) { return ::mkdirat(AT_FDCWD, p, 0700); }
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
curl_formadd with CURLFORM_FILE|extern "C" int curl_formadd(void **, void **, ...);\nenum { CURLFORM_COPYNAME = 1, CURLFORM_FILE = 10, CURLFORM_END = 17 };\nint f(void **a, void **b, const char *p) { return curl_formadd(a, b, CURLFORM_COPYNAME, "f", CURLFORM_FILE, p, CURLFORM_END); }
curl_mime_filedata|extern "C" int curl_mime_filedata(void *, const char *);\nint f(void *part, const char *p) { return curl_mime_filedata(part, p); }
Fl_Preferences::Fl_Preferences(char const*, char const*, char const*)|class Fl_Preferences { public: Fl_Preferences(const char *, const char *, const char *); };\nvoid f(const char *p) { Fl_Preferences prefs(p, "v", "a"); }
Fl_Preferences::Fl_Preferences(Fl_Preferences::Root, char const*, char const*)|class Fl_Preferences { public: enum Root { SYSTEM, USER }; Fl_Preferences(Root, const char *, const char *); };\nvoid f(const char *p) { Fl_Preferences prefs(Fl_Preferences::USER, p, "a"); }
mpg123_open|extern "C" int mpg123_open(void *, const char *);\nint f(void *h, const char *p) { return mpg123_open(h, p); }
dlopen|#include <dlfcn.h>\nvoid *f(const char *p) { return dlopen(p, RTLD_NOW); }
fl_open_uri(|int fl_open_uri(const char *, char * = 0, int = 0);\nint f(const char *p) { return fl_open_uri(p); }
EOF
# The file-system library's roads, in one source (its header takes the compiler a while).
files='#include <filesystem>'
n=0
while IFS='|' read -r calls code; do
    [ -n "$calls" ] || continue
    n=$((n + 1))
    files+="\\n${code/int f(/int f$n(}"
    expected+=("library/Files.cxx calls $calls")
done <<'EOF'
std::filesystem::__cxx11::directory_iterator::directory_iterator(|int f(const char *p) { int n = 0; for (auto &e : std::filesystem::directory_iterator(p)) n += !e.path().empty(); return n; }
std::filesystem::__cxx11::recursive_directory_iterator::recursive_directory_iterator(|int f(const char *p) { int n = 0; for (auto &e : std::filesystem::recursive_directory_iterator(p)) n += !e.path().empty(); return n; }
std::filesystem::create_directory(|int f(const char *p) { return std::filesystem::create_directory(p); }
std::filesystem::create_directories(|int f(const char *p) { return std::filesystem::create_directories(p); }
EOF
put roads library/Files.cxx "$files"
# A file option of libcurl given in an inline function of a header of the tree, which the source
# only calls.
put roads library/Cookies.h 'extern "C" int curl_easy_setopt(void *, int, ...);\nenum { CURLOPT_COOKIEJAR = 10082 };\ninline int keepcookies(void *c, const char *p) { return curl_easy_setopt(c, CURLOPT_COOKIEJAR, p); }'
put roads library/Cookies.cxx '#include "Cookies.h"\nint f(void *c, const char *p) { return keepcookies(c, p); }'
expected+=("library/Cookies.cxx calls curl_easy_setopt with CURLOPT_COOKIEJAR")
# The allowances are for one use each: the picture reader given a name is refused where only its
# memory reader is allowed, and the restart helper, which ships with the program, is checked too.
put roads ui/WindowHelpers.cxx 'class Fl_PNG_Image { public: Fl_PNG_Image(const char *); };\nvoid f(const char *p) { Fl_PNG_Image i(p); }'
expected+=("ui/WindowHelpers.cxx calls Fl_PNG_Image::Fl_PNG_Image(char const*)")
put roads tools/restarthelper.cxx '#include <fcntl.h>\nint f(const char *p) { return ::open(p, O_RDONLY); }'
expected+=("tools/restarthelper.cxx calls open")

# An allowance is for the calls its place makes, compiled as the build compiles: the help viewer's
# one reading passes, with a comment that spells another call, and made in a function the compiler
# copies into each of its two callers; a second reading fails, whether the code spells it, calls
# the function through a pointer to it, or hides it in a macro.
helpview='#include "Viewer.h"'
for tree in help helptwo helppointer helpmacro; do
    put $tree QZ/Viewer.h 'class Fl_Help_View { public: int load(const char *); };'
done
put help QZ/qzhelp.cxx "$helpview"'\n// a second v.load(q) here would be refused\nstatic int show(Fl_Help_View &v, const char *p) { return v.load(p); }\nint f(Fl_Help_View &v, const char *p) { return show(v, p); }\nint g(Fl_Help_View &v, const char *p) { return show(v, p) + 1; }'
put helptwo QZ/qzhelp.cxx "$helpview"'\nint f(Fl_Help_View &v, const char *p, const char *q) { return v.load(p) + v.load(q); }'
put helppointer QZ/qzhelp.cxx "$helpview"'\nint f(Fl_Help_View *v, const char *p, const char *q)\n{\n    int n = v->load(p);\n    int (Fl_Help_View::*ld)(const char *) = &Fl_Help_View::load;\n    return n + (v->*ld)(q);\n}'
put helpmacro QZ/qzhelp.cxx "$helpview"'\n#define READ(v, p) v.load(p)\nint f(Fl_Help_View &v, const char *p, const char *q)\n{\n    int n = READ(v, p);\n    return n + READ(v, q);\n}'

# libcurl given no file by name, the door's own folder, and sources going through the door pass.
put door library/Plain.cxx 'int plain() { return 0; }'
put door library/Link.cxx 'extern "C" int curl_easy_setopt(void *, int, ...);\nenum { CURLOPT_URL = 10002 };\nint f(void *c, const char *u) { return curl_easy_setopt(c, CURLOPT_URL, u); }'
put door library/Form.cxx 'extern "C" int curl_formadd(void **, void **, ...);\nenum { CURLFORM_COPYNAME = 1, CURLFORM_COPYCONTENTS = 4, CURLFORM_FILENAME = 16, CURLFORM_END = 17 };\nint f(void **a, void **b, const char *t) { return curl_formadd(a, b, CURLFORM_COPYNAME, "f", CURLFORM_COPYCONTENTS, t, CURLFORM_FILENAME, "f.txt", CURLFORM_END); }'
put door platform/Planted.cxx '#include <fcntl.h>\n#include <sys/stat.h>\nint f(const char *p) { return ::mkdir(p, 0700) + ::open(p, O_RDONLY); }'
put door library/Door.cxx 'int pf_openrewrite(const char *path, unsigned mode);\nint f(const char *p) { return pf_openrewrite(p, 0600); }'
# Nothing traced: objects without dependency files, and a source root the objects do not lead to.
put nodeps library/Plain.cxx 'int f() { return 0; }'
cp -r "$work/door" "$work/elsewhere"

checktree roads &
checktree help optimised &
checktree helptwo optimised &
checktree helppointer optimised &
checktree helpmacro optimised &
checktree door &
checktree nodeps nodeps &
checktree elsewhere '' "$work/nowhere" &
wait

refused roads "${expected[@]}"
passed help "the help viewer's one reading"
refused helptwo 'QZ/qzhelp.cxx calls Fl_Help_View::load(char const*) 2 times in its code and 1 in its object where 1 are allowed'
refused helppointer 'QZ/qzhelp.cxx calls Fl_Help_View::load(char const*) 2 times in its code and 2 in its object where 1 are allowed'
refused helpmacro 'QZ/qzhelp.cxx calls Fl_Help_View::load(char const*) 1 times in its code and 2 in its object where 1 are allowed'
passed door "libcurl given a link or a form without files, the door's own calls, or a call of the door"
refused elsewhere 'nothing traced'
refused nodeps 'nothing traced'

[ "$failed" -eq 0 ] || exit 1
echo "the check fails each road round the door and a build it cannot trace, and passes the door"
