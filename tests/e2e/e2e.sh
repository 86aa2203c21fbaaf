#!/usr/bin/env bash
# End-to-end flows: the built program started on a virtual X display of its own with a fresh home
# folder, driven with xdotool as a user would drive it, and the files it leaves checked afterwards.
#
#   e2e.sh FLOW PROGRAM TOOL EXPECTED
#
# PROGRAM is the built tessarin, TOOL the qve2etool helper, EXPECTED the example library as the
# program writes it. Every flow ends by comparing the saved library with what the flow must have
# produced. Waits poll for windows and files with a time limit; nothing waits a fixed time for the
# program. On failure the program's output and the window list are printed and the work folder
# is kept.
set -euo pipefail
# E2E_TRACE=1 traces every step with the seconds since the start.
if [ -n "${E2E_TRACE:-}" ]; then
    PS4='+ ${SECONDS}s '
    set -x
fi

flow=$1
program=$(realpath "$2")
tool=$(realpath "$3")
expected=$(realpath "$4")
fixtures=$(cd "$(dirname "$0")" && pwd)/data

work=$(mktemp -d "${TMPDIR:-/tmp}/tessarin-e2e-$flow-XXXXXX")
ok=0

# Ends the background jobs of this script that still run (the X server, the program). Only those:
# the number of a process that has ended is free, and on a busy machine the system soon gives it to
# another process, which a kill by that number would hit (another flow's X server, say).
stopjobs() {
    local p
    for p in $(jobs -rp); do
        kill -9 "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    stopstrays
}

# Ends what the programs of this flow started and left running: the restart helper and the program
# it starts after a crash run in sessions of their own and are no jobs of this script. Each has the
# home folder under the work folder in its environment, which no other process has.
stopstrays() {
    local round e p found
    for round in $(seq 50); do
        found=$(grep -lszF "HOME=$work/" /proc/[0-9]*/environ 2>/dev/null || true)
        [ -n "$found" ] || return 0
        for e in $found; do
            p=${e#/proc/}
            kill -9 "${p%/environ}" 2>/dev/null || true
        done
        sleep 0.1
    done
}

cleanup() {
    if [ "$ok" != 1 ] && [ -n "${DISPLAY:-}" ]; then
        echo "--- the windows on the display" >&2
        xdotool search --onlyvisible --name '.*' getwindowname %@ >&2 2>/dev/null || true
    fi
    stopjobs
    holddisplays || true
    releasedisplay
    exec 8>&-
    if [ "$ok" = 1 ]; then
        rm -rf "$work"
    else
        echo "--- $flow failed; work folder kept: $work" >&2
        for f in "$work"/out.*; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
    fi
}
trap cleanup EXIT

die() {
    echo "FAIL ($flow): $*" >&2
    exit 1
}

# Polls a command until it succeeds, at most $1 seconds.
waitfor() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.05
    done
}

# ---- the display and the program --------------------------------------------------------------

# The display, 1280 x 1024 unless $1 gives another size; a second call replaces the first display.
# The server takes its number under the lock file every X server and xvfb-run respect
# (/tmp/.X<n>-lock), so no other server started meanwhile can take the same number and its
# socket. A number whose lock another live server holds is passed over (the server started for it
# ends at once). The display is this flow's once the lock names our server and the server answers.
# Flows take their numbers one at a time: two servers started at once on a number with a stale lock
# can both take it (each removes the "stale" lock the other has just made), and the one that then
# fails to listen removes the lock and socket of the one that runs.
# The server never resets: one that resets when its last client leaves (an xdotool call, a program
# that ended) drops a client it is just letting in, and the program would fail to open the display.
xpid=
xnum=
startdisplay() {
    stopjobs
    holddisplays || die "another flow held the display numbers for a minute"
    releasedisplay
    local n end
    for n in $(seq 300 399); do
        Xvfb ":$n" -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 2>"$work/out.xvfb" 8>&- &
        xpid=$!
        xnum=$n
        end=$((SECONDS + 20))
        while [ $SECONDS -lt $end ] && kill -0 "$xpid" 2>/dev/null; do
            if owndisplay && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
                exec 8>&-
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.05
        done
        kill -0 "$xpid" 2>/dev/null && die "Xvfb did not start on :$n"
        wait "$xpid" 2>/dev/null || true
        xpid=
    done
    die "no free display number from 300 to 399"
}
# Takes the flows' display lock on descriptor 8 (closed again to let go).
holddisplays() {
    exec 8>>/tmp/.tessarin-e2e-displays.lock
    flock -w 60 8
}
# Whether the lock of display $xnum names our server.
owndisplay() {
    [ -n "$xpid" ] && [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$xnum-lock")" = "$xpid" ]
}
# Removes the lock and socket our server leaves behind when it is killed.
releasedisplay() {
    if owndisplay && ! kill -0 "$xpid" 2>/dev/null; then
        rm -f "/tmp/.X$xnum-lock" "/tmp/.X11-unix/X$xnum"
    fi
    xpid=
}

# A fresh user: home, data and runtime folders of their own ($1 names the user).
newuser() {
    mkdir -p "$work/$1/home" "$work/$1/run"
    chmod 700 "$work/$1/run"
}
userfolder() { echo "$work/$1/home/.local/share/Tessarin/user000"; }
# User $1's trace log in plain text, a line each: "NNNNN:file:line:function:message".
tracelines() { "$tool" trace "$work/$1/home/.local/share/Tessarin/data/qvdata.log"; }
# The number of the last line of user $1's trace log; -1 while it has none.
tracemark() {
    local n
    n=$(tracelines "$1" | tail -1 | cut -d: -f1)
    echo "${n:--1}"
}
# Whether a line numbered after $2 in user $1's trace log holds the text $3.
tracedafter() {
    tracelines "$1" | awk -F: -v after="$2" -v text="$3" '$1 + 0 > after + 0 && index($0, text) { found = 1 }
        END { exit !found }'
}

# Starts the program as user $1 with the further arguments; sets $pid. Update checks go to a
# closed port on this machine, so no flow reaches the network. With $asuid set the program runs
# under that uid (and gid), which must own the user's folders.
run=0
asuid=
start() {
    local user=$1 as=()
    shift
    run=$((run + 1))
    startedat=$(date +%s%N)
    [ -n "$asuid" ] && as=(setpriv --reuid="$asuid" --regid="$asuid" --clear-groups)
    "${as[@]}" env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/$user/home" XDG_RUNTIME_DIR="$work/$user/run" \
        "$program" -nosplash -aupip 127.0.0.1:9 "$@" >"$work/out.$run" 2>&1 &
    pid=$!
}
# Waits until the last start of user $1 is over (its questions answered, its library loaded): the
# window takes no key or click before. The trace log is rewritten at each start: a line of this run
# is in a log written since the start.
startedat=0
usable() {
    local who=$1 log="$work/$1/home/.local/share/Tessarin/data/qvdata.log"
    waitfor 60 eval '[ -f "$log" ] && [ "$(stat -c %.9Y "$log" | tr -d .)" -gt "$startedat" ] &&
        tracelines "$who" | grep -q "a crash saves the library"' || die "the start did not end"
}
# What the last start wrote to its standard output and error streams.
output() { cat "$work/out.$run"; }

