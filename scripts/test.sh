#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests on a virtual X display).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSARIN_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh" "$build" "$@"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$(nproc)" --output-on-failure --timeout 300
