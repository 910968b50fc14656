#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sheet of every picture as it stands in the game's frame, stretched to the shape it
# has on a 4:3 screen, for looking at them together: tools/pictures/previews/sheet.png.
# Run after `make assets`; needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/previews"
tiles=()
for f in *-frame.png; do
  n=${f%-frame.png}
  convert "$f" -scale 100%x137% -gravity north -background gray20 -splice 0x18 \
    -fill white -pointsize 14 -annotate +0+1 "$n" "/tmp/sheet-$n.png"
  tiles+=("/tmp/sheet-$n.png")
done
montage "${tiles[@]}" -tile 5x -geometry +4+4 -background gray20 sheet.png
rm -f "${tiles[@]}"
echo "tools/pictures/previews/sheet.png"