# A settings file for user $1 with the given "key=value" integer settings (the others keep their
# defaults); no welcome, tip or update check unless given.
settings() {
    local user=$1 f kv
    shift
    f=$(userfolder "$user")/qv_settings.xml
    mkdir -p "$(dirname "$f")"
    {
        echo '<?xml version="1.0" ?>'
        echo '<Tessarin version="1.0">'
        echo '    <databases />'
        echo '    <settings>'
        for kv in gui.firsttime=0 set.tipofday=0 set.startupcheckupd=0 "$@"; do
            case ${kv%%=*} in
            gui.tree.lastloc) echo "        <set name=\"${kv%%=*}\" type=\"s\" value=\"${kv#*=}\" />" ;;
            *) echo "        <set name=\"${kv%%=*}\" type=\"i\" value=\"${kv#*=}\" />" ;;
            esac
        done
        echo '    </settings>'
        echo '</Tessarin>'
    } >"$f"
}
# The value of setting $2 in user $1's settings file.
setting() {
    sed -n "s|.*<set name=\"$2\" type=\"[a-z]*\" value=\"\([^\"]*\)\".*|\1|p" "$(userfolder "$1")/qv_settings.xml"
}
# The geometry of window $1 as "x y width height".
geometry() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# The ids of the visible windows whose name matches the regular expression $1, one a line. Not
# xdotool's search: that one ends with an X error, having found nothing, when any window of the
# display goes away while it looks, and the program makes and destroys windows all the time.
windows() { "$tool" windows "$1"; }
# The id of the visible window named exactly $1 (waits up to $2 seconds, default 30).
window() {
    local id end=$((SECONDS + ${2:-30}))
    until id=$(windows "^$1\$" | head -1) && [ -n "$id" ]; do
        [ $SECONDS -lt $end ] || die "no window \"$1\""
        sleep 0.05
    done
    echo "$id"
}
visible() { [ -n "$(windows "^$1\$")" ]; }
gone() { ! visible "$1"; }
# The visible windows whose name is empty: the program's message and question boxes.
boxes() { windows '^$'; }
hasbox() { [ -n "$(boxes)" ]; }
nobox() { ! hasbox; }
# A box other than box $1.
otherbox() { boxes | grep -qvx "$1"; }
# The message after box $1, a question answered with "load": the library file was copied aside
# first (it holds work the loaded file lacks); answered.
copiedaside() {
    waitfor 10 otherbox "$1" || die "no message naming the copy of the library file"
    keys "$(boxes | grep -vx "$1" | head -1)" Return
    waitfor 10 nobox || die "the message naming the copy stayed"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# A themed choice of window $1: a click at ($2, $3) opens its list (a nameless window below it), a
# click at ($4, $5) picks the entry there.
choose() {
    click "$1" "$2" "$3"
    waitfor 10 hasbox || die "the choice at $2,$3 did not open"
    click "$1" "$4" "$5"
    waitfor 10 nobox || die "the choice at $2,$3 stayed open"
}
keys() {
    local w=$1
    shift
    xdotool windowfocus --sync "$w" key --clearmodifiers "$@"
}
# Opens a menu of window $1 with the keys $2 (Alt and the title's letter), sent again until the
# menu's window shows.
menushows() {
    keys "$1" "$2"
    waitfor 1 hasbox
}
openmenu() { waitfor 10 menushows "$1" "$2" || die "the menu of $2 did not open"; }
# Items > Add in window $1, through the menu. Returns once the menu has gone, when the new card's
# question editor has the keyboard: keys that reach the program while a menu closes are the
# menu's, as a fast typist's would be. The menu is a nameless window (counted: under a window
# manager the frames are nameless too).
nameless() { boxes | wc -l; }
addcard() {
    local before i
    before=$(nameless)
    for i in 1 2 3 4 5 6 7 8 9 10; do
        keys "$1" alt+i
        waitfor 1 eval '[ "$(nameless)" -gt '"$before"' ]' && break
    done
    [ "$(nameless)" -gt "$before" ] || die "the Items menu did not open"
    keys "$1" a
    waitfor 10 eval '[ "$(nameless)" -le '"$before"' ]' || die "the Items menu stayed open"
}
typetext() { xdotool windowfocus --sync "$1" type --delay 5 "$2"; }
# A path typed into the file chooser $1 in place of what its name field holds, then Return.
choosepath() {
    keys "$1" ctrl+a
    typetext "$1" "$2"
    keys "$1" Return
}

# Edit > "insert image ..." in window $1 with the file $2, which is refused with a message that
# Return closes.
insertrefused() {
    local chooser
    keys "$1" alt+e
    click "$1" 130 208 # Edit > insert image ...
    chooser=$(window "Import image ...")
    choosepath "$chooser" "$2"
    waitfor 10 gone "Import image ..." || die "the chooser stayed"
    waitfor 10 hasbox || die "$2: no message"
    keys "$(boxes | head -1)" Return
    waitfor 10 nobox || die "$2: the message stayed"
}

# Waits until process $1 has ended and checks its exit code against $2.
ended() {
    local p=$1 want=$2 code=0
    waitfor 30 bash -c "! kill -0 $p 2>/dev/null" || die "the program did not end"
    { wait "$p"; } 2>/dev/null || code=$?
    [ "$code" = "$want" ] || die "exit code $code, expected $want"
}
running() { kill -0 "$1" 2>/dev/null; }
# What is at path $1: its type, inode, device numbers and permissions.
nodestate() { stat -c '%F %i %t:%T %a' "$1"; }

# The first-run welcome dialog is closed with its Close button.
closewelcome() {
    local w
    w=$(window "Welcome to Tessarin")
    click "$w" 535 288
    waitfor 10 gone "Welcome to Tessarin" || die "the welcome dialog stayed"
}

# The exit question ("Exit"): Cancel, No or Yes.
answerexit() {
    local w
    w=$(window Exit 10)
    case $1 in
    cancel) click "$w" 52 107 ;;
    no) click "$w" 208 107 ;;
    yes) click "$w" 365 107 ;;
    esac
}

# A first run of user a, welcome dialog closed: sets $main (the main window) and $u (the user
# folder).
begin() {
    newuser a
    start a
    main=$(window Tessarin)
    closewelcome
    u=$(userfolder a)
}

# Session > Repeat on "Capitals of Europe" of the example library, OK in the "Repetition" dialog.
repeatcapitals() {
    local dlg
    click "$main" 120 269 # Capitals of Europe
    keys "$main" alt+s r
    dlg=$(window Repetition)
    click "$dlg" 215 147 # OK
    waitfor 10 gone Repetition || die "the repetition dialog stayed"
}

# How many cards of "Capitals of Europe" a repetition asks on the day the flow runs: question sides
# whose next date (days since 1970) has come. The example's dates are fixed, so the number grows
# as the days pass.
duecapitals() {
    local today=$(($(date +%s) / 86400))
    sed -n '/<db name="Capitals of Europe"/,/<\/db>/p' "$expected" | grep -o '<side type="QA"[^>]*' |
        grep -o 'ND="[0-9]*"' | tr -dc '0-9\n' | awk -v t="$today" '$1 > 0 && $1 <= t' | wc -l
}

# Rates every card of the repetition started by repeatcapitals: the first failed, and asked again
# in the drill phase, the others known.
ratecapitals() {
    local n due
    due=$(duecapitals)
    [ "$due" -gt 0 ] || die "no card of Capitals of Europe is due"
    for n in $(seq 0 "$due"); do
        keys "$main" space
        if [ "$n" = 0 ]; then keys "$main" Left space; else keys "$main" Right Right space; fi
    done
}

# The library file at $1 holds what $2 holds, both read and written by the program's own code.
samelibrary() {
    [ -f "$1" ] || die "no library file $1"
    "$tool" canon "$1" "$work/canon.qv" || die "the library $1 does not load"
    "$tool" canon "$2" "$work/canon-want.qv" || die "the library $2 does not load"
    cmp -s "$work/canon.qv" "$work/canon-want.qv" || {
        diff "$work/canon.qv" "$work/canon-want.qv" | head -40 >&2
        die "the library $1 differs from $2"
    }
}

# ---- flows ------------------------------------------------------------------------------------

# First run: the example library (with its pictures and sounds) becomes the library file, the
# welcome dialog is shown, and Alt+F4 answered with Yes saves the library as loaded. A second start
# keeps the user's library; a first run with "-db" makes none.
flow_firstrun() {
    local main u
    begin
    samelibrary "$u/qv_database.qv" "$expected"
    for f in Imgs/apple.png Sounds/fifth.wav Sounds/octave.wav Sounds/majorthird.wav; do
        [ -s "$u/$f" ] || die "the example's $f was not unpacked"
    done
    [ -f "$u/qv_settings.xml" ] || die "no settings file"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    samelibrary "$u/qv_database.qv" "$expected"
    cp "$u/qv_database.qv" "$work/saved.qv"
    [ "$(setting a set.autocheckupd)" = 4 ] || die "Auto-check, on, was saved as $(setting a set.autocheckupd)"
    [ ! -e "$u/qv_autosave.qv" ] || die "the autosave file outlived the quit"
    # A second start restores nothing: the library file is the user's now.
    rm "$u/Imgs/apple.png"
    start a
    main=$(window Tessarin)
    closewelcome
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
    cmp -s "$u/qv_database.qv" "$work/saved.qv" || die "the second start changed the library"
    [ ! -e "$u/Imgs/apple.png" ] || die "the second start unpacked the example again"
    # A first run with "-db" naming a missing file makes no example library.
    newuser b
    start b -db "$work/b/other.qv"
    main=$(window Tessarin)
    closewelcome
    u=$(userfolder b)
    [ ! -e "$u/qv_database.qv" ] && [ ! -e "$u/Imgs/apple.png" ] && [ ! -e "$work/b/other.qv" ] ||
        die "-db still made the example library"
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
}

# The quit variants of today: Cancel keeps the program running; File > Exit answered No ends it,
# leaves the library file as it was and removes the autosave file; Yes saves (see firstrun).
flow_quit() {
    local main u
    begin
    cp "$u/qv_database.qv" "$work/before.qv"
    keys "$main" alt+F4
    answerexit cancel
    waitfor 10 gone Exit || die "the exit question stayed"
    running "$pid" || die "Cancel ended the program"
    visible Tessarin || die "Cancel closed the main window"
    cp "$expected" "$u/qv_autosave.qv"
    keys "$main" alt+f x
    answerexit no
    ended "$pid" 1
    cmp -s "$u/qv_database.qv" "$work/before.qv" || die "No changed the library file"
    [ ! -e "$u/qv_autosave.qv" ] || die "the autosave file outlived the quit"
    samelibrary "$u/qv_database.qv" "$expected"
}

# A second start while the first runs ends at once with 0 and brings the first one's window to
# the front: another user's program covers it first, and afterwards the window under the pointer
# is the first program's again.
flow_instance() {
    newuser a
    newuser b
    start a
    local first second w1 w2 u
    first=$pid
    w1=$(window Tessarin)
    closewelcome
    start b
    second=$pid
    waitfor 30 bash -c '[ "$("$0" windows "^Tessarin\$" | wc -l)" -ge 2 ]' "$tool" ||
        die "the other user's program did not start"
    closewelcome
    w2=$(windows '^Tessarin$' | grep -vx "$w1" | head -1)
    # Both main windows cover the middle of the screen; the later one is on top.
    eval "$(xdotool getwindowgeometry --shell "$w1")"
    local cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
    under() {
        local WINDOW
        eval "$(xdotool mousemove "$cx" "$cy" getmouselocation --shell)"
        [ "$WINDOW" = "$1" ]
    }
    waitfor 10 under "$w2" || die "the second user's window does not cover the first"
    start a
    ended "$pid" 0
    waitfor 10 under "$w1" || die "the running program's window was not raised"
    running "$first" || die "the first program ended"
    running "$second" || die "the other user's program ended"
    [ "$(windows '^Tessarin$' | wc -l)" = 2 ] || die "a third main window appeared"
    u=$(userfolder a)
    keys "$w1" alt+F4
    answerexit yes
    ended "$first" 1
    samelibrary "$u/qv_database.qv" "$expected"
}

