#!/bin/sh
# Runs every libFuzzer target (fuzz/fuzz_*.cxx) for a given time each, with AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from a copy of its corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target names...]
#
# Installs clang and its fuzzing runtime when they are missing. Builds in build-fuzz/. New inputs
# found go to build-fuzz/fuzz-work/<target>/ (the checked-in corpus is left alone; copy interesting
# ones over by hand). Findings (crash-*, leak-*, timeout-*, oom-*) are written to build-fuzz/fuzz-work/
# as <target>-<kind>-<hash>, each target's output to <target>.log there. Without an X display the
# targets run on a virtual one (xvfb-run), since the editor's targets measure text with the
# toolkit's fonts. Leaks that the toolkit's own readers make are suppressed by name
# (fuzz/lsan-suppressions.txt). Prints one line per target (executions, new inputs, findings) and
# exits non-zero when any target had a finding.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
secs=${1:-60}
[ $# -gt 0 ] && shift
build=build-fuzz
scripts/install_packages.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSARIN_FUZZ=ON -DTESSARIN_SANITIZE=ON -DTESSARIN_BENCH=OFF >/dev/null
targets=${*:-$(cd fuzz && ls fuzz_*.cxx | sed 's/\.cxx$//')}
# shellcheck disable=SC2086
cmake --build "$build" -j4 --target $targets
work="$build/fuzz-work"
mkdir -p "$work"
[ -n "${DISPLAY:-}" ] || scripts/install_packages.sh xvfb xauth
ondisplay() { # command...: runs it on the X display, or on a virtual one when there is none
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    fi
}
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan-suppressions.txt:print_suppressions=0"
export SDL_AUDIODRIVER=dummy
findings() { # target: the number of findings it has in the work folder
    find "$work" -maxdepth 1 -name "$1-*" \( -name "*-crash-*" -o -name "*-leak-*" -o -name "*-timeout-*" \
        -o -name "*-oom-*" \) | wc -l
}
stat() { # name log: a number from libFuzzer's final statistics
    sed -n "s/^stat::$1: *//p" "$2" | tail -1
}
failed=""
summary=""
for t in $targets; do
    mkdir -p "$work/$t"
    cp -n fuzz/corpus/"$t"/* "$work/$t"/ 2>/dev/null || true
    before=$(findings "$t")
    echo "== $t: $secs s"
    rc=0
    (cd "$work" && ondisplay "../fuzz/$t" -max_total_time="$secs" -print_final_stats=1 \
        -artifact_prefix="$t-" "$t" 2>"$t.log") || rc=$?
    found=$(($(findings "$t") - before))
    runs=$(stat number_of_executed_units "$work/$t.log")
    added=$(stat new_units_added "$work/$t.log")
    what="no findings"
    [ "$found" -eq 0 ] || what="$found finding(s), see $work/$t.log"
    [ "$found" -gt 0 ] || [ "$rc" -eq 0 ] || what="no finding, but the run ended with status $rc, see $work/$t.log"
    if [ "$rc" -ne 0 ] || [ "$found" -gt 0 ]; then
        failed="$failed $t"
        tail -30 "$work/$t.log"
    fi
    line="$t: ${runs:-0} executions, ${added:-0} new inputs, $what"
    echo "$line"
    summary="$summary$line
"
done
printf '\n%s' "$summary"
if [ -n "$failed" ]; then
    echo "failed:$failed (logs and inputs in $work)"
    exit 1
fi
echo "all fuzz targets ran $secs s without a finding"
