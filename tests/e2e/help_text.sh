#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The help picture's lines break as an editor would have them: no one-letter word at a
# line's end, no dash at either end of a line (a key stays with its meaning).
set -euo pipefail
export LC_ALL=C.UTF-8  # a Cyrillic letter is one character to grep
build=$(cd "$1" && pwd)
src=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/viva-mkhelp" --data "$src/data" --text "$out/help.txt" "$out/help.pct" >/dev/null
fail=0
while IFS= read -r line; do
  if printf '%s\n' "$line" | grep -Eq '(^| )[[:alpha:]]$'; then
    echo "a one-letter word ends the line: $line"; fail=1
  fi
  if printf '%s\n' "$line" | grep -Eq '^-|-$'; then
    echo "a dash at the line's end: $line"; fail=1
  fi
done <"$out/help.txt"
[ "$(wc -l <"$out/help.txt")" -gt 10 ] || { echo "too few lines"; fail=1; }
[ $fail -eq 0 ] && echo "help lines break cleanly"
exit $fail
