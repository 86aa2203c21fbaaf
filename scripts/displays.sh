# The X displays the GUI tests run on, sourced by scripts/test.sh, scripts/sanitize.sh and
# testsupport/ondisplay.sh (POSIX sh).
# A pool of virtual X servers (Xvfb) and a CTest resource spec file naming them as the resource
# "displays": CTest gives each GUI test (RESOURCE_GROUPS displays:1, cmake/Tessarin.cmake) a display
# that no other test uses while it runs, and testsupport/ondisplay.sh points the test at it. GUI
# tests thus run side by side, as many at once as there are displays.
#
#   startdisplays FOLDER COUNT   starts COUNT servers; writes FOLDER/displays.json, named in
#                                $displayspec
#   startdisplay FILE            starts one (see below)
#   stopdisplays                 ends them (the scripts call it on exit, however they end)
#   displaycount                 how many a run on this machine uses, and how many tests run at
#                                once: three per core less what else runs, 4 to 32 (see below)
#
# The servers are started one after another: each takes the first free display number
# (-displayfd) under the lock file every X server respects, and two servers that take a number at
# the same moment can both believe a stale lock theirs. Each also gets SIGTERM if the script dies
# without its exit handler (setpriv --pdeathsig).

displaypids=
displayspec=

# Most tests spend their time waiting: on the X server, on the program they started, on a child
# process or a worker thread. With one test per core a 2-core machine stood idle most of a run; with
# three per core the whole suite takes half the time or less there, and the tests, which wait for
# the state they need rather than for a time, hold on a machine that busy. Other work on the machine
# counts against the three: the processes it keeps running (the load average when the run began, at
# least one test per core still). Beside eight busy processes per core, 24 tests at once gave each
# a fifth of a core, and the slowest outran their time limits.
displaycount() {
    cores=$(nproc)
    n=$((cores * 3 - $(otherload)))
    [ "$n" -lt "$cores" ] && n=$cores
    [ "$n" -lt 4 ] && n=4
    [ "$n" -gt 32 ] && n=32
    echo "$n"
}

# The processes the machine runs besides this run, as the load average of the last minute (whole
# ones): TESSARIN_OTHER_LOAD, read by the script that began the run before its own work, else now.
otherload() {
    echo "${TESSARIN_OTHER_LOAD:-$(cut -d. -f1 /proc/loadavg)}"
}

# Starts one server, which writes its display number to FILE; sets $displaynumber and adds the
# server to $displaypids. Called in the shell itself, never in a $(...) subshell: the server ends
# when the process that started it ends.
startdisplay() {
    : >"$1"
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$1" </dev/null >/dev/null 2>&1 &
    displaypids="$displaypids $!"
    # Its number and a line feed come once it takes connections; 60 s on a loaded machine.
    tries=0
    while [ "$(wc -l <"$1")" -lt 1 ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 1200 ] || ! kill -0 "$!" 2>/dev/null; then
            echo "Xvfb gave no display number within 60 s" >&2
            return 1
        fi
        sleep 0.05
    done
    displaynumber=$(head -n 1 "$1")
}

startdisplays() {
    mkdir -p "$1"
    ids=
    i=0
    while [ "$i" -lt "$2" ]; do
        startdisplay "$1/display$i" || return 1
        ids="$ids${ids:+,}{\"id\":\"$displaynumber\",\"slots\":1}"
        i=$((i + 1))
    done
    displayspec="$1/displays.json"
    printf '{"version":{"major":1,"minor":0},"local":[{"displays":[%s]}]}\n' "$ids" >"$displayspec"
}

stopdisplays() {
    for pid in $displaypids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $displaypids; do
        wait "$pid" 2>/dev/null || true
    done
    displaypids=
}
