#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole games on the virtual clock over a dictionary of one word a length: a perfect
# game, a game lost at the 100th move, New in the middle of a game, Exit, a closed window.
set -euo pipefail
BUILD=$1
SRC=$2
MKDICT="$BUILD/viva-mkdict"
if [[ ! -x "$MKDICT" ]]; then
  echo "SKIP: viva-mkdict is not built yet"
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DATA="$WORK/data"
mkdir -p "$DATA"
cp "$SRC/data/egac16.bin" "$SRC/data/cat.pic" "$DATA/"
for f in trip.chr goth.chr help.pct; do
  [[ -f "$SRC/data/$f" ]] && cp "$SRC/data/$f" "$DATA/"
done
[[ -f "$DATA/help.pct" ]] || head -c 43500 /dev/zero | tr '\0' '\021' > "$DATA/help.pct"
"$MKDICT" "$SRC/tests/fixtures/game_words.txt" "$DATA" > /dev/null

fail() { echo "FAIL: $*"; exit 1; }
run() {  # run KIND: plays the scripted game, leaves $WORK/KIND.{trace,state} and frames
  local kind=$1
  python3 "$SRC/tests/e2e/game_script.py" "$kind" > "$WORK/$kind.script"
  rm -f "$DATA/RECORDS"
  local code=0
  "$BUILD/viva-headless" --data "$DATA" --script "$WORK/$kind.script" \
    --frames "$WORK/$kind" --trace "$WORK/$kind.trace" --state "$WORK/$kind.state" \
    --max-ms 3000000 || code=$?
  [[ $code -eq 0 ]] || fail "$kind: exit code $code"
  [[ -f "$DATA/RECORDS" ]] || fail "$kind: RECORDS was not written"
}
field() { jq -r ".$2" "$1"; }
count() { grep -a -c -x -- "$2" <(cut -d' ' -f2- "$1") || true; }

# A perfect game: 9 moves, the name asked, the whole picture, the table, a new game.
run perfect
[[ $(field "$WORK/perfect/game_end.json" MoveCount) == 9 ]] || fail "perfect: moves"
[[ $(field "$WORK/perfect/game_end.json" TurnResult) == 2 ]] || fail "perfect: result"
[[ $(field "$WORK/perfect/game_end.json" RecordCount) == 1 ]] || fail "perfect: not in table"
[[ $(field "$WORK/perfect/next_game.json" MoveCount) == 1 ]] || fail "perfect: no new game"
[[ $(field "$WORK/perfect.state" 'RecordTable[0].Name') == "ТЕСТ      " ]] || fail "perfect: name"
[[ $(stat -c %s "$DATA/RECORDS") == 13 ]] || fail "perfect: RECORDS size"
[[ $(od -An -tu1 -j11 -N2 "$DATA/RECORDS" | tr -s ' ') == " 9 0" ]] || fail "perfect: RECORDS moves"
# 289 rows of the help picture, then 289 of the game's picture.
[[ $(count "$WORK/perfect.trace" "DrvCopyRect 320 351 320 21 295 289 0") == 2 ]] ||
  fail "perfect: picture not revealed in full"
[[ $(count "$WORK/perfect.trace" "ToneOn 1030") -ge 16 ]] || fail "perfect: fanfares"

# Lost at the 100th move: the sad tune, no name, no picture.
run lost
[[ $(field "$WORK/lost/lost_end.json" MoveCount) == 100 ]] || fail "lost: moves"
[[ $(field "$WORK/lost/lost_end.json" RecordCount) == 0 ]] || fail "lost: entered the table"
[[ $(count "$WORK/lost.trace" "ToneOn 185") == 1 ]] || fail "lost: sad tune"
[[ $(count "$WORK/lost.trace" "DrvCopyRect 320 351 320 21 295 289 0") == 1 ]] ||
  fail "lost: a picture was revealed"
[[ $(field "$WORK/lost/lost_next.json" MoveCount) == 1 ]] || fail "lost: no new game"
[[ $(stat -c %s "$DATA/RECORDS") == 0 ]] || fail "lost: RECORDS not empty"

# New in the middle of a game: a new game at once, no end of game.
run newgame
[[ $(field "$WORK/newgame/after_new.json" MoveCount) == 1 ]] || fail "newgame: moves"
[[ $(field "$WORK/newgame/after_new.json" RevealedCount) == 0 ]] || fail "newgame: word"
[[ $(count "$WORK/newgame.trace" "ToneOn 131") == 0 ]] || fail "newgame: the stack shifted"
grep -a -q 'OutText.*Лучшая' "$WORK/newgame.trace" && fail "newgame: the table was shown"

# Exit and a closed window both write RECORDS (empty here) and stop the driver.
for kind in exit close; do
  run "$kind"
  [[ $(stat -c %s "$DATA/RECORDS") == 0 ]] || fail "$kind: RECORDS"
  [[ $(tail -n 1 "$WORK/$kind.trace" | cut -d' ' -f2-) == "TextMode" ]] || fail "$kind: no text mode"
  [[ $(field "$WORK/$kind.state" Exit) == 0 ]] || fail "$kind: exit"
done
echo "whole games: ok"
