#!/usr/bin/env bash
# Fails when one of the project's libraries defines a strong symbol that FLTK's shared libraries
# also export. The program would then interpose its own member functions on FLTK's internal
# classes of the same name (FLTK's stock menus calling our menu window's draw(), say) and crash.
set -euo pipefail
build="$1"
libdir=$(dirname "$(readlink -f "$(ldconfig -p | awk '/libfltk\.so\.1\.3 / {print $NF; exit}')")")
fltk=$(mktemp); ours=$(mktemp)
trap 'rm -f "$fltk" "$ours"' EXIT
nm -D --defined-only "$libdir"/libfltk.so.1.3 "$libdir"/libfltk_images.so.1.3 | awk 'NF == 3 {print $3}' | sort -u > "$fltk"
find "$build" -name 'lib*.a' -print0 | xargs -0 nm --defined-only 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u > "$ours"
clash=$(comm -12 "$fltk" "$ours" | c++filt)
if [ -n "$clash" ]; then
  echo "Symbols defined both here and in FLTK:"
  echo "$clash"
  exit 1
fi
echo "no symbol shared with FLTK"
