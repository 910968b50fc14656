#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game won in the window under Xvfb and ended by SIGTERM in its name entry: the result
# goes into RECORDS with the name typed so far.
#   records_window_name.sh BUILD SOURCE   (skips, exit 77, without Xvfb or xdotool)
source "$(dirname "$0")/x11_session.bash"
command -v import >/dev/null || { echo "SKIP: import (ImageMagick) is not installed"; exit 77; }

start_x
# SIGTERM in the name entry of a game just won: the result goes in with the name typed.
game=$WORK/game
mkdir "$game"
cp "$WORK/data/egac16.bin" "$WORK/data"/*.pic "$WORK/data/trip.chr" "$WORK/data/goth.chr" \
  "$WORK/data/help.pct" "$game/"
"$BUILD/viva-mkdict" "$SRC/tests/fixtures/game_words.txt" "$game" >/dev/null
launch "$game" 9
python3 "$SRC/tests/e2e/window_win.py" "$wid" AB || fail "driving the game to the name entry"
kill -TERM $pid
ended 0 "SIGTERM in the name entry" "$game"
[[ $(od -An -tx1 -N11 "$game/RECORDS") == " 0a 41 42 20 20 20 20 20 20 20 20" ]] ||
  fail "SIGTERM in the name entry: $(od -An -c "$game/RECORDS")"

echo "records window name: ok"
