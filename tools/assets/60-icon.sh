#!/usr/bin/env bash
# The desktop icon, drawn with the game's own tiles and font.
set -euo pipefail
mkdir -p dist/icons
"$VIVA_BUILD/viva-mkicon" data dist/icons
