#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
(cd "$work" && apt-get download python3-skimage plasma-workspace-wallpapers tuxpaint-stamps-default \
   >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
sk=$work/x/usr/lib/python3/dist-packages/skimage/data
kde=$work/x/usr/share/wallpapers
tux=$work/x/usr/share/tuxpaint/stamps
# scene NAME STAMP SKY GROUND HORIZON HEIGHT BOTTOM [CUT] [DRAW]: the stamp, HEIGHT per
# cent of the image tall (at most 88 % of the shown width wide), centred in the columns
# the game shows (the left 295 of 305), its foot at BOTTOM per cent; SKY above HORIZON per
# cent, GROUND below. CUT: ImageMagick options applied to the stamp first (-rotate 30);
# DRAW: drawing on the ground before the stamp is set on it (a flower's stem). 768 x 1000
# is the picture's shape on a 4:3 screen.
scene() {
  local name=$1 stamp=$2 sky=$3 ground=$4 w=768 h=1000 cutopts=${8:-} draw=${9:-}
  local tall=$((h * $6 / 100)) horizon=$((h * $5 / 100)) foot=$((h * $7 / 100))
  local shown=$((w * 295 / 305))
  local cut=$work/$name.png
  case $stamp in
    *.svg) rsvg-convert -h "$tall" "$stamp" -o "$cut" ;;
    *) convert "$stamp" -resize "x$tall" "$cut" ;;
  esac
  if [ -n "$cutopts" ]; then
    # shellcheck disable=SC2086  # the options are words
    convert "$cut" -background none $cutopts -trim +repage -resize "x$tall" "$cut"
  fi
  convert "$cut" -resize "$((shown * 88 / 100))x>" "$cut"
  local sw sh
  sw=$(identify -format %w "$cut")
  sh=$(identify -format %h "$cut")
  convert -size "${w}x$h" "xc:$sky" -fill "$ground" -draw "rectangle 0,$horizon $w,$h" \
    ${draw:+-draw "$draw"} \
    "$cut" -geometry "+$(((shown - sw) / 2))+$((foot - sh))" -composite -strip "src/$name.png"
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
copy eveningglow "$kde/EveningGlow/contents/images/2560x1600.jpg"
copy altai      "$kde/Altai/contents/images/5120x2880.png"
copy safelanding "$kde/SafeLanding/contents/images/5120x2880.jpg"
copy flyingkonqui "$kde/FlyingKonqui/contents/images/2560x1600.png"
# EGA colours: light cyan sky, light blue sky, green grass, white snow, blue sea, a brown
# table. Each subject stands high, so that the top third of the picture (what the
# smallest partial reward shows) already tells what it is.
scene mushroom  "$tux/plants/toadstool.svg"                       '#5555ff' '#00aa00' 58 72 68
scene snowman   "$tux/seasonal/winter/snowman2.svg"               '#5555ff' '#ffffff' 70 85 96
scene cake      "$tux/food/dessert/cartoon/birthday_cake.svg"     '#55ffff' '#aa5500' 59 80 64
scene monarch   "$tux/animals/insects/cartoon/monarchbutterfly.svg" '#55ffff' '#55ffff' 100 82 84
scene sailboat  "$tux/vehicles/ship/sail_boat1.svg"               '#55ffff' '#0000aa' 60 76 68
scene hedgehog  "$tux/animals/mammals/hedgehog.png"               '#55ffff' '#00aa00' 40 56 46
# The top third shows a ladybird's head and spotted shell, a daffodil's bloom, a giraffe's
# head and neck, a teddy bear's face, a rocket's nose.
scene ladybird  "$tux/animals/insects/cartoon/ladybug.png"        '#00aa00' '#00aa00' 100 92 69 '-rotate 38'
scene flower    "$tux/plants/flowers/daffodil.png"                '#5555ff' '#00aa00' 82 52 57 '' \
  'fill #00aa00 rectangle 362,380 380,1000'
scene giraffe   "$tux/animals/mammals/giraffe.png"                '#55ffff' '#ffff55' 78 95 84
scene teddy     "$tux/animals/mammals/bears/cartoon/teddy_bear.png" '#55ffff' '#aa5500' 72 85 80
scene rocket    "$tux/space/rocket3.svg"                          '#0000aa' '#0000aa' 100 94 97
