#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs a folder of data files as the page loads them, mounted at /data:
#   NAME.data and its loader NAME-data.js: what the game needs before its title;
#   NAME-late.data and its index NAME-late.json: the pictures (*.pic, *.pct) and the
#   dictionary (rus_*.bin), which the game reads only after the title has had a key;
#   fetched beside the game, in place before it takes one.
#   pack-data.sh DIR NAME
set -euo pipefail
dir=${1:?folder of data files}
name=${2:?package name}
packager=$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py
[ -f "$packager" ] || packager=/usr/share/emscripten/tools/file_packager.py
early=$(mktemp -d)
trap 'rm -rf "$early"' EXIT
find "$dir" -maxdepth 1 -type f ! -iname '*.pic' ! -iname '*.pct' ! -iname 'rus_*.bin' -exec cp {} "$early/" \;
python3 "$packager" "$name.data" --preload "$early@/data" --js-output="$name-data.js" 2>&1 | { grep -v "FORCE_FILESYSTEM" || true; }
python3 - "$dir" "$name-late" <<'PY'
import json, os, sys
src, out = sys.argv[1], sys.argv[2]
index, at = [], 0
with open(out + '.data', 'wb') as data:
    for f in sorted(os.listdir(src)):
        p = os.path.join(src, f)
        low = f.lower()
        if not os.path.isfile(p) or not (low.endswith(('.pic', '.pct')) or
                                         (low.startswith('rus_') and low.endswith('.bin'))):
            continue
        b = open(p, 'rb').read()
        data.write(b)
        index.append({'name': f, 'start': at, 'end': at + len(b)})
        at += len(b)
json.dump(index, open(out + '.json', 'w'), separators=(',', ':'))
PY
