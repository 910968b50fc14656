#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first window under Xvfb 1366 x 768: the largest 4:3 size that fits (960 x 720), and
# the game's own icon (_NET_WM_ICON, 48 x 48, the tile's yellow letter in it).
#   window_first.sh BUILD SOURCE   (skips, exit 77, without Xvfb, xdotool or xprop)
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
VIVA=$BUILD/viva
[[ -x $VIVA ]] || { echo "SKIP: $VIVA was not built (no SDL2)"; exit 77; }
for tool in Xvfb xdotool xprop xwininfo; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[[ -f $SRC/data/rus_word.bin ]] || { echo "SKIP: the data are not built yet"; exit 77; }
WORK=$(mktemp -d)
xvfb= pid=
trap '[[ -n $pid ]] && kill -KILL $pid 2>/dev/null; [[ -n $xvfb ]] && kill $xvfb; rm -rf "$WORK"' EXIT
mkdir "$WORK/data"
cp "$SRC"/data/*.bin "$SRC"/data/*.chr "$SRC"/data/*.pct "$SRC"/data/cat.pic "$WORK/data/"
fail() { echo "FAIL: $*"; cat "$WORK/out.txt"; exit 1; }

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 50); do [[ -s $WORK/display ]] && break; sleep 0.1; done
[[ -s $WORK/display ]] || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=:$(head -1 "$WORK/display")

(cd "$WORK/data" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u VIVA_SCALE -u VIVA_ASPECT \
  SDL_AUDIODRIVER=dummy HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$VIVA" >"$WORK/out.txt" 2>&1) &
pid=$!
wid=
for _ in $(seq 1 200); do
  wid=$(xdotool search --name '^Viva$' 2>/dev/null | head -1)
  [[ -n $wid ]] && break
  kill -0 $pid 2>/dev/null || fail "viva ended by itself"
  sleep 0.1
done
[[ -n $wid ]] || fail "no window within 20 s"
size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[[ $size == 960x720 ]] || fail "the first window is $size, want 960x720"
icon=$(xprop -id "$wid" -f _NET_WM_ICON 32x ' $0+\n' _NET_WM_ICON | grep -o '0x[0-9a-f]*')
[[ $(head -2 <<<"$icon" | tr '\n' ' ') == "0x30 0x30 " ]] || fail "no 48 x 48 icon: $(head -c 99 <<<"$icon")"
grep -q '0xffffff55' <<<"$icon" || fail "the icon has no yellow letter"
kill -TERM $pid
wait $pid
pid=
echo "window first: ok"
