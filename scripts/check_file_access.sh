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

# Functions that open, rename or remove a file given by its name (as the linker names them; the
# toolkit's are C++ functions, named with their argument types).
calls='^(open|open64|__open_2|__open64_2|openat|openat64|__openat_2|__openat64_2|creat|creat64'
calls+='|fopen|fopen64|freopen|freopen64|tmpfile|tmpfile64|mkstemp|mkstemp64|mkostemp|mkostemp64'
calls+='|mkstemps|mkstemps64|mkostemps|mkostemps64|mkdtemp'
calls+='|rename|renameat|renameat2|unlink|unlinkat|remove|rmdir|truncate|truncate64'
calls+='|link|linkat|symlink|symlinkat|mkfifo|mkfifoat|mknod|mknodat|mkdir|mkdirat'
calls+='|fl_fopen|fl_open|fl_unlink|fl_rename|fl_rmdir|gzopen|gzopen64|SDL_RWFromFile|Mix_LoadMUS|Mix_LoadWAV'
# ... that read a folder by its name, or run a program file or a shell by name.
calls+='|opendir|scandir|scandir64|popen|system|execv|execve|execvp|execvpe|execl|execle|execlp'
calls+='|posix_spawn|posix_spawnp|fl_filename_list|fl_file_chooser|fl_dir_chooser'
# ... that load a library, play a sound file or hand a name to the desktop to open.
calls+='|dlopen|dlmopen|mpg123_open|mpg123_open_fixed|mpg123_topen|fl_open_uri'
# ... and that send a file given by its name in a form.
calls+='|curl_mime_filedata)(\(.*\))?$'
# The same in the C++ library and the toolkit: file streams, the file-system library, and the
# picture readers that take a file name.
calls+='|^std::basic_(i|o)?fstream<|^std::basic_filebuf<.*>::open\('
calls+='|^std::filesystem::(__cxx11::)?(remove|remove_all|rename|copy|copy_file|copy_symlink'
calls+='|create_hard_link|create_symlink|create_directory_symlink|resize_file|create_directory|create_directories)\('
calls+='|^std::filesystem::(__cxx11::)?(recursive_)?directory_iterator::(recursive_)?directory_iterator\(.*path'
calls+='|^Fl_(PNG|JPEG|BMP|GIF|XPM|XBM|PNM|SVG)_Image::Fl_(PNG|JPEG|BMP|GIF|XPM|XBM|PNM|SVG)_Image\(char const\*\)$'
calls+='|^Fl_Shared_Image::get\(char const\*'
# The toolkit's preferences, which read and write a file of the name or place they are given.
calls+='|^Fl_Preferences::Fl_Preferences\((char const\*|Fl_Preferences::Root), char const\*, char const\*\)$'
# The toolkit's help viewer, file choosers and text buffers, which read the files they are given.
calls+='|^Fl_Help_(View|Dialog)::load\(char const\*\)$|^Fl_File_Chooser::Fl_File_Chooser\('
calls+='|^Fl_Native_File_Chooser::show\(\)$|^Fl_File_Browser::load\('
calls+='|^Fl_Text_Buffer::(loadfile|appendfile|insertfile|savefile|outputfile)\('
calls+='|^curl_easy_setopt$|^curl_formadd$'
# The options of libcurl that make it read or write a file by name: a call of curl_easy_setopt or
# curl_formadd counts when its source names one of them.
curlpathoptions='CURLOPT_(COOKIEFILE|COOKIEJAR|CAINFO|CAPATH|CRLFILE|ISSUERCERT|SSLCERT|SSLKEY|NETRC_FILE'
curlpathoptions+='|RANDOM_FILE|EGDSOCKET|ALTSVC|HSTS|SSH_PUBLIC_KEYFILE|SSH_PRIVATE_KEYFILE|SSH_KNOWNHOSTS'
curlpathoptions+='|PROXY_CAINFO|PROXY_CAPATH|PROXY_CRLFILE|PROXY_ISSUERCERT|PROXY_SSLCERT|PROXY_SSLKEY'
curlpathoptions+='|UNIX_SOCKET_PATH|ABSTRACT_UNIX_SOCKET|SSL_EC_CURVES_FILE|DOH_CAINFO)\b'
curlpathoptions+='|CURLFORM_(FILE|FILECONTENT)\b'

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
# Files in those folders that are part of the program all the same.
shipped=(
    'tools/restarthelper.cxx' 'the restart helper ships beside the program and runs at every restart after a crash'
)
# Places in the program that may make one of those calls: the source, the calls, how many of each
# it may make, and why. A place makes as many as its code names the function (comments and strings
# aside) or as its object refers to it (see referencesin), whichever is more: a further call of the
# same function, wherever in the source and however made, is refused.
allowed=(
    'files/Archive.cxx' '^openat$' 5
    'a restore makes each media file new (O_CREAT | O_EXCL | O_NOFOLLOW) inside folders it opened itself, opens nothing else without O_NONBLOCK, and takes back only what it made'
    'files/Archive.cxx' '^unlinkat$' 3
    'a restore makes each media file new (O_CREAT | O_EXCL | O_NOFOLLOW) inside folders it opened itself, opens nothing else without O_NONBLOCK, and takes back only what it made'
    'files/Archive.cxx' '^mkdirat$' 1
    'a restore makes each folder inside the folder it opened itself, then opens it with O_DIRECTORY | O_NOFOLLOW, and takes back only the folders it made'
    'richtext/PictureFile.cxx' '^Fl_(PNG|BMP|GIF)_Image::' 1
    'the picture readers get the name of a regular file the door has opened (/proc/self/fd/N), never the path itself'
    'QZ/qzhelp.cxx' '^Fl_Help_View::load\(char const\*\)$' 1
    'the viewer reads only through its link function, which opens each page and picture through the door and hands the viewer the open file (/proc/self/fd/N) or the decoded picture'
    'common/gui/FileChooserDialog.cxx' '^Fl_Native_File_Chooser::show\(\)$' 1
    'the chooser only lists folders, its preview (which reads the file selected) off; the program opens the chosen path through the door'
    'common/gui/FileChooserDialog.cxx' '^dlopen$' 1
    'asks only for a library the chooser has loaded already (RTLD_NOLOAD), which loads and opens nothing'
    'update/CrashHandler.cxx' '^execve$' 1
    'the crash handler starts the restart helper beside the program (async-signal-safe); exec runs a regular file only and never waits on another kind'
    'tools/restarthelper.cxx' '^posix_spawn$' 1
    'the restart helper starts the program again by the path the program gave it; exec runs a regular file only and never waits on another kind'
)

