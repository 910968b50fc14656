#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alt+Enter under a window manager: the picture fills the screen, letterboxed, and comes
# back whole in the window; a resized window is letterboxed. Both ways of drawing. None
# of it is input: a pointer resting over the window keeps its place in the game.
#   window_fullscreen.sh BUILD SOURCE   (skips, exit 77, without Xvfb, xdotool, openbox
#   or ImageMagick)
source "$(dirname "$0")/x11_session.bash"
for tool in openbox import convert; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

start_x
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; cleanup' EXIT
sleep 1

# mean SHOT WxH+X+Y: the mean brightness of that part of the shot, 0 for black.
mean() { convert "$1" -crop "$2" +repage -format '%[fx:mean]' info:; }
black() { [[ $(mean "$1" "$2") == 0 ]]; }
size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
wait_size() {  # wait_size WxH WHAT (within 10 s)
  for _ in $(seq 1 100); do
    [[ $(size) == "$1" ]] && return
    sleep 0.1
  done
  fail "$2: the window is $(size), want $1"
}

# full, back, wide SHOT: what the screen must show after each step; each prints what is
# wrong and fails, or is silent.
full() {
  black "$1" 800x75+0+0 || { echo "full screen: no black band above"; return 1; }
  black "$1" 800x75+0+525 || { echo "full screen: no black band below"; return 1; }
  for part in 100x60+0+90 100x60+700+90 100x60+0+450 100x60+700+450; do
    black "$1" $part && { echo "full screen: $part is black (cropped)"; return 1; }
  done
  return 0
}
back() {
  for part in 60x60+0+0 60x60+580+290; do
    black "$1" $part && { echo "back in the window: $part is black"; return 1; }
  done
  return 0
}
wide() {
  black "$1" 60x350+0+0 || { echo "resized: no black band at the left"; return 1; }
  black "$1" 60x350+720+0 || { echo "resized: no black band at the right"; return 1; }
  for part in 60x60+75+5 60x60+645+285; do
    black "$1" $part && { echo "resized: $part is black"; return 1; }
  done
  return 0
}
# shows CHECK WINDOW WHAT: the next frames must come to pass CHECK within 10 s (a slow
# build, a sanitizer's, may take a while to draw after the change).
shows() {
  local why
  for _ in $(seq 1 50); do
    import -window "$2" "$WORK/shot.png"
    why=$($1 "$WORK/shot.png") && return
    sleep 0.2
  done
  fail "$3: $why"
}

for renderer in software gl; do
  # The pointer rests over the window from the start, off its middle (which full screen
  # keeps in place).
  xdotool mousemove 200 200
  VIVA_TRACE=$WORK/trace.txt VIVA_RENDERER=$renderer launch
  # The title waits with the pointer where the first read of the mouse put it.
  for _ in $(seq 1 100); do
    grep -q ' Mouse ' "$WORK/trace.txt" && break
    sleep 0.1
  done
  moves=$(grep -c ' Mouse ' "$WORK/trace.txt")
  [[ $moves == 1 ]] || fail "$renderer: the first read of the mouse did not see the pointer"
  # 800 x 600 holds the 640:350 picture as 800 x 438 at y 81.
  xdotool key --window "$wid" alt+Return
  wait_size 800x600 "$renderer: Alt+Enter"
  shows full root "$renderer"

  xdotool key --window "$wid" alt+Return
  wait_size 640x350 "$renderer: Alt+Enter again"
  shows back "$wid" "$renderer"

  # 780 x 350: the picture at 640 x 350 in the middle, black at the sides.
  xdotool windowsize "$wid" 780 350
  wait_size 780x350 "$renderer: resize"
  shows wide "$wid" "$renderer"
  sleep 0.5
  [[ $(grep -c ' Mouse ' "$WORK/trace.txt") == "$moves" ]] ||
    fail "$renderer: a change of the window moved the game's pointer: $(grep ' Mouse ' "$WORK/trace.txt")"
  kill -TERM $pid
  wait $pid 2>/dev/null
  pid=
done

echo "window fullscreen: ok"
