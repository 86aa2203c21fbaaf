#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests on virtual X displays).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# No test talks to a desktop's session bus: the sound library asks for one when its audio starts,
# and without a bus the message library forks a helper to find one, which a test must not wait on.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/tessarin-tests-have-no-session-bus"
build="${TESSARIN_BUILD_DIR:-$here/build}"
# What else the machine runs, read before the build adds its own load (scripts/displays.sh).
export TESSARIN_OTHER_LOAD="${TESSARIN_OTHER_LOAD:-$(cut -d. -f1 /proc/loadavg)}"
"$here/scripts/setup.sh" "$build" "$@"
cd "$build"
# Each GUI test on a display of the pool (scripts/displays.sh), side by side.
. "$here/scripts/displays.sh"
trap stopdisplays EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
startdisplays "$build/displays" "$(displaycount)"
# A test's time limit (unless it sets its own) only ends a test that hangs: CI machines have run
# the suite several times slower than a quiet desktop, and a test that waits for its state holds.
# The other tests get the display of xvfb-run, which they only measure text on. -noreset: an X
# server that resets when its last client leaves drops a client it is just letting in, so a test
# started as the one before it ends would fail with "Can't open display".
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest -j "$(displaycount)" --output-on-failure --timeout 600 --resource-spec-file "$displayspec"
