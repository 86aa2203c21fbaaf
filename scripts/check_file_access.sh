#!/usr/bin/env bash
# Fails when code outside platform/ opens, renames or removes a file by its name itself instead of
# through the one way in of platform/FileAccess.h (and platform/AtomicFile.h for whole-file
# writes), which refuses pipes, devices, sockets, folders and link chains without waiting on them.
#
# What an object file calls is what counts, so every road is seen whatever the source spells
# (std::fopen, ::open, a macro, an inline helper of a header): the compiled objects of the build
# are asked for the system calls, C library, C++ library and toolkit functions they use, and
# each object is traced back to its source by the compiler's dependency file beside it.
#
#   scripts/check_file_access.sh <build dir> <source root>
set -euo pipefail
build=$(realpath "$1")
root=$(realpath "$2")

# Functions that open, rename or remove a file given by its name (as the linker names them).
calls='^(open|open64|__open_2|__open64_2|openat|openat64|__openat_2|__openat64_2|creat|creat64'
calls+='|fopen|fopen64|freopen|freopen64|tmpfile|tmpfile64|mkstemp|mkstemp64|mkostemp|mkostemp64'
calls+='|mkstemps|mkstemps64|mkostemps|mkostemps64|mkdtemp'
calls+='|rename|renameat|renameat2|unlink|unlinkat|remove|rmdir|truncate|truncate64'
calls+='|link|linkat|symlink|symlinkat|mkfifo|mkfifoat|mknod|mknodat'
calls+='|fl_fopen|fl_open|fl_unlink|fl_rename|fl_rmdir|gzopen|gzopen64|SDL_RWFromFile|Mix_LoadMUS)$'
# The same in the C++ library and the toolkit: file streams, the file-system library, and the
# picture readers that take a file name.
calls+='|^std::basic_(i|o)?fstream<|^std::basic_filebuf<.*>::open\('
calls+='|^std::filesystem::(__cxx11::)?(remove|remove_all|rename|copy|copy_file|copy_symlink'
calls+='|create_hard_link|create_symlink|create_directory_symlink|resize_file)\('
calls+='|^Fl_(PNG|JPEG|BMP|GIF|XPM|XBM|PNM|SVG)_Image::Fl_(PNG|JPEG|BMP|GIF|XPM|XBM|PNM|SVG)_Image\(char const\*\)$'
calls+='|^Fl_Shared_Image::get\(char const\*'

# Folders whose code may use those calls, and why.
allowedfolders=(
    'platform/*' 'the one way in to files itself, and the other system services'
    '*/tests/*' 'tests make and look at the pipes, devices and files they check, outside the program'
    'tests/*' 'tests that start the built program prepare and inspect its files from outside'
    'testsupport/*' 'the helpers of the tests'
    'fuzz/*' 'the fuzz targets write their scratch files; no part of the program'
    'bench/*' 'the benchmarks make and measure files of their own; no part of the program'
    'tools/*' 'programs of the build that make the resource pack, pictures and the help check'
    'example/*' 'the program of the build that makes the example library'
)
# Places in the program that may make one of those calls, the calls, and why.
allowed=(
    'files/Archive.cxx' '^(openat|unlinkat)$'
    'a restore makes each media file new (O_CREAT | O_EXCL | O_NOFOLLOW) inside folders it opened itself, opens nothing else without O_NONBLOCK, and takes back only what it made'
    'richtext/PictureFile.cxx' '^Fl_(PNG|BMP|GIF)_Image::'
    'the picture readers get the name of a regular file the door has opened (/proc/self/fd/N), never the path itself'
    'ui/WindowHelpers.cxx' '^Fl_PNG_Image::'
    'a picture of no size is made from the empty name, which opens nothing'
)

# Whether code of source may make any of the calls.
infreefolder() {
    local i
    for ((i = 0; i < ${#allowedfolders[@]}; i += 2)); do
        # shellcheck disable=SC2053
        [[ $1 == ${allowedfolders[i]} ]] && return 0
    done
    return 1
}

# Whether source may call symbol.
isallowed() {
    local source=$1 symbol=$2 i
    infreefolder "$source" && return 0
    for ((i = 0; i < ${#allowed[@]}; i += 3)); do
        [[ $source == "${allowed[i]}" && $symbol =~ ${allowed[i + 1]} ]] && return 0
    done
    return 1
}

# Each object with its source: the first thing the object depends on, named in its dependency file
# from the target's build folder.
found=0
named=()
while IFS= read -r -d '' object; do
    found=$((found + 1))
    depfile="$object.d"
    [ -f "$depfile" ] || continue
    l1='' l2=''
    { read -r l1 && read -r l2; } <"$depfile" || true
    read -r -a words <<<"$l1 $l2"
    source=${words[1]:-}
    [ "$source" = "\\" ] && source=${words[2]:-}
    [ -n "$source" ] || continue
    [[ $source == /* ]] || source="${object%%/CMakeFiles/*}/$source"
    named+=("$object" "$source")
done < <(find "$build" -path '*/CMakeFiles/*' -name '*.o' -print0)
declare -A sourceof=()
objects=()
if [ ${#named[@]} -gt 0 ]; then
    # The sources' own names, all at once.
    mapfile -t canon < <(for ((i = 1; i < ${#named[@]}; i += 2)); do printf '%s\0' "${named[i]}"; done |
        xargs -0 realpath -m --)
    for ((i = 0; i < ${#named[@]}; i += 2)); do
        object=${named[i]}
        source=${canon[i / 2]}
        # An object of a source that is gone is left over from an earlier build.
        [ -f "$source" ] || continue
        [[ $source == "$root"/* ]] || continue
        source=${source#"$root"/}
        infreefolder "$source" && continue
        sourceof[$object]=$source
        objects+=("$object")
    done
fi
[ "$found" -gt 0 ] || { echo "no objects in $build"; exit 1; }

bad=0
declare -A told=()
while IFS=$'\t' read -r object symbol; do
    source=${sourceof[$object]:-}
    [ -n "$source" ] || continue
    isallowed "$source" "$symbol" && continue
    key="$source $symbol"
    [ -n "${told[$key]:-}" ] && continue
    told[$key]=1
    echo "$source calls $symbol"
    bad=1
done < <([ ${#objects[@]} -eq 0 ] || printf '%s\0' "${objects[@]}" | xargs -0 nm -A -u -C 2>/dev/null |
    sed -n 's/^\([^:]*\):[[:space:]]*U \(.*\)$/\1\t\2/p' | calls="$calls" awk -F '\t' '$2 ~ ENVIRON["calls"]')

if [ "$bad" -ne 0 ]; then
    echo
    echo "Files are opened, renamed and removed by name only through platform/FileAccess.h and"
    echo "platform/AtomicFile.h; a place that must do otherwise goes into the list in $0 with its reason."
    exit 1
fi
echo "no file is opened, renamed or removed by name outside platform/ (${#objects[@]} objects of the program checked)"
