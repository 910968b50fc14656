#!/usr/bin/env bash
# The window build under Xvfb keeps RECORDS on every way out that is not Exit: the
# window's close button, SIGTERM, SIGINT, SIGHUP (the terminal closed) and the display
# connection lost; and without a display it says so and fails at once.
#   records_window.sh BUILD SOURCE   (skips, exit 77, without Xvfb or xdotool)
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
VIVA=$BUILD/viva
[[ -x $VIVA ]] || { echo "SKIP: $VIVA was not built (no SDL2)"; exit 77; }
for tool in Xvfb xdotool python3; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for f in egac16.bin trip.chr goth.chr rus_word.bin rus_tabl.bin help.pct; do
  [[ -f $SRC/data/$f ]] || { echo "SKIP: data/$f is not there yet"; exit 77; }
done
WORK=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir "$WORK/data"
cp "$SRC"/data/* "$WORK/data/"
fail() { echo "FAIL: $*"; [[ -f $WORK/out.txt ]] && cat "$WORK/out.txt"; exit 1; }

start_x() {
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 1 50); do
    [[ -s $WORK/display ]] && break
    sleep 0.1
  done
  [[ -s $WORK/display ]] || { echo "SKIP: Xvfb did not start"; exit 77; }
  export DISPLAY=:$(head -1 "$WORK/display")
}

# Starts the game on the title screen (RECORDS read), with no table yet; in DIR (default
# the full data) and with the game's arguments. Leaks of the display's own libraries are
# no concern of a sanitizer build here.
launch() {
  local dir=${1:-$WORK/data}
  shift
  rm -f "$dir/RECORDS" "$WORK/trace.txt"
  (cd "$dir" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    VIVA_SCALE=1 VIVA_ASPECT=0 HOME="$WORK" VIVA_TRACE="$WORK/trace.txt" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$VIVA" "$@" >"$WORK/out.txt" 2>&1) &
  pid=$!
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Viva$' 2>/dev/null | head -1)
    [[ -n $wid && -s $WORK/trace.txt ]] && break
    kill -0 $pid 2>/dev/null || fail "viva ended by itself"
    sleep 0.1
  done
  [[ -n $wid && -s $WORK/trace.txt ]] || fail "no window or no drawing within 10 s (launch $*)"
  sleep 0.5
}
ended() {  # ended WANT_CODE WHAT
  local code=
  for _ in $(seq 1 100); do
    if ! kill -0 $pid 2>/dev/null; then
      wait $pid
      code=$?
      break
    fi
    sleep 0.1
  done
  [[ -n $code ]] || { kill -KILL $pid; fail "$2: viva did not end"; }
  [[ $code -eq $1 ]] || fail "$2: exit $code, want $1"
  [[ -f ${3:-$WORK/data}/RECORDS ]] || fail "$2: RECORDS was not written"
}

start_x
launch
python3 "$SRC/tests/e2e/x11_close.py" "$wid"
ended 0 "the close button"
for sig in TERM INT HUP; do
  launch
  kill -$sig $pid
  ended 0 "SIG$sig"
done
# SIGTERM in the name entry of a game just won: the result goes in with the name typed.
game=$WORK/game
mkdir "$game"
cp "$WORK/data/egac16.bin" "$WORK/data"/*.pic "$WORK/data/trip.chr" "$WORK/data/goth.chr" \
  "$WORK/data/help.pct" "$game/"
"$BUILD/viva-mkdict" "$SRC/tests/fixtures/game_words.txt" "$game" >/dev/null
launch "$game" 9
python3 "$SRC/tests/e2e/window_win.py" "$wid" AB
drive=$?
if [[ $drive -eq 3 ]]; then
  echo "NOTE: the game could not be driven to the name entry in time; that case is not tried"
  kill -KILL $pid
  wait $pid 2>/dev/null
else
  [[ $drive -eq 0 ]] || fail "driving the game: $drive"
  kill -TERM $pid
  ended 0 "SIGTERM in the name entry" "$game"
  [[ $(od -An -tx1 -N11 "$game/RECORDS") == " 0a 41 42 20 20 20 20 20 20 20 20" ]] ||
    fail "SIGTERM in the name entry: $(od -An -c "$game/RECORDS")"
fi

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
echo "records window: ok"
