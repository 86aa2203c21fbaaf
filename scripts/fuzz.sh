#!/bin/sh
# Runs every libFuzzer target (fuzz/fuzz_*.cxx) for a given time each, with AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from a copy of its corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target names...]
#
# Installs clang and its fuzzing runtime when they are missing. Builds in build-fuzz/. New inputs found go to build-fuzz/fuzz-work/<target>/ (the
# checked-in corpus is left alone; copy interesting ones over by hand). Crashes are written to
# build-fuzz/fuzz-work/ as crash-*, and the script exits non-zero when any target failed.
set -eu
cd "$(dirname "$0")/.."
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
failed=""
for t in $targets; do
    mkdir -p "$work/$t"
    cp -n fuzz/corpus/"$t"/* "$work/$t"/ 2>/dev/null || true
    echo "== $t: $secs s"
    if ! (cd "$work" && SDL_AUDIODRIVER=dummy "../fuzz/$t" -max_total_time="$secs" -print_final_stats=1 \
            -artifact_prefix="$t-" "$t" 2>"$t.log"); then
        failed="$failed $t"
        tail -30 "$work/$t.log"
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/$t.log" || true
done
if [ -n "$failed" ]; then
    echo "failed:$failed (logs and inputs in $work)"
    exit 1
fi
echo "all fuzz targets ran $secs s without a finding"
