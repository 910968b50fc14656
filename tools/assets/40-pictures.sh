#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hidden pictures, data/*.pic, from the list in tools/pictures/pictures.txt; their
# previews (the picture alone, and in the game's frame) go to tools/pictures/previews/.
#   VIVA_BUILD      the build folder (viva-mkpic, viva-mkscene)
#   PICTURES_OUT    where the pictures go (default data; elsewhere nothing is removed)
#   PREVIEWS        where the previews go (default tools/pictures/previews; empty: none)
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${VIVA_BUILD:?VIVA_BUILD: the build folder}"
mkpic=$VIVA_BUILD/viva-mkpic
mkscene=$VIVA_BUILD/viva-mkscene
out=${PICTURES_OUT:-data}
prev=${PREVIEWS-tools/pictures/previews}
[ -n "$prev" ] && mkdir -p "$prev"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# convert NAME SOURCE OPTIONS...
convert_one() {
  local name=$1 source=$2 input
  shift 2
  if [[ "$source" == scene:* ]]; then
    "$mkscene" "${source#scene:}" "$tmp/$name.ppm"
    input=$tmp/$name.ppm
  else
    input=tools/pictures/src/$source
  fi
  local previews=()
  [ -n "$prev" ] && previews=(--preview "$prev/$name.png" --frame "$prev/$name-frame.png")
  "$mkpic" "$@" "$input" "$out/$name.pic" "${previews[@]}"
  echo "$out/$name.pic  <-  $source $*"
}
made=()
pids=()
while read -r name source opts; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  # shellcheck disable=SC2086  # the options are words
  convert_one "$name" "$source" $opts &
  pids+=($!)
  made+=("$name.pic")
done < tools/pictures/pictures.txt
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || { echo "a picture failed"; exit 1; }
# Every picture in data/ comes from the list: drop any that left it.
if [ "$out" = data ]; then
  for f in data/*.pic; do
    n=$(basename "$f")
    [[ " ${made[*]} " == *" $n "* ]] || { echo "removing $f (not in the list)"; rm -f "$f"; }
  done
fi
