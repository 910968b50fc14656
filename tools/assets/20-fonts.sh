#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# data/trip.chr and data/goth.chr: the stroked fonts, from the Hershey fonts.
set -euo pipefail
dir=/usr/share/hershey-fonts
if [ ! -f "$dir/rowmant.jhf" ]; then
  echo "installing hershey-fonts-data for $dir"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq hershey-fonts-data
fi
"$VIVA_BUILD/viva-mkfont" --hershey "$dir" data
