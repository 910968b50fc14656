#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The committed stroked fonts are exactly what viva-mkfont makes of the Hershey fonts.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$2
hershey=/usr/share/hershey-fonts
for f in rowmant cyrilc_1 cyrillic gothgbt gothitt; do
  if [ ! -f "$hershey/$f.jhf" ]; then
    echo "SKIP: $hershey/$f.jhf is missing (package hershey-fonts-data)"
    exit 0
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/viva-mkfont" --hershey "$hershey" "$out" >/dev/null
cmp "$out/trip.chr" "$src/data/trip.chr"
cmp "$out/goth.chr" "$src/data/goth.chr"
echo "trip.chr and goth.chr rebuilt identically"