# kill -9 in the middle of work loses nothing the autosave had written: the autosave file survives
# the kill whole, the next start offers it, and loading and saving it makes it the library.
flow_kill9() {
    newuser a
    local u
    u=$(userfolder a)
    mkdir -p "$u"
    cp "$expected" "$u/qv_database.qv"
    cp "$fixtures/autosave.qv" "$u/qv_autosave.qv"
    touch -d '-1 hour' "$u/qv_database.qv"
    start a
    local box
    # The question comes with the main window; the nameless splash before it is no question.
    window Tessarin >/dev/null
    waitfor 30 hasbox || die "no autosave question"
    box=$(boxes | head -1)
    # The choice box: "load" is its middle button.
    keys "$box" Return
    copiedaside "$box"
    window Tessarin >/dev/null
    closewelcome
    # In the middle of work: the File menu open.
    keys "$(window Tessarin)" alt+f
    kill -9 "$pid"
    ended "$pid" 137
    cmp -s "$u/qv_autosave.qv" "$fixtures/autosave.qv" || die "the kill damaged the autosave file"
    "$tool" canon "$fixtures/autosave.qv" "$work/autosave-canon.qv"
    start a
    window Tessarin >/dev/null
    waitfor 30 hasbox || die "no autosave question after the kill"
    box=$(boxes | head -1)
    keys "$box" Return
    copiedaside "$box"
    window Tessarin >/dev/null
    closewelcome
    keys "$(window Tessarin)" alt+F4
    answerexit yes
    ended "$pid" 1
    samelibrary "$u/qv_database.qv" "$work/autosave-canon.qv"
    [ ! -e "$u/qv_autosave.qv" ] || die "the autosave file outlived the quit"
}

# File > Backup with the pictures and sounds: the archive restores to the library it was made of.
flow_backup() {
    local main u dlg chooser
    begin
    keys "$main" alt+f b
    dlg=$(window Backup)
    click "$dlg" 40 70    # "Backup everything (all images/sounds)"
    click "$dlg" 265 188  # OK
    chooser=$(window "Export file...")
    choosepath "$chooser" "$work/backup"
    waitfor 30 test -s "$work/backup.qva" || die "no backup archive"
    waitfor 30 gone Backup || die "the backup dialog stayed"
    local toc
    toc=$(head -c 400 "$work/backup.qva" | tr '\0' '\n')
    for f in 'Imgs\apple.png' 'Sounds\fifth.wav'; do
        grep -qF "$f" <<<"$toc" || die "the backup lacks $f"
    done
    "$tool" restore "$work/backup.qva" "$work/restored.qv" || die "the backup does not restore"
    samelibrary "$work/restored.qv" "$expected"
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
}

# cmake --install into a fresh prefix: the program, the restart helper, the resource pack, the
# example library and the help pages in <prefix>/lib/tessarin, the link in bin, the desktop entry
# and the icons under share. The installed program, started through the link, finds its own files
# (not the build's): the example library is restored, and the library is saved on quit.
flow_install() {
    local build prefix f main u
    build=$(dirname "$(dirname "$program")")
    prefix=$work/prefix
    "${TESSARIN_CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/out.install" || die "install failed"
    for f in bin/tessarin lib/tessarin/tessarin lib/tessarin/qvrestart lib/tessarin/qvdat.dat \
        lib/tessarin/qv_exampledb.qva lib/tessarin/help/Introduction.htm share/applications/tessarin.desktop \
        share/icons/hicolor/48x48/apps/tessarin.png share/icons/hicolor/256x256/apps/tessarin.png; do
        [ -e "$prefix/$f" ] || die "$f was not installed"
    done
    [ -x "$prefix/lib/tessarin/qvrestart" ] || die "the restart helper is not executable"
    grep -qx "Exec=$prefix/bin/tessarin" "$prefix/share/applications/tessarin.desktop" ||
        die "the desktop entry names another program"
    program=$prefix/bin/tessarin
    begin
    samelibrary "$u/qv_database.qv" "$expected"
    [ -s "$u/Imgs/apple.png" ] || die "the example's picture was not unpacked"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    samelibrary "$u/qv_database.qv" "$expected"
}

# ---- flows of single commands ------------------------------------------------------------------

# File > Restore puts the library of a backup in place of the current one.
flow_restore() {
    local main u chooser
    begin
    "$tool" backup "$fixtures/autosave.qv" "$work/backup.qva" || die "cannot make the backup to restore"
    keys "$main" alt+f r
    waitfor 10 hasbox || die "no restore question"
    keys "$(boxes | head -1)" Return
    chooser=$(window "Restore backup")
    choosepath "$chooser" "$work/backup.qva"
    waitfor 10 gone "Restore backup" || die "the chooser stayed"
    # The dialog "Restoring" comes up as the chooser goes and is hidden when the read is done; a
    # short read may have hidden it before it is seen.
    waitfor 5 visible Restoring || true
    waitfor 30 gone Restoring || die "the restore did not end"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" restore "$work/backup.qva" "$work/want.qv"
    samelibrary "$u/qv_database.qv" "$work/want.qv"
}

# Database > Import of a CSV word list as a new database "words", then Database > Export of that
# database as CSV again. With the library root current the dialog offers "as a new database" with
# the name "Import" preset; Ctrl+A in the name field selects it for the new name. The themed
# "import as" and "export as" choices are picked with the mouse. The import's File field is
# read-only: "..." opens the chooser "Import file ...". The import leaves the new database
# current, so "current database" exports its cards; the export's File field takes the name typed.
# The exported file is the imported one byte for byte; the saved library is the example library
# with the database "words" added at the top level, whose cards are the word list's, after all
# the others.
flow_csv() {
    local main u dlg chooser
    begin
    keys "$main" alt+d i
    dlg=$(window "Import database")
    click "$dlg" 30 93 # as a new database
    click "$dlg" 330 94
    keys "$dlg" ctrl+a
    typetext "$dlg" words
    choose "$dlg" 210 270 150 311 # import as: CSV
    click "$dlg" 464 184          # "..." at the File field
    chooser=$(window "Import file ...")
    choosepath "$chooser" "$fixtures/words.csv"
    waitfor 10 gone "Import file ..." || die "the chooser stayed"
    click "$dlg" 459 447 # Import
    waitfor 30 gone "Import database" || die "the import did not end"
    hasbox && die "the import reported a problem"
    keys "$main" alt+d e
    dlg=$(window Export)
    choose "$dlg" 280 139 150 180 # export as: CSV
    click "$dlg" 225 356          # File
    typetext "$dlg" "$work/words-out.csv"
    click "$dlg" 459 415 # Export
    waitfor 30 test -s "$work/words-out.csv" || die "no exported file"
    waitfor 10 gone Export || die "the export dialog stayed"
    cmp "$work/words-out.csv" "$fixtures/words.csv" >&2 || die "the export differs from the import"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv" || die "the saved library does not load"
    grep -q '^    <db name="words"' "$work/after.qv" || die "no database \"words\" at the top level"
    sed '/^    <db name="words"/,/^    <\/db>/d' "$work/after.qv" >"$work/others.qv"
    "$tool" canon "$expected" "$work/expected.qv"
    cmp -s "$work/others.qv" "$work/expected.qv" || {
        diff "$work/others.qv" "$work/expected.qv" | head -40 >&2
        die "the import changed more than the new database"
    }
    "$tool" csv "$u/qv_database.qv" "$work/after.csv" || die "the saved library does not export"
    "$tool" csv "$expected" "$work/want.csv"
    cat "$fixtures/words.csv" >>"$work/want.csv"
    cmp -s "$work/after.csv" "$work/want.csv" || {
        diff "$work/after.csv" "$work/want.csv" | head -20 >&2
        die "the saved database \"words\" does not hold the word list's cards"
    }
}

# Database > Export with a path typed into the File field that names another folder than the
# documents folder: "..." opens the desktop chooser in that folder with the name typed, and Save
# (Return) keeps both, so the export goes where the user named. Then a Text name whose CSV twin
# exists in that folder: the switch to CSV asks before overwriting it, and Cancel opens the chooser
# in that folder with the adjusted name; Save asks again about that file, and Yes writes it there.
# Nothing goes into the home folder.
strayexports() { find "$work/a/home" -name 'zz.*' -o -name 'de.*'; }
flow_exportchooser() {
    local main u dlg chooser list question
    begin
    mkdir -p "$work/out"
    printf 'old\n' >"$work/out/de.csv"
    click "$main" 120 269 # Capitals of Europe
    keys "$main" alt+d e
    dlg=$(window Export)
    choose "$dlg" 280 139 150 180 # export as: CSV
    click "$dlg" 225 356          # File
    typetext "$dlg" "$work/out/zz.csv"
    click "$dlg" 464 355 # "..."
    chooser=$(window "Export file...")
    keys "$chooser" Return # Save, the name in the folder the chooser shows
    waitfor 10 gone "Export file..." || die "the chooser stayed"
    click "$dlg" 459 415 # Export
    waitfor 30 eval '[ -s "$work/out/zz.csv" ] || [ -n "$(strayexports)" ]' || die "nothing was exported"
    [ -s "$work/out/zz.csv" ] || die "the chooser opened elsewhere: the export went to $(strayexports)"
    waitfor 10 gone Export || die "the export dialog stayed"
    keys "$main" alt+d e
    dlg=$(window Export)
    choose "$dlg" 280 139 150 158 # export as: Text
    click "$dlg" 225 356
    typetext "$dlg" "$work/out/de.txt"
    click "$dlg" 280 139 # export as ...
    waitfor 10 hasbox || die "the format list did not open"
    list=$(boxes | head -1)
    click "$dlg" 150 180 # ... CSV: de.csv is there
    waitfor 10 otherbox "$list" || die "no question about overwriting de.csv"
    question=$(boxes | grep -vx "$list" | head -1)
    keys "$question" Escape # Cancel
    chooser=$(window "Export file...")
    keys "$chooser" Return
    waitfor 10 gone "Export file..." || die "the chooser stayed"
    waitfor 10 hasbox || die "Save in the chooser asked nothing about $work/out/de.csv: it opened elsewhere"
    keys "$(boxes | head -1)" Return # Yes
    waitfor 10 nobox || die "the question stayed"
    click "$dlg" 459 415 # Export
    waitfor 30 eval '! grep -qx old "$work/out/de.csv"' || die "de.csv was not written"
    waitfor 10 gone Export || die "the export dialog stayed"
    [ -z "$(strayexports)" ] || die "exported into the home folder: $(strayexports)"
    cmp -s "$work/out/zz.csv" "$work/out/de.csv" || die "the two exports of one database differ"
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
}

