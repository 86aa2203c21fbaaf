#!/usr/bin/env bash
# Runs a GUI test program on an X display that no other test uses while it runs, so that GUI tests
# can run side by side: the windows of two tests on one display would overlap and spoil each
# other's pixel probes, pointer events, focus and clipboard.
#
#   ondisplay.sh PROGRAM [ARGS...]
#
# Under scripts/test.sh and scripts/sanitize.sh, CTest hands each GUI test one display of the pool
# those scripts start (the "displays" resource of their resource spec file; the test's property
# RESOURCE_GROUPS displays:1), and names it in CTEST_RESOURCE_GROUP_0_DISPLAYS ("id:<n>,slots:1"):
# the test runs on :<n>. Run without the pool (a plain "ctest", or "xvfb-run ctest -j8"), the test
# starts an X server of its own (Xvfb), which ends with the test however it ends. Listing a
# program's tests (--gtest_list_tests, which the build does) needs no display.
set -u

for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done

given=${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}
if [ -n "$given" ]; then
    n=${given#id:}
    n=${n%%,*}
    exec env DISPLAY=":$n" "$@"
fi

# A server of its own, started by this script, which waits for the test and then ends it (and which
# gets SIGTERM should this script be killed). The server is no child of the test: a test that ends
# every child it left (the restart tests do) would end its own display with them.
. "$(dirname "$0")/../scripts/displays.sh"
numbers=$(mktemp "${TMPDIR:-/tmp}/tessarin-display-XXXXXX") || exit 1
startdisplay "$numbers"
started=$?
rm -f "$numbers"
[ "$started" = 0 ] || exit 1
DISPLAY=":$displaynumber" "$@" &
test=$!
# A signal for this script (CTest's end of a test past its time) is passed on to the test.
trap 'kill -TERM "$test" 2>/dev/null' TERM INT HUP
while :; do
    wait "$test"
    status=$?
    # wait returns early when a trapped signal came; the test may still run.
    kill -0 "$test" 2>/dev/null || break
done
stopdisplays
exit "$status"
