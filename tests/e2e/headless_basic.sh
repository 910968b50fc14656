#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# viva-headless end to end: a run whose script ends (idle end, exit 0, state dumped,
# RECORDS untouched), Exit by Alt-E and by a window close (RECORDS written), the
# virtual time bound (exit 3), no mouse, a script that never ends, an output that
# cannot be written.   usage: headless_basic.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
bin=$build/viva-headless
skip() { echo "SKIP: $*"; exit 77; }
[ -x "$bin" ] || skip "no $bin (the game is not built yet)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cp "$src"/data/* "$work/data/" 2>/dev/null || true
rm -f "$work/data/RECORDS"
# A small dictionary of our own, when the tool is there.
if [ -x "$build/viva-mkdict" ] && [ -f "$src/tests/fixtures/game_words.txt" ]; then
  "$build/viva-mkdict" "$src/tests/fixtures/game_words.txt" "$work/data" >/dev/null
fi
for f in egac16.bin trip.chr goth.chr rus_word.bin rus_tabl.bin help.pct; do
  [ -f "$work/data/$f" ] || skip "data file $f is not there yet"
done

fail() { echo "FAIL: $*"; exit 1; }
run() {  # name, script text, extra options...
  local name=$1 text=$2
  shift 2
  mkdir -p "$work/$name"
  printf '%s\n' "$text" >"$work/$name/script.txt"
  rm -f "$work/data/RECORDS"
  set +e
  "$bin" --data "$work/data" --script "$work/$name/script.txt" --state "$work/$name/state.json" \
    --trace "$work/$name/trace.txt" --frames "$work/$name/frames" --max-ms 600000 "$@" \
    >"$work/$name/out.txt" 2>&1
  code=$?
  set -e
}
field() { grep -o "\"$2\": [^,]*" "$work/$1/state.json" | head -1 | sed 's/.*: //'; }

start='key Enter
wait 8000
snap help
key Enter
wait 1000
snap board'

# 1. The script ends while the game waits on the letter board.
run idle "$start"
[ $code -eq 0 ] || fail "idle end gave exit $code: $(cat "$work/idle/out.txt")"
[ -f "$work/idle/state.json" ] || fail "no state dump"
[ "$(field idle Exit)" = 0 ] || fail "state Exit is $(field idle Exit)"
[ "$(field idle FirstGame)" = false ] || fail "the first game did not start"
[ "$(field idle MoveCount)" = 1 ] || fail "MoveCount $(field idle MoveCount), want 1"
[ ! -e "$work/data/RECORDS" ] || fail "an idle end wrote RECORDS"
[ -f "$work/idle/frames/help.png" ] && [ -f "$work/idle/frames/board.png" ] || fail "snapshots missing"
grep -q ' Key 13$' "$work/idle/trace.txt" || fail "no key in the trace"
grep -q ' Int33 0 ' "$work/idle/trace.txt" || fail "no mouse reset in the trace"
grep -q ' ToneOn ' "$work/idle/trace.txt" || fail "no tone in the trace"

# 2. Exit from the letter board: RECORDS written, exit 0.
run alte "$start
key Alt-E"
[ $code -eq 0 ] || fail "Alt-E gave exit $code: $(cat "$work/alte/out.txt")"
[ "$(field alte Exit)" = 0 ] || fail "state Exit is $(field alte Exit)"
[ -f "$work/data/RECORDS" ] || fail "Exit did not write RECORDS"

# 3. A window close leaves by the same path.
run close "$start
close"
[ $code -eq 0 ] || fail "close gave exit $code: $(cat "$work/close/out.txt")"
[ -f "$work/data/RECORDS" ] || fail "close did not write RECORDS"

# 4. The virtual time bound.
run bound "$start" --max-ms 1000
[ $code -eq 3 ] || fail "the time bound gave exit $code"
[ "$(field bound Exit)" = 3 ] || fail "state Exit is $(field bound Exit)"

# 5. A bad script names its line and runs nothing.
run bad 'key Enter
jump 5'
[ $code -eq 2 ] || fail "a bad script gave exit $code"
grep -q 'line 2' "$work/bad/out.txt" || fail "the error does not name the line"

# 6. Without a mouse, clicks pass and the keys after them still come.
run nomouse "$start
click 300 200
key Alt-E" --no-mouse
[ $code -eq 0 ] || fail "--no-mouse gave exit $code: $(cat "$work/nomouse/out.txt")"
[ -f "$work/data/RECORDS" ] || fail "the Alt-E after a click did not come without a mouse"
grep -q ' MouseSkipped down 1$' "$work/nomouse/trace.txt" || fail "no skipped click in the trace"

# 7. A script that never ends, and a state that cannot be written.
set +e
timeout 20 "$bin" --data "$work/data" --script /dev/zero >"$work/zero.txt" 2>&1
code=$?
set -e
[ $code -eq 2 ] || fail "--script /dev/zero gave exit $code"
grep -q 'longer than' "$work/zero.txt" || fail "no message for /dev/zero: $(cat "$work/zero.txt")"
run full "$start" --state /dev/full
[ $code -eq 4 ] || fail "a state on a full disk gave exit $code"
echo "PASS"