# A repetition session with its drill phase: Session > Repeat on "Capitals of Europe", OK in the
# "Repetition" dialog; each card's answer is shown with the space bar (the "show answer" button has
# the focus), the first card is rated "problematic" (grade 2: it goes to the drill) and every
# other one "excellent" (rating mode puts the focus on "fair"; the arrow keys move it). The saved
# library holds new schedules and one more statistics record.
flow_session() {
    local main u n
    begin
    repeatcapitals
    # The first card is failed, the others known; the drill phase asks the failed one again.
    # Return closes the summary.
    ratecapitals
    keys "$main" Return
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    "$tool" canon "$expected" "$work/expected.qv"
    [ "$(grep -c '<stat ' "$work/after.qv")" -gt "$(grep -c '<stat ' "$expected")" ] ||
        die "the session left no statistics record"
    cmp -s "$work/after.qv" "$work/expected.qv" && die "the session changed no card"
    return 0
}

# Editing a card during a repetition: on the answer of the first card of "Capitals of Europe" the
# pencil ("Edit the content of this card") puts the editors in the session's place with that card;
# a click on "switch QA" in the format band must neither turn the cards round nor give the editors
# another card, so the "X" typed at the end of the question goes into that card's question.
# "stop editing", then File > Exit (the session's menu) with Yes. The saved cards differ from the
# example's in that one question only.
flow_sessionedit() {
    local main u
    begin
    repeatcapitals
    keys "$main" space
    # The card controls stand at the right end of the session panel, at the window's foot.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    click "$main" $((WIDTH - 198)) $((HEIGHT - 31)) # Edit the content of this card
    click "$main" 650 109 # switch QA
    click "$main" 200 400 # the question editor
    keys "$main" ctrl+End
    typetext "$main" X
    click "$main" 28 59 # stop editing
    openmenu "$main" alt+f
    keys "$main" x
    answerexit yes
    ended "$pid" 1
    "$tool" csv "$expected" "$work/before.csv"
    "$tool" csv "$u/qv_database.qv" "$work/after.csv"
    diff "$work/before.csv" "$work/after.csv" >"$work/cards.diff" || true
    [ "$(grep -c '^<' "$work/cards.diff")" = 1 ] && [ "$(grep -c '^>' "$work/cards.diff")" = 1 ] &&
        [ "$(grep '^<' "$work/cards.diff" | sed 's/^< //; s/?,/?X,/')" = "$(grep '^>' "$work/cards.diff" | sed 's/^> //')" ] || {
        cat "$work/cards.diff" >&2
        die "the saved cards are not the example's with an X after the edited card's question"
    }
}

# A new card with formatting and a picture: Items > Add (Ctrl+A) in "German basics" gives the
# question editor the focus; Ctrl+B, the question, Tab to the answer editor, its text, then Edit >
# "insert image ..." and the example's picture in the "Import image ..." chooser. The saved card
# holds the bold question and the picture (copied into Imgs under a name of its own).
flow_card() {
    local main u chooser mark
    begin
    click "$main" 110 161 # German basics
    addcard "$main"
    keys "$main" ctrl+b
    typetext "$main" "der Baum"
    keys "$main" Tab
    typetext "$main" "the tree "
    mark=$(tracemark a)
    keys "$main" alt+e
    click "$main" 130 208 # Edit > insert image ...
    chooser=$(window "Import image ...")
    choosepath "$chooser" "$u/Imgs/apple.png"
    waitfor 10 gone "Import image ..." || die "the chooser stayed"
    # The chosen picture is checked under a modal "Please wait" box, which takes the keys while it
    # is up: the card has the picture once the editor has loaded it.
    waitfor 20 tracedafter a "$mark" "Fl_RT_Image::load" || die "the picture was not inserted"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    grep -qF '\b1 der Baum' "$work/after.qv" || die "the bold question was not saved"
    grep -qF 'the tree {\pict \file "Imgs\' "$work/after.qv" || die "the picture was not saved"
    [ "$(grep -c '<item ' "$work/after.qv")" = $(($(grep -c '<item ' "$expected") + 1)) ] ||
        die "not exactly one card more"
}

# File > Exit without saving asks "Are you sure to quit without saving?": Escape keeps the program
# running, Enter ("Yes") ends it with the library and settings files as they were and the autosave
# file removed.
flow_quitnosave() {
    local main u
    begin
    cp "$u/qv_database.qv" "$work/before.qv"
    cp "$u/qv_settings.xml" "$work/settings.xml"
    cp "$expected" "$u/qv_autosave.qv"
    keys "$main" alt+f e
    waitfor 10 hasbox || die "no question"
    keys "$(boxes | head -1)" Escape
    waitfor 10 nobox || die "the question stayed"
    running "$pid" || die "Escape ended the program"
    keys "$main" alt+f e
    waitfor 10 hasbox || die "no question"
    keys "$(boxes | head -1)" Return
    ended "$pid" 1
    cmp -s "$u/qv_database.qv" "$work/before.qv" || die "the library file changed"
    cmp -s "$u/qv_settings.xml" "$work/settings.xml" || die "the settings file changed"
    [ ! -e "$u/qv_autosave.qv" ] || die "the autosave file outlived the quit"
    samelibrary "$u/qv_database.qv" "$expected"
}

# Menus under a window manager (which gives the keyboard to the window it activates): keys move
# from title to title of an open menu bar, Escape and a press outside close an open menu, and after
# an entry is picked with the mouse the keys still reach the main window. Keys go where the server
# sends them, to the window that has the focus, never to a window named by the flow. Delete and
# letters typed after a click on the library tree or the card list change no card: the library
# saved with the mouse is the one loaded.
flow_menukeys() {
    local main u s a
    openbox >"$work/out.wm" 2>&1 &
    # The window manager is up once it tells the number of desktops.
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    # The welcome of a first run opens with the focus on "Close": Return closes it.
    newuser a
    start a
    main=$(window Tessarin)
    returncloses "Welcome to Tessarin"
    u=$(userfolder a)
    click "$main" 110 161 # German basics
    click "$main" 779 604 # the answer of its first card
    click "$main" 120 269 # Capitals of Europe
    xdotool key Delete d r q
    click "$main" 518 131 # its first card in the list
    xdotool key Delete d
    # File, then across the six titles to its right to Help, where one more Right stays, its first
    # entry: "Settings".
    xdotool key --delay 150 alt+f Right Right Right Right Right Right Right Down Return
    s=$(window Settings 10)
    click "$s" 409 372 # Cancel
    waitfor 10 gone Settings || die "the settings stayed"
    # An open menu closed with Escape, then one closed by a press outside every window of the
    # program: each time the keys then reach the menu bar, and Help > About (its last entry, Shift+Tab
    # from the first, round the end) opens.
    # About closes with a click on OK, and the second time with Return, its first focus being OK.
    local close
    for close in "xdotool key Escape" "xdotool mousemove 1279 1023 click 1"; do
        xdotool key --delay 150 alt+e Right
        sleep 0.3
        $close
        xdotool key --delay 150 alt+h Down shift+Tab Return
        if [ "$close" = "xdotool key Escape" ]; then
            a=$(window About 10)
            click "$a" 290 293 # OK
            waitfor 10 gone About || die "About stayed"
        else
            returncloses About
        fi
    done
    # File > "Save data base" picked with the mouse, then F1 opens the main window's help page.
    touch "$work/beforesave"
    click "$main" 20 12
    click "$main" 60 41
    waitfor 10 test "$u/qv_database.qv" -nt "$work/beforesave" || die "the library was not saved"
    xdotool key F1
    window "The main window" 10 >/dev/null
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
    samelibrary "$u/qv_database.qv" "$expected"
    # The tip of the day opens with the focus on "Close": Return closes it.
    settings a set.tipofday=1
    start a
    main=$(window Tessarin)
    returncloses "Tip of the day"
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
}

# Return, the first key the window named $1 gets, closes it.
returncloses() {
    local w
    w=$(window "$1" 10)
    keys "$w" Return
    waitfor 10 gone "$1" || die "Return left \"$1\" open"
}

