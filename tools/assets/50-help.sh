#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# data/help.pct: the help picture, drawn by the game's own driver and text layer (so it
# needs data/egac16.bin and data/trip.chr, made before it). Its previews go to
# tools/pictures/previews/.
#   VIVA_BUILD   the build folder (viva-mkhelp)
#   HELP_OUT     where the picture goes (default data/help.pct)
#   PREVIEWS     where the previews go (default tools/pictures/previews; empty: none)
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${VIVA_BUILD:?VIVA_BUILD: the build folder}"
out=${HELP_OUT:-data/help.pct}
prev=${PREVIEWS-tools/pictures/previews}
previews=()
if [ -n "$prev" ]; then
  mkdir -p "$prev"
  previews=(--preview "$prev/help.png" --frame "$prev/help-frame.png")
fi
"$VIVA_BUILD/viva-mkhelp" --data data "${previews[@]}" "$out"
echo "$out"
