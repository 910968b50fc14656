#!/usr/bin/env bash
# Makes the committed copies in tools/pictures/src/ from the Debian packages they come
# from. Run by hand, once, when a source is added; `make assets` needs only the copies.
# Each copy is the whole image, reduced to at most 1000 pixels a side (the pictures are
# 305 x 290), as JPEG quality 92. The drawings from tuxpaint-stamps-default are cut-outs:
# each is set on a flat ground of EGA colours (sky, grass, sea), so that only the drawing
# itself is dithered, and kept as PNG. Needs apt-get, ImageMagick's convert and
# rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null || { echo "needs ImageMagick (apt-get install imagemagick)"; exit 1; }
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (apt-get install librsvg2-bin)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-skimage mate-backgrounds plasma-workspace-wallpapers \
   tuxpaint-stamps-default >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
sk=$work/x/usr/lib/python3/dist-packages/skimage/data
kde=$work/x/usr/share/wallpapers
mate=$work/x/usr/share/backgrounds/mate/nature
tux=$work/x/usr/share/tuxpaint/stamps
# scene NAME STAMP SKY GROUND HORIZON HEIGHT BOTTOM: the stamp, HEIGHT per cent of the
# image tall (at most 94 % wide), centred, its foot at BOTTOM per cent; SKY above
# HORIZON per cent, GROUND below. 768 x 1000 is the picture's shape on a 4:3 screen.
scene() {
  local name=$1 stamp=$2 sky=$3 ground=$4 w=768 h=1000
  local tall=$((h * $6 / 100)) horizon=$((h * $5 / 100)) foot=$((h * $7 / 100))
  local cut=$work/$name.png
  case $stamp in
    *.svg) rsvg-convert -h "$tall" "$stamp" -o "$cut" ;;
    *) convert "$stamp" -resize "x$tall" "$cut" ;;
  esac
  convert "$cut" -resize "$((w * 94 / 100))x>" "$cut"
  local sw sh
  sw=$(identify -format %w "$cut")
  sh=$(identify -format %h "$cut")
  convert -size "${w}x$h" "xc:$sky" -fill "$ground" -draw "rectangle 0,$horizon $w,$h" \
    "$cut" -geometry "+$(((w - sw) / 2))+$((foot - sh))" -composite -strip "src/$name.png"
  echo "src/$name.png  <-  ${stamp#$work/x}"
}
# copy NAME FILE
copy() {
  convert "$2" -resize '1000x1000>' -strip -quality 92 "src/$1.jpg"
  echo "src/$1.jpg  <-  ${2#$work/x}"
}
copy chelsea    "$sk/chelsea.png"
copy coffee     "$sk/coffee.png"
copy astronaut  "$sk/astronaut.png"
copy rocket     "$sk/rocket.jpg"
copy eveningglow "$kde/EveningGlow/contents/images/2560x1600.jpg"
copy altai      "$kde/Altai/contents/images/5120x2880.png"
copy autumn     "$kde/Autumn/contents/images/2560x1600.jpg"
copy safelanding "$kde/SafeLanding/contents/images/5120x2880.jpg"
copy colorfulcups "$kde/ColorfulCups/contents/images/2560x1600.jpg"
copy flyingkonqui "$kde/FlyingKonqui/contents/images/2560x1600.png"
copy ladybird   "$mate/LadyBird.jpg"
copy garden     "$mate/Garden.jpg"
copy dune       "$mate/Dune.jpg"
# EGA colours: light cyan sky, light blue sky, green grass, white snow, blue sea.
scene mushroom  "$tux/plants/toadstool.svg"                       '#5555ff' '#00aa00' 62 72 92
scene snowman   "$tux/seasonal/winter/snowman2.svg"               '#5555ff' '#ffffff' 70 85 96
scene cake      "$tux/food/dessert/cartoon/birthday_cake.svg"     '#55ffff' '#55ffff' 100 80 88
scene monarch   "$tux/animals/insects/cartoon/monarchbutterfly.svg" '#55ffff' '#55ffff' 100 95 90
scene sailboat  "$tux/vehicles/ship/sail_boat1.svg"               '#55ffff' '#0000aa' 68 76 80
scene hedgehog  "$tux/animals/mammals/hedgehog.png"               '#55ffff' '#00aa00' 44 56 58