# Questions under a window manager, which gives the keyboard to the box it activates: Return at the
# delete question answers "Cancel" and keeps the database, and Escape at "There are still items to
# drill. Do you want to drill now?" quits the session, whose record is kept.
flow_wmquestions() {
    local main u
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    begin
    click "$main" 110 161 # German basics
    keys "$main" alt+d r  # Database > Remove
    waitfor 10 boxfocused || die "the delete question did not take the keyboard"
    xdotool key Return
    waitfor 10 mainfocused || die "Return left the delete question open"
    repeatcapitals
    # The first card is failed, which puts it into the drill; then the session is stopped (Session >
    # Stop, again while keys sent as the session window comes up are not yet taken).
    keys "$main" space
    keys "$main" Left space
    local i
    for i in 1 2 3 4 5; do
        xdotool key --delay 150 alt+s s
        waitfor 3 boxfocused && break
    done
    boxfocused || die "the drill question did not take the keyboard"
    xdotool key Escape
    keys "$(window "Session information" 10)" Return
    waitfor 10 gone "Session information" || die "the summary stayed"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    grep -qF '<db name="German basics"' "$work/after.qv" || die "Return at the delete question removed the database"
    [ "$(grep -c '<stat ' "$work/after.qv")" -gt "$(grep -c '<stat ' "$expected")" ] ||
        die "the quit session left no statistics record"
}

# The window with the keyboard: a message box (it has no name), or the main window.
boxfocused() { [ -z "$(xdotool getwindowfocus getwindowname 2>/dev/null)" ]; }
mainfocused() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = Tessarin ]; }

# Windows over others under a window manager. The colour picker of the format band stays open until
# a swatch is clicked (or Escape or a press outside closes it), and the card is saved in that
# colour; the choosers of Edit > "insert image ..." and Database > "Export statistics", the help page
# F1 opens from the settings and the exit question come up in front of the window they come from,
# as its dialogs.
# The colour picker: the nameless window of its size (under a window manager the frames are
# nameless windows too).
palette() { "$tool" windows '^$' 152x98; }
haspalette() { [ -n "$(palette)" ]; }
flow_wmwindows() {
    local main u picker chooser s help
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    begin
    click "$main" 110 161 # German basics
    addcard "$main"
    typetext "$main" "der Baum"
    keys "$main" shift+Home
    # Escape and a press outside close the picker without a colour; it opens again each time.
    local close
    for close in "xdotool key Escape" "xdotool mousemove --window $main 700 300 click 1"; do
        click "$main" 510 512 # font color
        waitfor 10 haspalette || die "the colour picker did not open"
        $close
        waitfor 10 eval '! haspalette' || die "the colour picker stayed open after: $close"
    done
    click "$main" 510 512
    waitfor 10 haspalette || die "the colour picker did not open"
    picker=$(palette)
    # Time for the window manager to act on the new window: the picker closed at once when it did.
    sleep 0.3
    [ "$(palette)" = "$picker" ] || die "the colour picker closed by itself"
    click "$picker" 13 49 # row 3, column 1: red
    waitfor 10 eval '! haspalette' || die "the colour picker stayed"
    local title
    for title in "Import image ..." "Exporting statistical data"; do
        case $title in
        Import*)
            keys "$main" alt+e
            click "$main" 130 208 # Edit > insert image ...
            ;;
        *) keys "$main" alt+d s ;; # Database > Export statistics
        esac
        chooser=$(window "$title")
        waitfor 10 "$tool" infront "$chooser" "$main" ||
            die "the chooser \"$title\" is not in front"
        keys "$chooser" Escape
        waitfor 10 gone "$title" || die "the chooser \"$title\" stayed"
    done
    xdotool windowfocus --sync "$main" key --delay 150 alt+h Down Return # Help > Settings
    s=$(window Settings 10)
    keys "$s" F1
    waitfor 10 bash -c "[ \$(\"$tool\" windows '^Settings\$' | wc -l) = 2 ]" || die "no help page"
    help=$(windows '^Settings$' | grep -vx "$s")
    waitfor 10 "$tool" infront "$help" "$s" || die "the help window is not in front of the settings"
    keys "$help" alt+F4
    waitfor 10 bash -c "[ \$(\"$tool\" windows '^Settings\$' | wc -l) = 1 ]" || die "the help page stayed"
    click "$s" 409 372 # Cancel
    waitfor 10 gone Settings || die "the settings stayed"
    keys "$main" alt+F4
    waitfor 10 "$tool" infront "$(window Exit 10)" "$main" || die "the exit question is not in front"
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    grep -qF '\col#FF0000 der Baum' "$work/after.qv" || die "the card was not saved in red"
}

# ---- start-up with what the user has already ---------------------------------------------------

# Alt+F4 until the exit question comes (keys sent while the library still loads are not taken).
askexit() {
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        keys "$1" alt+F4
        waitfor 3 visible Exit && return 0
    done
    die "no exit question"
}

# A settings file that cannot be read (cut short, binary, nested 100,000 deep) ends the start with
# status 255 after a message box titled with the program's name that names the file and the reader's
# reason (the same text goes to the output, where the flow reads it); the file stays as it was.
unreadablesettings() {
    local what f reason user bx by bw bh
    for what in cut binary deep; do
        user=settings-$what
        newuser "$user"
        f=$(userfolder "$user")/qv_settings.xml
        mkdir -p "$(dirname "$f")"
        case $what in
        cut)
            printf '<?xml version="1.0" ?>\n<Tessarin version="1.0">\n<settings>\n<set name=' >"$f"
            reason="quotation|end of file|end tag"
            ;;
        binary)
            head -c 3000 "$program" >"$f"
            reason="Malformed xml-file"
            ;;
        deep)
            { echo '<?xml version="1.0" ?>'; printf '<a>%.0s' $(seq 100000); } >"$f"
            reason="nested too deeply"
            ;;
        esac
        cp "$f" "$work/before"
        start "$user"
        # The splash is a nameless window too: the box is the one shown after the text.
        waitfor 30 grep -qF "$f" "$work/out.$run" || die "$user: the message does not name the file"
        # Standing alone (no main window yet), the box carries the program's name.
        waitfor 30 visible Tessarin || die "$user: no message"
        grep -qF "Repair or remove the settings file" "$work/out.$run" || die "$user: the message says not what to do"
        grep -Eq "^\(.*($reason)" "$work/out.$run" || die "$user: the message lacks the reason ($reason)"
        running "$pid" || die "$user: the program ended before the message was answered"
        # The box stands in the middle of the screen (1280 x 1024), not where the pointer happens to be.
        read -r bx by bw bh <<<"$(geometry "$(window Tessarin)")"
        [ $((bx + bw / 2 - 640)) -ge -1 ] && [ $((bx + bw / 2 - 640)) -le 1 ] &&
            [ $((by + bh / 2 - 512)) -ge -1 ] && [ $((by + bh / 2 - 512)) -le 1 ] ||
            die "$user: the message stands at $bx,$by (${bw}x$bh), not in the middle of the screen"
        keys "$(window Tessarin)" Return
        ended "$pid" 255
        cmp -s "$f" "$work/before" || die "$user: the settings file was changed"
    done
}

# A library path where something is that the program cannot read: a damaged file, another user's
# file of mode 0600 (the program runs under another uid, so this holds when the flows run as
# root), a folder; each as the library file of the user folder and as "-db"; and a device as
# "-db" (made where mknod may be used), which is never moved. The program says so
# on screen with the system's reason, starts with an empty library and never writes the example
# or a save over it: what it can move aside lies there byte for byte under the name it was told
# of (the quit then saves a new library), what it cannot move makes the save at quit fail with a
# message and stays as it was. Then the settings files that cannot be read (unreadablesettings).
flow_unreadable() {
    local what where user u target reason aside main kept node built=$program foreign=$program
    chmod 755 "$work"
    # The other user must reach the program: a build inside a folder only its owner may enter (a
    # fresh clone in a private temporary folder) is copied, with what lies beside it, into the work
    # folder for that user.
    if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$program"; then
        mkdir "$work/program"
        cp -r "$program" "$(dirname "$program")"/{qvdat.dat,qv_exampledb.qva,qvrestart,help} "$work/program/"
        chmod -R a+rX "$work/program"
        foreign=$work/program/$(basename "$program")
    fi
    for where in default db; do
        for what in damaged foreign folder device; do
            [ "$what" = device ] && [ "$where" = default ] && continue
            user=$what-$where
            newuser "$user"
            u=$(userfolder "$user")
            settings "$user"
            if [ "$where" = default ]; then target=$u/qv_database.qv; else
                mkdir -p "$work/$user/lib"
                target=$work/$user/lib/library.qv
            fi
            asuid=
            case $what in
            damaged)
                printf '<?xml version="1.0" ?>\n<TessarinDB version="1.0">\n    <db name="cut' >"$target"
                reason="not well-formed|end of|unexpected|line"
                ;;
            foreign)
                cp "$expected" "$target"
                chown -R 65534:65534 "$work/$user/home" "$work/$user/run"
                chown 0:0 "$target"
                chmod 600 "$target"
                asuid=65534
                program=$foreign
                reason="Permission denied"
                ;;
            folder)
                mkdir "$target"
                echo kept >"$target/inside.txt"
                reason="Is a directory"
                ;;
            device)
                # The numbers of the system's null device, in the flow's own folder.
                if ! mknod "$target" c 1 3 2>/dev/null; then
                    echo "e2e unreadable: no device row: mknod needs CAP_MKNOD"
                    continue
                fi
                reason="it is a character device, not a regular file"
                ;;
            esac
            node=$(nodestate "$target")
            if [ -d "$target" ]; then cp "$target/inside.txt" "$work/before"; else cp "$target" "$work/before"; fi
            if [ "$where" = default ]; then start "$user"; else start "$user" -db "$target"; fi
            main=$(window Tessarin)
            waitfor 30 hasbox || die "$user: no message"
            grep -Eq "$reason" "$work/out.$run" || die "$user: the message lacks the reason ($reason)"
            grep -qF "$target" "$work/out.$run" || die "$user: the message does not name the file"
            keys "$(boxes | head -1)" Return
            waitfor 10 nobox || die "$user: the message stayed"
            [ ! -e "$u/Imgs/apple.png" ] || die "$user: the example library was made"
            aside=$(ls -d "$target".unreadable-* 2>/dev/null | head -1 || true)
            askexit "$main"
            answerexit yes
            if [ -n "$aside" ]; then
                grep -qF "$aside" "$work/out.$run" || die "$user: the new name was not told"
                cmp -s "$aside" "$work/before" || die "$user: the file set aside is not the user's file"
                ended "$pid" 1
                "$tool" canon "$target" "$work/canon.qv" || die "$user: the quit saved no library"
            else
                # The save is refused with a message; the program runs on and leaves without saving.
                waitfor 30 hasbox || die "$user: no message for the refused save"
                running "$pid" || die "$user: the program ended after a refused save"
                keys "$(boxes | head -1)" Return
                waitfor 10 nobox || die "$user: the message stayed"
                keys "$main" alt+f e
                waitfor 10 hasbox || die "$user: no question"
                keys "$(boxes | head -1)" Return
                ended "$pid" 1
                if [ -d "$target" ]; then kept=$target/inside.txt; else kept=$target; fi
                cmp -s "$kept" "$work/before" || die "$user: the file was changed"
                [ "$(nodestate "$target")" = "$node" ] || die "$user: what is at the path was replaced"
            fi
            [ "$(ls -d "$target".unreadable-* 2>/dev/null | wc -l)" -le 1 ] || die "$user: set aside twice"
            program=$built
        done
    done
    asuid=
    # Nothing at a "-db" path: no message, and the quit makes the library there.
    newuser missing
    settings missing
    start missing -db "$work/missing/new.qv"
    main=$(window Tessarin)
    askexit "$main"
    nobox || die "a message for a new library"
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$work/missing/new.qv" "$work/canon.qv" || die "the quit made no library at the -db path"
    unreadablesettings
}

