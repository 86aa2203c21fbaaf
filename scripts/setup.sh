#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those that are missing),
# then configures and builds. Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format
  libfltk1.3-dev libx11-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev
  libxrender-dev libxext-dev libfontconfig-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev libsodium-dev libssl-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  xvfb xauth xdotool fonts-dejavu-core tango-icon-theme fonts-noto-cjk gzip
  # a window manager for the flow that uses the menus as a desktop user does
  openbox
  # the desktop file chooser, which the toolkit opens in place of its own plain one when present
  libgtk2.0-0
  # the linker of the sanitizer builds (scripts/sanitize.sh)
  lld
  # the benchmark tables (scripts/bench.sh)
  python3
)

here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install_packages.sh" "${PACKAGES[@]}"

build="${1:-$here/build}"
shift || true
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$(nproc)"
