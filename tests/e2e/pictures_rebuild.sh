#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The committed pictures and help picture are exactly what their tools make of the
# committed sources (and of the committed driver file and font, for the help).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
VIVA_BUILD=$build PICTURES_OUT=$out PREVIEWS= bash "$src/tools/assets/40-pictures.sh" >/dev/null
n=0
for f in "$out"/*.pic; do
  cmp "$f" "$src/data/$(basename "$f")"
  n=$((n + 1))
done
[ "$n" -eq "$(ls "$src"/data/*.pic | wc -l)" ] || { echo "data/ holds pictures not in the list"; exit 1; }
VIVA_BUILD=$build HELP_OUT=$out/help.pct PREVIEWS= bash "$src/tools/assets/50-help.sh" >/dev/null
cmp "$out/help.pct" "$src/data/help.pct"
echo "$n pictures and the help picture rebuilt identically"
