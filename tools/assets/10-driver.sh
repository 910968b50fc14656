#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# data/egac16.bin: the display driver's font and pointer.
set -euo pipefail
cd "$(dirname "$0")/../.."
font=/usr/share/console-cyrillic/866_8x14.psf
if [ ! -f "$font" ]; then
  echo "installing console-cyrillic for $font"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq console-cyrillic
fi
"$VIVA_BUILD/viva-mkdriver" --font "$font" --out data/egac16.bin
