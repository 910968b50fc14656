# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the records tests: a data folder for a short game of one word a length.
#   game_data DIR   the driver file, one picture, the fonts and the help picture (a plain
#                   one when the assets are not built), and a dictionary of game_words.txt
game_data() {
  local dir=$1 f
  mkdir -p "$dir"
  cp "$SRC/data/egac16.bin" "$SRC/data/cat.pic" "$dir/"
  for f in trip.chr goth.chr help.pct; do
    [[ -f $SRC/data/$f ]] && cp "$SRC/data/$f" "$dir/"
  done
  [[ -f $dir/help.pct ]] || head -c 43500 /dev/zero | tr '\0' '\021' >"$dir/help.pct"
  "$MKDICT" "$SRC/tests/fixtures/game_words.txt" "$dir" >/dev/null
}
