# SPDX-License-Identifier: GPL-3.0-or-later
# The window build under Xvfb for the records tests: sourced with BUILD and SOURCE as
# $1 and $2; skips (exit 77) without the window build, Xvfb, xdotool or the data.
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
pid=
cleanup() {
  [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null  # a game a failed step left running
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir "$WORK/data"
cp "$SRC"/data/* "$WORK/data/"
fail() { echo "FAIL: $*"; [[ -f $WORK/out.txt ]] && cat "$WORK/out.txt"; exit 1; }

start_x() {
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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
  rm -f "$dir/RECORDS"
  (cd "$dir" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    VIVA_SCALE=1 VIVA_ASPECT=0 HOME="$WORK" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$VIVA" "$@" >"$WORK/out.txt" 2>&1) &
  pid=$!
  for _ in $(seq 1 200); do
    wid=$(xdotool search --name '^Viva$' 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    kill -0 $pid 2>/dev/null || fail "viva ended by itself"
    sleep 0.1
  done
  [[ -n $wid ]] || fail "no window within 20 s (launch $*)"
  # The table is read right after the window opens, before the title screen.
  sleep 1
}
ended() {  # ended WANT_CODE WHAT
  local code=
  for _ in $(seq 1 100); do
    if ! kill -0 $pid 2>/dev/null; then
      wait $pid
      code=$?
      pid=
      break
    fi
    sleep 0.1
  done
  [[ -n $code ]] || fail "$2: viva did not end"
  [[ $code -eq $1 ]] || fail "$2: exit $code, want $1"
  [[ -f ${3:-$WORK/data}/RECORDS ]] || fail "$2: RECORDS was not written"
}

