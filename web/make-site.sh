#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site: the files a static host serves, alone in one folder.
#   make-site.sh BUILD_DIR SOURCE_DIR SITE_DIR
# The code and data carry the first 12 hex digits of their SHA-256 in their names, so a
# cache can never pair a new viva.js with an old viva.wasm; index.html names them, and
# the service worker's list and version follow from them.
set -euo pipefail
build=${1:?build dir} src=${2:?source dir} site=${3:?site dir}
rm -rf "$site.new"
mkdir -p "$site.new/icons" "$site.new/about"
declare -A named
for f in viva.js viva.wasm viva-data.js viva.data viva-late.data; do
  h=$(sha256sum "$build/$f" | cut -c1-12)
  n="${f%.*}.$h.${f##*.}"
  cp "$build/$f" "$site.new/$n"
  named[$f]=$n
done
map=$(printf '{"viva.js": "%s", "viva.wasm": "%s", "viva-data.js": "%s", "viva.data": "%s", "viva-late.data": "%s", "late": %s}' \
  "${named[viva.js]}" "${named[viva.wasm]}" "${named[viva-data.js]}" "${named[viva.data]}" \
  "${named[viva-late.data]}" "$(cat "$build/viva-late.json")")
# The code and the data start downloading with the page.
preload="<link rel=\"preload\" href=\"${named[viva.wasm]}\" as=\"fetch\" type=\"application/wasm\" crossorigin>"
preload+=$'\n'"<link rel=\"preload\" href=\"${named[viva.js]}\" as=\"script\">"
preload+=$'\n'"<link rel=\"preload\" href=\"${named[viva-data.js]}\" as=\"script\">"
MAP=$map PRELOAD=$preload python3 - "$src/web/index.html" "$site.new/index.html" <<'PY'
import os, sys
s = open(sys.argv[1], encoding='utf-8').read()
s = s.replace('/*FILES*/{}', os.environ['MAP']).replace('<!--preload-->', os.environ['PRELOAD'])
open(sys.argv[2], 'w', encoding='utf-8').write(s)
PY
cp "$src/web/manifest.webmanifest" "$site.new/"
cp "$src"/web/icons/*.png "$site.new/icons/"
# The credits: the data's sources and licences, and the code's licence.
{ printf '\xef\xbb\xbf'; cat "$src/data/SOURCES.md"; } > "$site.new/about/SOURCES.txt"
if [ -f "$src/COPYING" ]; then
  { printf '\xef\xbb\xbf'; cat "$src/COPYING"; } > "$site.new/about/COPYING.txt"
else
  printf '\xef\xbb\xbfViva is free software under the GNU General Public License, version 3 or any later\nversion (GPL-3.0-or-later): https://www.gnu.org/licenses/gpl-3.0.txt\n' \
    > "$site.new/about/COPYING.txt"
fi
# What the service worker keeps: everything but itself.
files=$(cd "$site.new" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
list=$(printf '%s\n' "./" $files | python3 -c 'import json,sys; print(json.dumps([l.strip() for l in sys.stdin if l.strip()]))')
version=$(cd "$site.new" && LC_ALL=C sha256sum $files | sha256sum | cut -c1-12)
LIST=$list VERSION=$version python3 - "$src/web/sw.js" "$site.new/sw.js" <<'PY'
import os, sys
s = open(sys.argv[1], encoding='utf-8').read()
s = s.replace('@VERSION@', os.environ['VERSION']).replace('[/*FILES*/]', os.environ['LIST'])
open(sys.argv[2], 'w', encoding='utf-8').write(s)
PY
rm -rf "$site"
mv "$site.new" "$site"
