#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# layers.sh catches each kind of wrong arrow: one violation at a time is planted in a
# copy of src/, and layers.sh must fail on it naming the file.
#   usage: layers_planted.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
src=$(cd "${2:?source dir}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# file under src/ | line planted at its end | what the rule is
cases=(
  'driver/driver.cpp|#include "screen/input.h"|a game layer includes one above it'
  'game/turn.cpp|#include "backends/shared/input_gate.h"|the game includes a back end unit'
  'screen/input.cpp|#include "host/png.h"|a game layer below records/ includes host/'
  'machine/random.cpp|#include "host/png.h"|machine/ includes host/'
  'base/crc32.cpp|#include "machine/video.h"|base/ includes machine/'
  'backends/shared/frame.cpp|#include "backends/sdl/sdl_machine.h"|the shared units include a back end'
  'backends/sdl/sdl_machine.cpp|#include "backends/web/web_page.h"|a back end includes another'
  'backends/headless/run.cpp|#include "control/program.h"|a back end includes the game'
  'apps/main_window.cpp|#include "backends/headless/headless.h"|a program uses a second back end'
  'backends/headless/run.cpp|#include <SDL2/SDL.h>|SDL outside the window back end'
  'apps/main_headless.cpp|#include <emscripten.h>|Emscripten outside the page back end'
  'control/launch.cpp|static const char* v = std::getenv("HOME");|getenv in the game'
  'records/table.cpp|static const auto t = std::filesystem::path("x");|std::filesystem in the game'
  'game/turn.cpp|#include <chrono>|std::chrono in the game'
  'screens/help.cpp|static void Leave() { exit(1); }|exit in the game'
  'bgi/text.cpp|static void* F() { return fopen("x", "r"); }|fopen in the game'
  'extra/new.cpp|#include "base/bytes.h"|a folder the table does not know'
)

# The unplanted copy passes: each failure below is the planted line's.
cp -r "$src/src" "$tmp/src"
mkdir -p "$tmp/tests" "$tmp/tools" "$tmp/bench" "$tmp/fuzz"
if ! out=$(bash "$src/tests/e2e/layers.sh" "$tmp" "$tmp" 2>&1); then
  echo "the clean copy fails:"
  echo "$out"
  exit 1
fi

fail=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line rule <<<"$c"
  target="$tmp/src/$file"
  mkdir -p "$(dirname "$target")"
  [ -f "$target" ] && cp "$target" "$tmp/saved"
  printf '%s\n' "$line" >>"$target"
  if out=$(bash "$src/tests/e2e/layers.sh" "$tmp" "$tmp" 2>&1); then
    echo "not caught: $rule ($file: $line)"
    fail=1
  elif ! grep -q "$file" <<<"$out"; then
    echo "caught without naming $file: $rule"
    echo "$out"
    fail=1
  fi
  if [ -f "$tmp/saved" ]; then mv "$tmp/saved" "$target"; else rm -f "$target"; fi
done
[ "$fail" -eq 0 ] && echo "layers: ${#cases[@]} planted violations caught"
exit "$fail"
