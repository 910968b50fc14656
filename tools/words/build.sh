#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds data/words.txt from the Debian word lists and npm packages named below.
# Needs: hunspell-ru aspell-ru mythes-ru tesseract-ocr-rus fortunes-ru mueller7-dict
# dict-freedict-eng-rus (apt, installed by tools/install-deps.sh words), Node 20 and the
# packages of package-lock.json (npm ci). What the lists are for: POLICY.md.
#   tools/words/build.sh [REVIEWDIR]   REVIEWDIR gets the ranked lists for reading
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$root/tools/install-deps.sh" words
need=(/usr/share/hunspell/ru_RU.dic /usr/share/mythes/th_ru_RU_v2.dat
      /usr/share/tesseract-ocr/5/tessdata/rus.traineddata /usr/share/games/fortunes/ru
      /usr/share/dictd/mueller7.dict.dz /usr/share/dictd/freedict-eng-rus.dict.dz)
for f in "${need[@]}"; do
  [ -e "$f" ] || { echo "missing $f: run tools/install-deps.sh words" >&2; exit 1; }
done
command -v aspell >/dev/null && command -v hunspell >/dev/null && command -v dawg2wordlist >/dev/null ||
  { echo "needs hunspell, aspell and tesseract's dawg2wordlist" >&2; exit 1; }
[ -d "$here/node_modules/az" ] || (cd "$here" && npm ci --no-audit --no-fund)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The word list inside tesseract's Russian model (web text), used as a commonness signal.
(cd "$tmp" && combine_tessdata -u /usr/share/tesseract-ocr/5/tessdata/rus.traineddata rus. >/dev/null 2>&1 &&
  dawg2wordlist rus.lstm-unicharset rus.lstm-word-dawg tess.txt >/dev/null 2>&1)

args=(--tess "$tmp/tess.txt" --out "$root/data/words.txt")
[ $# -ge 1 ] && args+=(--review "$1")
node "$here/build.js" "${args[@]}"
