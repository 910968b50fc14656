#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the project says its licence in an SPDX line near its top (C++, JS,
# shell, Python, CMake, HTML, SVG, manual pages), the npm packages say it in their
# package.json, and COPYING holds the licence's text. Data files keep the licences
# data/SOURCES.md gives them and are not checked here.   usage: licence.sh BUILD SOURCE
set -uo pipefail
cd "${2:?source dir}"
tag='SPDX-License-Identifier: GPL-3.0-or-later'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files, and new ones not yet added (so a file is caught before its commit).
  files=$(git ls-files --cached --others --exclude-standard)
else
  files=$(find . -path ./.git -prune -o -type f -print | sed 's|^\./||' | grep -v -E '^build')
fi
fail=0
while IFS= read -r f; do
  [ -f "$f" ] || continue
  case $f in
    */node_modules/*) continue ;;
    *.cpp | *.h | *.js | *.mjs | *.sh | *.bash | *.py | *.cmake | *.supp | *.html | *.svg | \
    *.xml.in | *.6 | CMakeLists.txt | */CMakeLists.txt | Makefile | .ci/run) ;;
    *) continue ;;
  esac
  head -n 5 "$f" | grep -q -F "$tag" || { echo "$f: no '$tag' line at its top"; fail=1; }
done <<<"$files"
for f in $(grep -l -E '^\s*"name"' $(grep -E '(^|/)package\.json$' <<<"$files")); do
  grep -q '"license": "GPL-3.0-or-later"' "$f" || { echo "$f: no \"license\": \"GPL-3.0-or-later\""; fail=1; }
done
cmp -s COPYING /usr/share/common-licenses/GPL-3 2>/dev/null ||
  grep -q 'GNU GENERAL PUBLIC LICENSE' COPYING || { echo "COPYING: not the GPL's text"; fail=1; }
[ $fail -eq 0 ] && echo "licence: ok"
exit $fail
