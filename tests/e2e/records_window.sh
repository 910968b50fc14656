#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window build under Xvfb keeps RECORDS on every way out that is not Exit: the
# window's close button, SIGTERM, SIGINT, SIGHUP (the terminal closed) and the display
# connection lost; and without a display it says so and fails at once.
#   records_window.sh BUILD SOURCE   (skips, exit 77, without Xvfb or xdotool)
source "$(dirname "$0")/x11_session.bash"

start_x
launch
python3 "$SRC/tests/e2e/x11_close.py" "$wid"
ended 0 "the close button"
for sig in TERM INT HUP; do
  launch
  kill -$sig $pid
  ended 0 "SIG$sig"
done
# The display lost: the display library ends the program; the table is saved first.
launch
kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=
ended 1 "the display lost"

# No display and no video driver asked for: said, and a failure at once.
out=$(cd "$WORK/data" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$VIVA" 2>&1)
code=$?
[[ $code -ne 0 && $code -ne 124 ]] || fail "without a display: exit $code"
grep -q "no display" <<<"$out" || fail "without a display: $out"
# A display that cannot be reached: the same, never an invisible window.
out=$(cd "$WORK/data" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9999 timeout 10 "$VIVA" 2>&1)
code=$?
[[ $code -ne 0 && $code -ne 124 ]] || fail "with an unreachable display: exit $code"
grep -q "no display" <<<"$out" || fail "with an unreachable display: $out"
echo "records window: ok"
