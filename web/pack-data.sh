#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs a folder of data files as the page loads them: NAME.data and its loader
# NAME-data.js, mounted at /data.   pack-data.sh DIR NAME
set -euo pipefail
dir=${1:?folder of data files}
name=${2:?package name}
packager=$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py
[ -f "$packager" ] || packager=/usr/share/emscripten/tools/file_packager.py
python3 "$packager" "$name.data" --preload "$dir@/data" --js-output="$name-data.js" 2>&1 | { grep -v "FORCE_FILESYSTEM" || true; }
