#!/usr/bin/env bash
# Alt+Enter under a window manager: the picture fills the screen, letterboxed, and comes
# back whole in the window; a resized window is letterboxed. Both ways of drawing.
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
wait_size() {  # wait_size WxH WHAT
  for _ in $(seq 1 30); do
    [[ $(size) == "$1" ]] && return
    sleep 0.1
  done
  fail "$2: the window is $(size), want $1"
}

for renderer in software gl; do
  VIVA_RENDERER=$renderer launch
  # 800 x 600 holds the 640:350 picture as 800 x 438 at y 81.
  xdotool key --window "$wid" alt+Return
  wait_size 800x600 "$renderer: Alt+Enter"
  sleep 0.5
  import -window root "$WORK/full.png"
  black "$WORK/full.png" 800x75+0+0 || fail "$renderer: full screen: no black band above"
  black "$WORK/full.png" 800x75+0+525 || fail "$renderer: full screen: no black band below"
  for part in 100x60+0+90 100x60+700+90 100x60+0+450 100x60+700+450; do
    black "$WORK/full.png" $part && fail "$renderer: full screen: $part is black (cropped)"
  done

  xdotool key --window "$wid" alt+Return
  wait_size 640x350 "$renderer: Alt+Enter again"
  sleep 0.5
  import -window "$wid" "$WORK/back.png"
  for part in 60x60+0+0 60x60+580+290; do
    black "$WORK/back.png" $part && fail "$renderer: back in the window: $part is black"
  done

  # 780 x 350: the picture at 640 x 350 in the middle, black at the sides.
  xdotool windowsize "$wid" 780 350
  wait_size 780x350 "$renderer: resize"
  sleep 0.5
  import -window "$wid" "$WORK/wide.png"
  black "$WORK/wide.png" 60x350+0+0 || fail "$renderer: resized: no black band at the left"
  black "$WORK/wide.png" 60x350+720+0 || fail "$renderer: resized: no black band at the right"
  for part in 60x60+75+5 60x60+645+285; do
    black "$WORK/wide.png" $part && fail "$renderer: resized: $part is black"
  done
  kill -TERM $pid
  wait $pid 2>/dev/null
  pid=
done

echo "window fullscreen: ok"
