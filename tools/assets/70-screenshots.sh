#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# dist/screenshots/: frames of a won game for the AppStream metadata (the title, a word
# half guessed, the prize picture), played by viva-headless over the fixture word list
# so the script knows every word, and shown at 4:3 as the window shows them.
#   VIVA_BUILD   the build folder (viva-headless, viva-mkdict)
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${VIVA_BUILD:?VIVA_BUILD: the build folder}"
command -v convert >/dev/null || { echo "70-screenshots.sh: needs convert (imagemagick)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/data" "$tmp/frames"
cp data/egac16.bin data/*.chr data/*.pic data/help.pct "$tmp/data/"
"$VIVA_BUILD/viva-mkdict" tests/fixtures/game_words.txt "$tmp/data" >/dev/null
python3 tests/e2e/game_script.py perfect | sed '0,/^wait 4000$/s//wait 4000\nsnap title/' \
  >"$tmp/script"
"$VIVA_BUILD/viva-headless" --data "$tmp/data" --script "$tmp/script" --clock 10:00:00.00 \
  --frames "$tmp/frames" >/dev/null
mkdir -p dist/screenshots
for shot in title:title game_midword:board game_end_picture:picture; do
  # Whole pixels first, then smoothed down to 4:3, as the window scales.
  convert "$tmp/frames/${shot%%:*}.png" -scale 400% -filter Triangle -resize '1280x960!' \
    -strip "dist/screenshots/${shot#*:}.png"
  echo "dist/screenshots/${shot#*:}.png"
done