# The calls of symbol that the code of source spells, its comments and strings aside: each time it
# names the function (a call, or its address taken for a call through a pointer), or for a
# constructor the name of the object made followed by "(" or "{".
callsin() {
    local name=${2%%(*} class
    class=${name%::*}
    name=${name##*::}
    local pattern="(^|[^[:alnum:]_])$name([^[:alnum:]_]|\$)"
    [ "${class##*::}" = "$name" ] && pattern="(^|[^[:alnum:]_])$name([[:space:]]+[[:alnum:]_]+)?[[:space:]]*[({]"
    perl -0777 -pe 's{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'"'"'(?:\\.|[^'"'"'\\\n])*'"'"'}{ }gs' "$root/$1" |
        grep -oE "$pattern" | wc -l
}

# The places in object that refer to symbol: each source line whose code calls it or takes its
# address (the compiler may copy a call, which is still one place; an object without line tables
# counts each reference), and each reference from its data.
referencesin() {
    {
        objdump -d -l -r -C "$1" | awk -v symbol="$2" '
            /^Disassembly of section / || /^[0-9a-f]+ <.*>:$/ { where = ""; next }
            /^[^ \t].*:[0-9]+( \(discriminator [0-9]+\))?$/ { where = $1; next }
            /^[ \t]+[0-9a-f]+: R_/ {
                v = $0
                sub(/^[ \t]+[0-9a-f]+: R_[A-Z0-9_]+[ \t]+/, "", v)
                sub(/[-+]0x[0-9a-f]+$/, "", v)
                if (v == symbol) print (where != "" ? "line " where : "code " NR)
            }'
        objdump -r -C "$1" | awk -v symbol="$2" '
            /^RELOCATION RECORDS FOR \[/ { data = $0 !~ /\[\.(text|debug|rela\.debug|eh_frame|note)/; next }
            data && $1 ~ /^[0-9a-f]+$/ && NF >= 3 {
                v = $0
                sub(/^[^ ]+ +[^ ]+ +/, "", v)
                sub(/[-+]0x[0-9a-f]+$/, "", v)
                if (v == symbol) print "data " NR
            }'
    } | sort -u | wc -l
}

# Whether code of source may make any of the calls.
infreefolder() {
    local i
    for ((i = 0; i < ${#shipped[@]}; i += 2)); do
        [[ $1 == "${shipped[i]}" ]] && return 1
    done
    for ((i = 0; i < ${#allowedfolders[@]}; i += 2)); do
        # shellcheck disable=SC2053
        [[ $1 == ${allowedfolders[i]} ]] && return 0
    done
    return 1
}

# Whether the code of source, compiled into object, may call symbol; a place allowed fewer calls
# than it makes is told.
toomany=''
isallowed() {
    local source=$1 symbol=$2 object=$3 i spelled compiled
    toomany=''
    infreefolder "$source" && return 0
    for ((i = 0; i < ${#allowed[@]}; i += 4)); do
        [[ $source == "${allowed[i]}" && $symbol =~ ${allowed[i + 1]} ]] || continue
        spelled=$(callsin "$source" "$symbol")
        compiled=$(referencesin "$object" "$symbol")
        [ "$spelled" -le "${allowed[i + 2]}" ] && [ "$compiled" -le "${allowed[i + 2]}" ] && return 0
        toomany=" $spelled times in its code and $compiled in its object where ${allowed[i + 2]} are allowed"
        return 1
    done
    return 1
}

# The files of the tree that the object was made from: its source and the headers it includes.
ownfiles() {
    local object=$1 base=${1%%/CMakeFiles/*} w
    sed -e 's/\\$//' -e 's/^[^:]*: *//' "$object.d" | tr -s ' \t' '\n\n' | while IFS= read -r w; do
        [ -n "$w" ] || continue
        [[ $w == /* ]] || w="$base/$w"
        printf '%s\0' "$w"
    done | xargs -0 -r realpath -m -- | grep "^$root/" || true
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
if [ ${#objects[@]} -eq 0 ]; then
    echo "nothing traced: none of the $found objects in $build leads to a source of the program under $root"
    echo "(a dependency file beside each object names its source: a Ninja build keeps none, so build with"
    echo "the Makefile generator; or the source root is wrong)"
    exit 1
fi

bad=0
declare -A told=()
while IFS=$'\t' read -r object symbol; do
    source=${sourceof[$object]:-}
    [ -n "$source" ] || continue
    isallowed "$source" "$symbol" "$object" && continue
    if [ "$symbol" = curl_easy_setopt ] || [ "$symbol" = curl_formadd ]; then
        # The option may be given in the source or in a header of the tree it includes.
        option=$(ownfiles "$object" | tr '\n' '\0' | xargs -0 -r grep -ohE "$curlpathoptions" | head -n 1) || true
        [ -n "$option" ] || continue
        symbol+=" with $option"
    fi
    symbol+=$toomany
    key="$source $symbol"
    [ -n "${told[$key]:-}" ] && continue
    told[$key]=1
    echo "$source calls $symbol"
    bad=1
done < <(printf '%s\0' "${objects[@]}" | xargs -0 nm -A -u -C 2>/dev/null |
    sed -n 's/^\([^:]*\):[[:space:]]*U \(.*\)$/\1\t\2/p' | calls="$calls" awk -F '\t' '$2 ~ ENVIRON["calls"]')

if [ "$bad" -ne 0 ]; then
    echo
    echo "Files are opened, renamed and removed by name only through platform/FileAccess.h and"
    echo "platform/AtomicFile.h; a place that must do otherwise goes into the list in $0 with the"
    echo "number of its calls and its reason. An allowance counts the places its code names the function"
    echo "(comments and strings aside) and the places its object refers to it (each source line calling"
    echo "it or taking its address for a call through a pointer); the greater must not pass it."
    exit 1
fi
echo "no file is opened, renamed or removed by name outside platform/ (${#objects[@]} objects of the program checked)"
