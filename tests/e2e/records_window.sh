#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window build under Xvfb keeps RECORDS on every way out that is not Exit: the
# window's close button, SIGTERM, SIGINT, SIGHUP (the terminal closed) and the display
# connection lost; a lock another program holds ends the save after a bounded wait, the
# window responsive meanwhile; and without a display it says so and fails at once.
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
# Another program holds the table's lock: the window keeps handling its events while the
# save waits, and a second close, or a signal, ends the wait at once with the report.
hows="close TERM"
command -v xwininfo >/dev/null || { echo "note: no xwininfo (x11-utils), no held-lock case"; hows=; }
for how in $hows; do
  (exec 9<"$WORK/data" && flock 9 && exec sleep 60) &
  holder=$!
  launch
  python3 "$SRC/tests/e2e/x11_close.py" "$wid"
  sleep 1
  kill -0 $pid 2>/dev/null || fail "held lock: the save did not wait for it"
  if [[ $how == close ]]; then python3 "$SRC/tests/e2e/x11_close.py" "$wid"; else kill -TERM $pid; fi
  for _ in $(seq 1 20); do grep -q "Runtime error" "$WORK/out.txt" && break; sleep 0.1; done
  grep -q "Runtime error" "$WORK/out.txt" || fail "held lock: a second $how did not end the wait"
  # The report's message box, as for every runtime error in the window: closed.
  box=
  for _ in $(seq 1 50); do
    box=$(xwininfo -root -tree 2>/dev/null |
      awk -v game="$(printf '0x%x' "$wid")" '/"Viva"/ && $1 != game {print $1; exit}')
    [[ -n $box ]] && break
    sleep 0.1
  done
  [[ -n $box ]] || fail "held lock, $how: no message box"
  python3 "$SRC/tests/e2e/x11_close.py" "$box"
  for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "held lock, $how: the report's box did not close"
  wait $pid
  code=$?
  pid=
  kill $holder
  wait $holder 2>/dev/null
  [[ $code -eq 5 ]] || fail "held lock, $how: exit $code"
  grep -q "another program holds the table's lock" "$WORK/out.txt" || fail "held lock, $how: no reason"
  [[ -f $WORK/data/RECORDS ]] && fail "held lock, $how: RECORDS was written"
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
