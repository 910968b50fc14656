#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the page's icons (web/icons/) from the game's icon, dist/icons/viva.svg:
# the manifest's 192 and 512, a maskable 512 (the tile inside the middle 80 %, which
# every mask keeps, on black), the touch icon and the favicon. Needs rsvg-convert and
# ImageMagick's convert; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=dist/icons/viva.svg
out=web/icons
for s in 192 512; do rsvg-convert -w $s -h $s "$svg" -o "$out/icon-$s.png"; done
rsvg-convert -w 180 -h 180 "$svg" -o "$out/apple-touch-icon.png"
rsvg-convert -w 32 -h 32 "$svg" -o "$out/favicon-32.png"
rsvg-convert -w 400 -h 400 "$svg" -o "$out/maskable.tmp.png"
convert "$out/maskable.tmp.png" -background '#000000' -gravity center -extent 512x512 -strip \
  "$out/icon-maskable-512.png"
rm "$out/maskable.tmp.png"
for f in "$out"/*.png; do convert "$f" -strip "$f"; done
