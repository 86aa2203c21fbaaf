#!/bin/sh
# Builds and runs the tests under the sanitizers.
#
#   scripts/sanitize.sh [asan|tsan|all]     (default all)
#
# asan: the whole test suite with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/).
# tsan: the tests that run threads (thread wrapper, load progress read from another thread, reader
#       position, pack and trace log from several threads, the library tree changed by the user while
#       the autosave copies it, every test of the autosave and the edit lock, long sides typed while
#       the autosave and the saves read them, the crash handler, the sessions of the main window
#       (one with the autosave writing after every answer) and the ways out of the program (one
#       saving at Exit with search results in the tree)) with ThreadSanitizer (build-tsan/).
# GUI tests run side by side on a pool of virtual displays (scripts/displays.sh). Exits non-zero
# when a test fails.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
what=${1:-all}
# What else the machine runs, read before the builds add their own load (scripts/displays.sh).
TESSARIN_OTHER_LOAD="${TESSARIN_OTHER_LOAD:-$(cut -d. -f1 /proc/loadavg)}"
export TESSARIN_OTHER_LOAD
# No test talks to a desktop's session bus: the sound library asks for one when its audio starts,
# and without a bus the message library forks a helper to find one, which a test must not wait on.
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/tessarin-tests-have-no-session-bus"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
THREAD_TESTS='Thread|LoadLine|PositionIsReadableDuringLoad|ThreadsReadingAtOnce|ThreadsNeverInterleave|TextFormat|Autosave|EditLock|LongSide|CrashTest|^Sessions\.|^Quit\.'

. "$root/scripts/displays.sh"
trap stopdisplays EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

linker=
if command -v ld.lld >/dev/null 2>&1; then linker=-fuse-ld=lld; fi

run() { # name cmake-option ctest-args...
    dir=$1 opt=$2
    shift 2
    start=$(date +%s)
    # Line tables are all a sanitizer's report needs (functions, files, lines): a third less to
    # compile, link and read when a report or a suppression is looked up. lld links in a third of
    # the time ld takes.
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$opt" -DTESSARIN_BENCH=OFF \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="$linker" -DCMAKE_SHARED_LINKER_FLAGS="$linker" >/dev/null
    cmake --build "$dir" -j "$(nproc)" >/dev/null
    built=$(date +%s)
    startdisplays "$root/$dir/displays" "$(displaycount)"
    # The other tests, the time limit and -noreset: see scripts/test.sh.
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest -j "$(displaycount)" --output-on-failure --timeout 600 --resource-spec-file "$displayspec" "$@")
    stopdisplays
    echo "$dir: build $((built - start)) s, tests $(($(date +%s) - built)) s"
}

case $what in
asan | all) run build-asan -DTESSARIN_SANITIZE=ON ;;
esac
case $what in
tsan | all) run build-tsan -DTESSARIN_TSAN=ON -R "$THREAD_TESTS" ;;
esac
