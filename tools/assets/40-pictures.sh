#!/usr/bin/env bash
# The hidden pictures, data/*.pic, from the list in tools/pictures/pictures.txt; their
# previews (the picture alone, and in the game's frame) go to tools/pictures/previews/.
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${VIVA_BUILD:?VIVA_BUILD: the build folder}"
mkpic=$VIVA_BUILD/viva-mkpic
mkscene=$VIVA_BUILD/viva-mkscene
prev=tools/pictures/previews
mkdir -p "$prev"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
made=()
while read -r name source opts; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  if [[ "$source" == scene:* ]]; then
    "$mkscene" "${source#scene:}" "$tmp/$name.ppm"
    input=$tmp/$name.ppm
  else
    input=tools/pictures/src/$source
  fi
  # shellcheck disable=SC2086  # the options are words
  "$mkpic" $opts "$input" "data/$name.pic" --preview "$prev/$name.png" --frame "$prev/$name-frame.png"
  made+=("$name.pic")
  echo "data/$name.pic  <-  $source $opts"
done < tools/pictures/pictures.txt
# Every picture in data/ comes from the list: drop any that left it.
for f in data/*.pic; do
  n=$(basename "$f")
  [[ " ${made[*]} " == *" $n "* ]] || { echo "removing $f (not in the list)"; rm -f "$f"; }
done
