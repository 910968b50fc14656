#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the machine-readable copyright file (Debian's DEP-5 format) to standard output:
# dist/copyright.in with a paragraph for each picture, taken from the table of
# data/SOURCES.md and the picture list, so a new picture cannot ship without its licence.
#   dist/copyright.sh SOURCE_DIR "NAME <ADDRESS>" YEAR
set -euo pipefail
src=$1 maintainer=$2 year=$3
fail() { echo "copyright.sh: $*" >&2; exit 1; }

pictures=$(awk -F'|' '
  function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
  $2 ~ /\.pic *$/ { print trim($2) "\t" trim($5) "\t" trim($6) }' "$src/data/SOURCES.md")
stanzas=""
for pic in "$src"/data/*.pic; do
  name=$(basename "$pic")
  row=$(grep -P "^\Q$name\E\t" <<<"$pictures" || true)
  [ -n "$row" ] || fail "$name has no row in data/SOURCES.md"
  IFS=$'\t' read -r _ author licence <<<"$row"
  case "$licence" in
    CC0) licence=CC0-1.0 ;;
    "public domain") licence=public-domain ;;
    LGPL-3) ;;
    GPL-2+) ;;
    "CC BY-SA 4.0") licence=CC-BY-SA-4.0 ;;
    "this project's own") licence=GPL-3+ author="$year Viva developers" ;;
    *) fail "$name: licence \"$licence\" is not known here (add it to dist/copyright.in)" ;;
  esac
  files="data/$name"
  image=$(awk -v n="${name%.pic}" '$1 == n && $2 !~ /^scene:/ { print $2 }' \
    "$src/tools/pictures/pictures.txt")
  [ -z "$image" ] || files+=$'\n'"       tools/pictures/src/$image"
  stanzas+=$'\n'"Files: $files"$'\n'"Copyright: $author"$'\n'"License: $licence"$'\n'
done

# The template with the pictures' paragraphs in place, then without the licence texts
# that no paragraph names.
awk -v pictures="$stanzas" -v maintainer="$maintainer" -v year="$year" '
  $0 == "@PICTURES@" { printf "%s\n", pictures; next }
  { gsub(/@MAINTAINER@/, maintainer); gsub(/@YEAR@/, year); print }' "$src/dist/copyright.in" |
awk '
  { lines[NR] = $0 }
  /^Files:/ { files = 1 }
  /^$/ { files = 0 }
  files && /^License:/ {
    n = split(substr($0, 10), names, / +(and|or) +/)
    for (i = 1; i <= n; i++) { gsub(/[ ,]/, "", names[i]); used[names[i]] = 1 }
  }
  END {
    for (i = 1; i <= NR; i++) {
      if (lines[i] ~ /^License: / && (i == 1 || lines[i - 1] == "") && !(substr(lines[i], 10) in used)) {
        while (i <= NR && lines[i] != "") i++
        continue
      }
      print lines[i]
    }
  }'
