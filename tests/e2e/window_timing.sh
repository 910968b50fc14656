#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window build keeps its real-time pacing: the dissolves, reveals, word-stack shift
# and tunes of a game played under Xvfb stay within 1 % of their lengths, the notes of a
# fanfare within 1 % and 3 ms, and the waiting game under 2 % of a core
# (tools/measure-timing.sh, its quick run). Skipped (77) without Xvfb, xdotool or viva.
#   window_timing.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if [ ! -x "$build/viva" ]; then
  echo "SKIP: $build/viva was not built (no SDL2)"
  exit 77
fi
# A real-time figure can be thrown off once by the host (another process taking the
# core at the wrong moment); a fault of the game's pacing shows in every run. So a run
# that is off gets one more try, and the test fails when both are.
QUICK=1 bash "$src/tools/measure-timing.sh" "$build"
rc=$?
if [ "$rc" -ne 0 ] && [ "$rc" -ne 77 ]; then
  echo "--- a figure was off (exit $rc); measuring once more"
  QUICK=1 bash "$src/tools/measure-timing.sh" "$build"
  rc=$?
fi
exit "$rc"