# Every library has its own autosave: one left by a kill in a "-db" session is not offered to the
# library of the user folder (which a start and a save leave byte for byte as it was), is left
# where it is, and is offered to its own library at its next start.
flow_autosaveowner() {
    local u own main add box
    newuser a
    u=$(userfolder a)
    settings a set.autosavetime=1
    cp "$expected" "$u/qv_database.qv"
    cp "$fixtures/autosave.qv" "$work/other.qv"
    touch -d '-1 hour' "$work/other.qv" "$u/qv_database.qv"
    start a -db "$work/other.qv"
    main=$(window Tessarin)
    usable a
    # A change: the autosave writes only a library that changed since its last write.
    keys "$main" alt+d a
    add=$(window "Add database/folder")
    typetext "$add" "Neu"
    keys "$add" Return
    waitfor 10 gone "Add database/folder" || die "the Add dialog stayed"
    waitfor 30 bash -c "ls '$u'/qv_autosave-other.qv-*.qv >/dev/null 2>&1" || die "no autosave of the -db library"
    kill -9 "$pid"
    ended "$pid" 137
    [ ! -e "$u/qv_autosave.qv" ] || die "the -db session wrote the autosave of the user folder's library"
    own=$(ls "$u"/qv_autosave-other.qv-*.qv)
    cp "$own" "$work/own.qv"
    start a
    main=$(window Tessarin)
    askexit "$main"
    answerexit yes
    ended "$pid" 1
    cmp -s "$u/qv_database.qv" "$expected" || die "the library of the user folder changed"
    cmp -s "$own" "$work/own.qv" || die "the other library's autosave was not left as it was"
    start a -db "$work/other.qv"
    main=$(window Tessarin)
    waitfor 30 hasbox || die "the autosave was not offered to its own library"
    # "load" is the question's middle button. Keys typed into the main window while the question is
    # up answer nothing (Escape there would have kept the autosave aside, and a message would follow).
    box=$(boxes | head -1)
    keys "$main" Escape space
    keys "$box" Return
    # The autosave's run began on this very library file, which it holds whole: nothing is copied
    # aside, and nothing more is said.
    waitfor 10 nobox || die "the question stayed"
    ! ls "$work"/other.qv.kept-* >/dev/null 2>&1 || die "a copy of a library file whose work the autosave holds"
    askexit "$(window Tessarin)"
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$work/own.qv" "$work/own-canon.qv"
    samelibrary "$work/other.qv" "$work/own-canon.qv"
}

# ---- the window and the settings ---------------------------------------------------------------

# A first start opens the main window at three quarters of the screen's work area, centred, on
# two screen sizes; quit and start again: the same window.
flow_screens() {
    local size want main user
    for size in 1280x1024 1920x1080; do
        case $size in
        1280x1024) want="160 128 960 768" ;;
        1920x1080) want="240 135 1440 810" ;;
        esac
        startdisplay "$size"
        user=s$size
        newuser "$user"
        settings "$user"
        start "$user"
        main=$(window Tessarin)
        [ "$(geometry "$main")" = "$want" ] || die "$size: the window is at $(geometry "$main"), not $want"
        askexit "$main"
        answerexit yes
        ended "$pid" 1
        [ "$(setting "$user" gui.winx) $(setting "$user" gui.winy) $(setting "$user" gui.winw) $(setting "$user" gui.winh)" = "$want" ] ||
            die "$size: stored $(setting "$user" gui.winw) x $(setting "$user" gui.winh)"
        start "$user"
        main=$(window Tessarin)
        [ "$(geometry "$main")" = "$want" ] || die "$size: after a restart the window is at $(geometry "$main")"
        askexit "$main"
        answerexit no
        ended "$pid" 1
    done
}

# A window geometry in the settings file that the screen cannot show is made one it can (no larger
# than the screen, none smaller than the window's least size, on the screen), and that is what the
# quit stores (a window that fills the screen is stored as a centred 800 x 600 one).
flow_badgeometry() {
    local given want stored main user n=0
    while IFS='|' read -r given want stored; do
        n=$((n + 1))
        user=g$n
        newuser "$user"
        set -- $given
        settings "$user" gui.winx="$1" gui.winy="$2" gui.winw="$3" gui.winh="$4"
        start "$user"
        main=$(window Tessarin)
        [ "$(geometry "$main")" = "$want" ] || die "($given): the window is at $(geometry "$main"), not $want"
        askexit "$main"
        answerexit yes
        ended "$pid" 1
        [ "$(setting "$user" gui.winx) $(setting "$user" gui.winy) $(setting "$user" gui.winw) $(setting "$user" gui.winh)" = "${stored:-$want}" ] ||
            die "($given): the quit stored another geometry"
    done <<'ROWS'
2147483647 2147483647 2147483647 2147483647|0 0 1280 1024|240 212 800 600
-5 -5 0 0|340 212 600 600
5000 -3000 800 600|240 212 800 600
100 80 900 700|100 80 900 700
ROWS
}

# Under a window manager (openbox), after a run that ended maximised on a 1920 x 1080 screen: on each
# screen size the main window and the dialogs lie with their frames inside the work area. On the
# smallest screen a repetition runs to its summary, its answer buttons at the main window's foot.
flow_framedwindows() {
    local size main s user n w
    fits() { "$tool" fits "$1" >"$work/fits"; }
    # Help > Settings, sent again until the dialog shows (keys sent while the library loads are lost).
    settingsshows() {
        xdotool key --delay 150 Escape alt+h Down Return
        waitfor 3 visible Settings
    }
    for size in 1024x600 1280x1024 1920x1080; do
        startdisplay "$size"
        openbox >"$work/out.wm" 2>&1 &
        waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
        user=f$size
        newuser "$user"
        settings "$user" gui.winx=0 gui.winy=19 gui.winw=1920 gui.winh=1061
        start "$user"
        main=$(window Tessarin)
        waitfor 10 fits "$main" || die "$size: main window: $(cat "$work/fits")"
        click "$main" 150 400 # the library tree's empty part: the keys go to the main window
        waitfor 30 settingsshows || die "$size: Help > Settings did not open"
        s=$(window Settings 10)
        waitfor 10 fits "$s" || die "$size: settings: $(cat "$work/fits")"
        click "$s" 409 372 # Cancel
        waitfor 10 gone Settings || die "the settings stayed"
        if [ "$size" = 1024x600 ]; then
            # Help > "How do I ...", low in the Help menu: its thirteen entries open whole on the
            # screen. The menus are nameless windows, as the window manager's frames are.
            n=$(nameless)
            keys "$main" alt+h Down Down Down Down Down Down Down Down Right
            waitfor 10 eval '[ "$(nameless)" -ge $((n + 2)) ]' || die "Help > How do I ... did not open"
            for w in $(boxes); do
                fits "$w" || die "a menu leaves the screen: $(cat "$work/fits")"
            done
            xdotool key Escape Escape
            waitfor 10 eval '[ "$(nameless)" = "$n" ]' || die "the menus stayed open"
            repeatcapitals
            # The answer of each card, rated with the buttons at the foot; the first is failed and
            # asked again in the drill.
            ratecapitals
            s=$(window "Session information" 10)
            fits "$s" || die "session summary: $(cat "$work/fits")"
            fits "$main" || die "main window in the session: $(cat "$work/fits")"
            keys "$s" Return
            waitfor 10 gone "Session information" || die "the summary stayed"
        fi
        askexit "$main"
        answerexit no
        ended "$pid" 1
    done
}

