#!/usr/bin/env bash
# Makes the committed copies in tools/pictures/src/ from the Debian packages they come
# from. Run by hand, once, when a source is added; `make assets` needs only the copies.
# Each copy is the whole image, reduced to at most 1000 pixels a side (the pictures are
# 305 x 290), as JPEG quality 92. Needs apt-get and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null || { echo "needs ImageMagick (apt-get install imagemagick)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-skimage mate-backgrounds plasma-workspace-wallpapers \
   ukui-wallpapers >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
sk=$work/x/usr/lib/python3/dist-packages/skimage/data
kde=$work/x/usr/share/wallpapers
mate=$work/x/usr/share/backgrounds/mate/nature
ukui=$work/x/usr/share/backgrounds
# copy NAME FILE
copy() {
  convert "$2" -resize '1000x1000>' -strip -quality 92 "src/$1.jpg"
  echo "src/$1.jpg  <-  ${2#$work/x}"
}
copy chelsea    "$sk/chelsea.png"
copy coffee     "$sk/coffee.png"
copy astronaut  "$sk/astronaut.png"
copy rocket     "$sk/rocket.jpg"
copy hubble     "$sk/hubble_deep_field.jpg"
copy eveningglow "$kde/EveningGlow/contents/images/2560x1600.jpg"
copy fallenleaf "$kde/FallenLeaf/contents/images/2560x1600.jpg"
copy path       "$kde/Path/contents/images/2560x1600.jpg"
copy altai      "$kde/Altai/contents/images/5120x2880.png"
copy autumn     "$kde/Autumn/contents/images/2560x1600.jpg"
copy safelanding "$kde/SafeLanding/contents/images/5120x2880.jpg"
copy colorfulcups "$kde/ColorfulCups/contents/images/2560x1600.jpg"
copy flyingkonqui "$kde/FlyingKonqui/contents/images/2560x1600.png"
copy ladybird   "$mate/LadyBird.jpg"
copy garden     "$mate/Garden.jpg"
copy yellowflower "$mate/YellowFlower.jpg"
copy dune       "$mate/Dune.jpg"
copy goldfish   "$ukui/goldfish.png"
copy the-mouse  "$ukui/the-mouse.jpg"
