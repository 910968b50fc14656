#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How well the help screen reads at a glance, measured by OCR: tesseract (Russian and
# English, its dictionaries off, so that it reads letters and not guessed words) reads
# the help picture as the game shows it, and the same text drawn in the driver's 8 x 14
# screen font at the same places (the floor to reach). Prints each one's character
# error rate against the help text; letters that look the same in both alphabets count
# as one. Needs tesseract-ocr, tesseract-ocr-rus and ImageMagick's convert.
#   usage: tools/measure-ocr.sh [BUILD] [DATA] [KEEP] [TEXT]
#   BUILD  the build folder (default build), DATA the data folder (default data),
#   KEEP   a folder to keep the images and the OCR texts in (default: thrown away),
#   TEXT   the text the game's picture shows, UTF-8 (default: the text viva-mkhelp
#          draws now; give it to measure an older help.pct)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
data=$(cd "${2:-data}" && pwd)
for tool in tesseract convert python3; do
  command -v "$tool" >/dev/null || { echo "measure-ocr: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${3:-}
text=${4:-}

# The game's own screen, once the help has risen.
mkdir -p "$work/data"
cp "$data"/* "$work/data/"
rm -f "$work/data/RECORDS"
printf 'key Enter\nwait 8000\nsnap help\n' >"$work/script.txt"
"$build/viva-headless" --data "$work/data" --script "$work/script.txt" --frames "$work/frames" \
  --max-ms 60000 >/dev/null 2>&1 || true
[ -f "$work/frames/help.png" ] || { echo "measure-ocr: no help snapshot" >&2; exit 1; }
convert "$work/frames/help.png" -crop 295x289+320+21 +repage "$work/game.png"

# The same text in the screen font, and the text itself.
"$build/viva-mkhelp" --data "$data" --screen-font --frame "$work/frame.png" \
  --text "$work/help.txt" "$work/screen.pct" >/dev/null
convert "$work/frame.png" -crop 295x289+11+7 +repage "$work/screen.png"
[ -z "$text" ] || cp "$text" "$work/game-text.txt"
[ -n "$text" ] || cp "$work/help.txt" "$work/game-text.txt"

# Ground white, every colour of ink black (the white closing line too), four times larger with the pixels kept sharp.
read_text() {
  convert "$work/$1.png" -fill black -opaque white -fill white -opaque '#5555FF' \
    -fill black +opaque white \
    -filter point -resize 400% "$work/$1-x4.png"
  tesseract "$work/$1-x4.png" "$work/$1" -l rus+eng --psm 6 -c load_system_dawg=0 \
    -c load_freq_dawg=0 >/dev/null 2>&1
}
read_text game
read_text screen

python3 - "$work/game-text.txt" "$work/game.txt" "$work/help.txt" "$work/screen.txt" <<'EOF'
import re, sys
same = str.maketrans("ABCEHKMOPTXaceopxy", "АВСЕНКМОРТХасеорху")
def norm(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub("[\u2010-\u2015\u2212]", "-", text).translate(same)
    return " ".join(text.split())  # where the lines break does not count
def distance(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]
for name, want, path in (("game's stroked font", sys.argv[1], sys.argv[2]),
                         ("screen font (floor)", sys.argv[3], sys.argv[4])):
    ref = norm(want)
    d = distance(ref, norm(path))
    print(f"{name}: {d} errors in {len(ref)} characters, CER {100 * d / len(ref):.1f} %")
EOF
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work"/*.png "$work"/*.txt "$keep/"
fi