# The place of the last run: the database current at the quit is current again at the next start
# (Items > Add puts the new card into it); a stored place that is gone leaves the root current
# with the root's commands (Items > Add adds nothing).
flow_lastplace() {
    local main u
    begin
    click "$main" 110 161 # German basics
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    [ "$(setting a gui.tree.lastloc)" = "German basics" ] || die "stored place: $(setting a gui.tree.lastloc)"
    start a
    main=$(window Tessarin)
    closewelcome
    addcard "$main"
    typetext "$main" "der Baum"
    askexit "$main"
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    sed -n '/<db name="German basics"/,/<\/db>/p' "$work/after.qv" | grep -qF "der Baum" ||
        die "the new card is not in German basics"
    [ "$(setting a gui.tree.lastloc)" = "German basics" ] || die "the second quit stored $(setting a gui.tree.lastloc)"
    cp "$u/qv_database.qv" "$work/before.qv"
    sed -i 's|name="gui.tree.lastloc" type="s" value="[^"]*"|name="gui.tree.lastloc" type="s" value="Gone"|' \
        "$u/qv_settings.xml"
    start a
    main=$(window Tessarin)
    closewelcome
    # The Items menu has nothing to offer with the root current: it does not open.
    keys "$main" alt+i a
    typetext "$main" "nirgends"
    askexit "$main"
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    grep -qF nirgends "$work/after.qv" && die "a card was added with the root current"
    [ "$(setting a gui.tree.lastloc)" = "Library" ] || die "the root was not current"
}

# The splash under a window manager: frameless, kept above every other window, with a task-bar entry.
# It is up for less than two seconds: the program runs under qve2etool's watch, which follows the
# windows of the splash's size from their creation and reads each while the program is held.
flow_splash() {
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    newuser a
    settings a
    run=$((run + 1))
    # Without -nosplash: the splash stays up long enough to be looked at.
    "$tool" watch 480x300 "$work/splash" -- env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/a/home" \
        XDG_RUNTIME_DIR="$work/a/run" "$program" -aupip 127.0.0.1:9 >"$work/out.$run" 2>&1 &
    local watch=$!
    waitfor 10 grep -qs '^pid ' "$work/splash" || die "the program did not start"
    pid=$(sed -n 's/^pid //p' "$work/splash")
    # The splash picture is 480 x 300 and has no name (nor has the frame the window manager puts
    # around it, so each such window is looked at).
    seen() { grep -E '^[0-9]+ name="" state:' "$work/splash" | grep -w _NET_WM_STATE_ABOVE | grep -vqw _NET_WM_STATE_SKIP_TASKBAR; }
    waitfor 60 seen || die "no splash kept above with a task-bar entry (seen: $(tail -n +2 "$work/splash" | tr '\n' ';'))"
    window Tessarin >/dev/null
    kill "$pid"
    wait "$watch" 2>/dev/null || true
}

# German basics' second card, "die Katze", dragged from the card list onto French basics; with
# $1 "ctrl", Ctrl is held from the drag's first step to the drop.
dragkatze() {
    local p
    click "$main" 110 161 # German basics
    click "$main" 518 150 # its second card, "die Katze"
    xdotool mousemove --window "$main" 518 150 mousedown 1
    xdotool mousemove --window "$main" 500 155
    sleep 0.1
    [ "${1:-}" = ctrl ] && xdotool keydown ctrl
    for p in "450 165" "300 180" "200 189" "120 189" "110 189"; do # onto French basics
        xdotool mousemove --window "$main" $p
        sleep 0.1
    done
    xdotool mouseup 1
    [ "${1:-}" = ctrl ] && xdotool keyup ctrl
    return 0
}

# A card dragged out of the list onto another database moves there; the next click on a card
# selects that card, and what is typed then goes into it and is saved.
flow_dragcard() {
    local main u
    begin
    dragkatze
    click "$main" 518 188 # the fourth card now, "Guten Morgen!"
    click "$main" 779 604 # its answer
    xdotool key --delay 20 End z z
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    grep -A4 'Guten Morgen' "$work/after.qv" | grep -q 'Good morning!zz' || die "the typing did not reach the clicked card"
    [ "$(grep -c zz "$work/after.qv")" = 1 ] || die "the typing reached another card"
    sed -n '/<db name="French basics"/,/<db name="Japanese/p' "$work/after.qv" | grep -q 'die Katze' ||
        die "the dragged card did not move"
}

# The outer rectangle of window $1 (with the frame the window manager gives it) as "x y width height".
# (xdotool's position of a framed window is off by the frame; xwininfo's is the window's own).
outer() {
    local X Y W H l=0 r=0 t=0 b=0 e
    X=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    Y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    W=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
    H=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$e" ] && IFS=, read -r l r t b <<<"$e"
    echo "$((X - l)) $((Y - t)) $((W + l + r)) $((H + t + b))"
}
# Whether window $1 stands wholly on the 1024 x 600 screen.
onsmallscreen() {
    local x y w h
    read -r x y w h <<<"$(outer "$1")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 600 ]
}
# The open list: the nameless window past the window manager (its frames are nameless too).
listwindow() {
    local b
    for b in $(boxes); do
        xwininfo -id "$b" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$b"
    done | head -1
}
haslist() { [ -n "$(listwindow)" ]; }
nolist() { ! haslist; }
# Where the open list stands: "x y width height".
openlist() { outer "$(listwindow)"; }
# Whether the open list ends on the 1024 x 600 screen: its last entry can be seen.
listends() {
    local x y w h
    read -r x y w h <<<"$(openlist)"
    [ "$y" -le 0 ] && [ $((y + h)) -le 600 ] && [ $((y + h)) -ge 590 ]
}
# The pointer held at the screen's bottom edge over the open list scrolls it to its end.
scrolllist() {
    local x y w h
    read -r x y w h <<<"$(openlist)"
    [ "$y" -le 0 ] && [ $((y + h)) -ge 600 ] || die "$1: the list stands at $x $y $w $h, not over the whole screen"
    xdotool mousemove $((x + 10)) 599
    waitfor 10 listends || die "$1: held at the bottom edge the list did not scroll to its end ($(openlist))"
    xdotool key Escape
    waitfor 10 nolist || die "$1: the list stayed open"
}

# On a 1024 x 600 screen under a window manager, for a new user with a fresh desktop toolkit
# profile: the first file chooser (File > Restore) stands wholly on the screen, and the format
# band's font-size list, taller than the screen, covers it and scrolls to its last entry while the
# pointer rests at the screen's bottom edge.
flow_smallscreen() {
    local main u chooser
    startdisplay 1024x600
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    begin
    keys "$main" alt+f r
    waitfor 10 hasbox || die "no restore question"
    keys "$(boxes | head -1)" Return
    chooser=$(window "Restore backup")
    waitfor 10 onsmallscreen "$chooser" || die "the chooser stands at $(outer "$chooser") on the 1024 x 600 screen"
    keys "$chooser" Escape
    waitfor 10 gone "Restore backup" || die "the chooser stayed"
    click "$main" 131 161 # German basics: its first card in the editors
    sleep 0.5
    click "$main" 522 398 # the font size's arrow in the format band
    waitfor 10 haslist || die "the font size list did not open"
    scrolllist "font size"
}

# The help page "How to move or copy items", step by step: a card dragged from the card list onto
# another database with Ctrl held at the drop is copied there, and its own database keeps it (the
# drag without Ctrl, which moves it, is flow_dragcard).
flow_dragcopy() {
    local main u
    begin
    dragkatze ctrl
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    # (grep reads the whole range: one that quits early would end sed with a broken pipe)
    sed -n '/<db name="French basics"/,/<db name="Japanese/p' "$work/after.qv" | grep 'die Katze' >/dev/null ||
        die "the card was not copied"
    sed -n '/<db name="German basics"/,/<db name="French basics"/p' "$work/after.qv" | grep 'die Katze' >/dev/null ||
        die "the copied card left its own database"
}

# Under a window manager: a click on a folder's box and at once on its label is a second click on
# the folder the box made current, and opens "Edit Folder"; so does a double click on the label, and
# after its Cancel the commands still fit the folder (the Session menu stays shut, no "No database
# selected").
flow_wmtreebox() {
    local main u e
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    begin
    click "$main" 110 161 # German basics
    click "$main" 10 243  # the box of Knowledge, which closes it
    click "$main" 60 243  # its label
    e=$(window "Edit Folder" 10)
    click "$e" 167 70 # Cancel
    waitfor 10 gone "Edit Folder" || die "Cancel left Edit Folder open"
    sleep 2 # the double click below starts as a first click
    xdotool mousemove --window "$main" 60 243 click --repeat 2 --delay 80 1
    e=$(window "Edit Folder" 10)
    click "$e" 167 70 # Cancel
    waitfor 10 gone "Edit Folder" || die "Cancel left Edit Folder open"
    waitfor 10 mainfocused || die "the main window did not get the keyboard back"
    xdotool key --delay 150 alt+s l
    ! waitfor 2 boxfocused || die "after Cancel the commands were those of a database"
    xdotool key Escape
    keys "$main" alt+F4
    answerexit no
    ended "$pid" 1
    samelibrary "$u/qv_database.qv" "$expected"
}

# Pipes and a device where the program's files are, put there while it runs: a pipe chosen with
# Edit > "insert image ..." is refused with a message, never waited on; Ctrl+S with a device where
# the library file was says what is there and moves nothing aside; Exit > Yes with pipes where the
# autosave and the settings file are says that the settings could not be saved and ends at once,
# the pipes and the device as they were.
flow_specialfiles() {
    local main u before
    begin
    mkfifo "$work/bark.png"
    before=$(nodestate "$work/bark.png")
    click "$main" 110 161 # German basics
    addcard "$main"
    insertrefused "$main" "$work/bark.png"
    [ "$(nodestate "$work/bark.png")" = "$before" ] || die "the pipe chosen as a picture was changed"
    ! ls "$u/Imgs" | grep -q bark || die "the pipe went into Imgs"

    if mknod "$work/device" c 1 3 2>/dev/null; then
        mv "$u/qv_database.qv" "$work/library.qv"
        mv "$work/device" "$u/qv_database.qv"
        before=$(nodestate "$u/qv_database.qv")
        keys "$main" ctrl+s
        waitfor 10 hasbox || die "Ctrl+S onto a device said nothing"
        grep -qF "it is a character device, not a regular file" "$work/out.$run" ||
            die "the failed save does not say what is there"
        keys "$(boxes | head -1)" Return
        waitfor 10 nobox || die "the message for the device stayed"
        [ "$(nodestate "$u/qv_database.qv")" = "$before" ] || die "the device was replaced"
        # (The lock that keeps a second copy off this library stands beside it.)
        ! ls "$u" | grep 'qv_database.qv\.' | grep -qvx 'qv_database\.qv\.lock' || die "the device was moved aside"
        rm "$u/qv_database.qv"
        mv "$work/library.qv" "$u/qv_database.qv"
    else
        echo "e2e specialfiles: no device row: mknod needs CAP_MKNOD"
    fi

    rm -f "$u/qv_autosave.qv" "$u/qv_settings.xml"
    mkfifo "$u/qv_autosave.qv" "$u/qv_settings.xml"
    before="$(nodestate "$u/qv_autosave.qv") $(nodestate "$u/qv_settings.xml")"
    keys "$main" alt+F4
    answerexit yes
    waitfor 30 hasbox || die "no message for the settings that could not be saved"
    grep -q 'The settings could not be saved: .*qv_settings.xml" for writing: it is a pipe (FIFO), not a regular file' \
        "$work/out.$run" || die "the message does not say why the settings were not saved"
    keys "$(boxes | head -1)" Return
    ended "$pid" 1
    [ "$(nodestate "$u/qv_autosave.qv") $(nodestate "$u/qv_settings.xml")" = "$before" ] ||
        die "a pipe was changed at Exit"
    "$tool" canon "$u/qv_database.qv" "$work/after.qv" || die "Exit > Yes saved no library"
    [ "$(grep -c '<item ' "$work/after.qv")" = $(($(grep -c '<item ' "$expected") + 1)) ] ||
        die "the library saved at Exit is not the example with the card added"
}

# Hostile GIF files chosen with Edit > "insert image ..." (codes the picture reader would follow off
# its buffers; 50 bytes that would cost it most of a gigabyte): each is refused with a message that
# Return closes, the program runs on, and neither the card nor the picture folder gets the file.
flow_badgif() {
    local main u f
    begin
    click "$main" 110 161 # German basics
    addcard "$main"
    typetext "$main" "hostile gifs "
    for f in gif_codes_past_colours gif_huge_from_50_bytes; do
        tail -c +2 "$fixtures/../../../fuzz/corpus/fuzz_pictures/$f" >"$work/$f.gif"
        insertrefused "$main" "$work/$f.gif"
        running "$pid" || die "$f ended the program"
    done
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    grep -qF 'hostile gifs' "$work/after.qv" || die "the card was not saved"
    ! grep -F 'hostile gifs' "$work/after.qv" | grep -qF '\pict' || die "a picture was saved"
    ! ls "$u/Imgs" | grep -q '^gif_' || die "a refused file was copied into Imgs"
}

# The keys come back to where they were under a window manager: after a click on a card row or on
# the tree, F1 and a click on the main window's title bar, Delete and letters change no card. Return
# in the delete question after Tab to "Delete" answers "Cancel"; in the settings after a click on a
# check box it is OK, which keeps the change.
flow_wmfocus() {
    local main u at x y w h s
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    begin
    click "$main" 110 161 # German basics
    for at in "518 131" "120 269"; do # its first card in the list, then "Capitals of Europe" in the tree
        click "$main" $at
        xdotool key F1
        window "The main window" 10 >/dev/null
        waitfor 10 eval '! mainfocused' || die "the help page did not take the keyboard"
        read -r x y w h <<<"$(geometry "$main")"
        xdotool mousemove $((x + w / 2)) $((y - 8)) click 1 # the title bar
        waitfor 10 mainfocused || die "the main window did not get the keyboard back"
        xdotool key Delete d r q
    done
    keys "$main" alt+d r # Database > Remove
    waitfor 10 boxfocused || die "the delete question did not take the keyboard"
    xdotool key Tab Return
    waitfor 10 mainfocused || die "Return left the delete question open"
    keys "$(window "The main window")" alt+F4
    waitfor 10 gone "The main window" || die "the help page stayed"
    xdotool windowfocus --sync "$main" key --delay 150 alt+h Down Return # Help > Settings
    s=$(window Settings 10)
    click "$s" 21 63 # "Center questions"
    keys "$s" Return
    waitfor 10 gone Settings || die "Return left the settings open"
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    samelibrary "$u/qv_database.qv" "$expected"
    [ "$(setting a set.centercardsQ)" = 0 ] || die "Return in the settings was not OK"
}

# The keys after a session under a window manager, in one run. A card edited in a repetition (its
# answer clicked, "A" typed), "stop editing", then "stop session" asks at the first click; Yes, the
# summary closed with Return, "zz" typed: it reaches no card. An aborted repetition with a card
# clicked in the list first, the summary closed with a click, "zz": no card, not the search field.
# "Repeat all": the cards of the first database rated, then space, space to its summary: the first
# closes it, the second shows the next card's answer; no card behind the summary is rated. The
# saved cards differ from the example's in the edited answer and in the records of the rated cards.
flow_wmsession() {
    local main u rated=0 n
    openbox >"$work/out.wm" 2>&1 &
    waitfor 20 xdotool get_num_desktops >/dev/null 2>&1 || die "the window manager did not start"
    begin
    eval "$(xdotool getwindowgeometry --shell "$main")"
    repeatcapitals
    keys "$main" space Right Right space # the first card known
    rated=1
    keys "$main" space
    click "$main" $((WIDTH - 198)) $((HEIGHT - 31)) # Edit the content of this card
    click "$main" $((WIDTH - 200)) 400              # its answer
    typetext "$main" A
    click "$main" 28 59 # stop editing
    click "$main" 28 59 # stop session
    waitfor 10 boxfocused || die "the first click on stop session after editing asked nothing"
    keys "$(xdotool getwindowfocus)" Return # Yes
    window "Session information" 10 >/dev/null
    waitfor 10 eval '[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Session information" ]' ||
        die "the summary did not take the keys"
    xdotool key Return
    waitfor 10 gone "Session information" || die "Return left the summary open"
    waitfor 10 mainfocused || die "the main window did not get the keys back"
    xdotool type --delay 5 zz
    # An abort: the third card of the list chosen first.
    click "$main" 518 175
    keys "$main" alt+s r
    click "$(window Repetition)" 215 147 # OK
    waitfor 10 gone Repetition || die "the repetition dialog stayed"
    click "$main" 28 59 # stop session
    waitfor 10 boxfocused || die "stop session asked nothing"
    xdotool key Return # Yes
    n=$(window "Session information" 10)
    read -r x y w h <<<"$(geometry "$n")"
    click "$n" 257 365 # OK
    waitfor 10 gone "Session information" || die "OK left the summary open"
    waitfor 10 mainfocused || die "the main window did not get the keys back"
    xdotool type --delay 5 zz
    # "Repeat all": rated until the first summary shows, then two spaces sent to the summary.
    openmenu "$main" alt+s
    keys "$main" a
    click "$(window Repetition)" 215 147 # OK
    waitfor 10 gone Repetition || die "the repetition dialog stayed"
    for n in $(seq 20); do
        visible "Session information" && break
        keys "$main" space Right Right space
        rated=$((rated + 1))
        waitfor 2 visible "Session information" || true
    done
    n=$(window "Session information" 10)
    waitfor 10 eval '[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "Session information" ]' ||
        die "the summary did not take the keys"
    sleep 0.3 # the next session starts behind the summary meanwhile
    xdotool key space
    waitfor 10 gone "Session information" || die "space left the summary open"
    xdotool key space
    keys "$main" alt+F4
    answerexit yes
    ended "$pid" 1
    "$tool" csv "$expected" "$work/before.csv"
    "$tool" csv "$u/qv_database.qv" "$work/after.csv"
    diff "$work/before.csv" "$work/after.csv" >"$work/cards.diff" || true
    local was now
    was=$(grep '^<' "$work/cards.diff" | sed 's/^< //')
    now=$(grep '^>' "$work/cards.diff" | sed 's/^> //')
    [ "$(grep -c '^[<>]' "$work/cards.diff")" = 2 ] && [ "${now//A/}" = "${was//A/}" ] &&
        [ "${#now}" = $((${#was} + 1)) ] || {
        cat "$work/cards.diff" >&2
        die "the saved cards are not the example's with an A before the edited answer"
    }
    grep -qi zz "$work/after.csv" && die "the letters typed after a session went into a card"
    "$tool" canon "$expected" "$work/before.qv"
    "$tool" canon "$u/qv_database.qv" "$work/after.qv"
    [ "$(diff <(grep '<side ' "$work/before.qv") <(grep '<side ' "$work/after.qv") | grep -c '^>')" -le "$rated" ] ||
        die "more cards rated than the $rated the flow rated"
}

startdisplay
"flow_$flow"
ok=1
echo "e2e $flow: ok"
