#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pipes where the programs expect files: a script from a pipe may wait for its writer but
# a signal ends the wait at once; a trace, a recording, a WAV, a state dump or a snapshot
# that is not a plain file is refused and never blocks.   usage: fifo_waits.sh BUILD SOURCE
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
BIN=$BUILD/viva-headless
MKDICT=$BUILD/viva-mkdict
[[ -x $BIN && -x $MKDICT ]] || { echo "SKIP: viva-headless or viva-mkdict is not built yet"; exit 77; }
WORK=$(mktemp -d)
game=
trap '[[ -n $game ]] && kill -KILL $game 2>/dev/null; rm -rf "$WORK"' EXIT
DATA=$WORK/data
source "$SRC/tests/e2e/game_data.bash"
game_data "$DATA" 2>/dev/null
python3 "$SRC/tests/e2e/game_script.py" perfect >"$WORK/perfect.script"
mkfifo "$WORK/fifo"
fail() { echo "FAIL: $*"; [[ -f $WORK/out ]] && cat "$WORK/out"; exit 1; }
now_ms() { date +%s%3N; }
# ends_soon PID WHAT: the process ends within 2 s; sets code
ends_soon() {
  for _ in $(seq 1 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "$2: still running 2 s after the signal"
  wait "$1"
  code=$?
  game=
}

# 1. A script pipe with no writer: SIGTERM and SIGINT end the wait.
for sig in TERM INT; do
  HOME=$WORK "$BIN" --data "$DATA" --script "$WORK/fifo" >"$WORK/out" 2>&1 &
  game=$!
  sleep 0.5
  kill -0 $game 2>/dev/null || fail "script pipe: did not wait for its writer"
  kill -$sig $game
  ends_soon $game "script pipe, SIG$sig"
  [[ $code -eq 2 ]] || fail "script pipe, SIG$sig: exit $code"
  grep -q "cannot read the script $WORK/fifo: stopped while waiting for its writer" "$WORK/out" ||
    fail "script pipe, SIG$sig: no message"
done

# 2. A writer that comes late: the script is played.
HOME=$WORK "$BIN" --data "$DATA" --script "$WORK/fifo" --max-ms 3000000 >"$WORK/out" 2>&1 &
game=$!
sleep 0.3
cat "$WORK/perfect.script" >"$WORK/fifo"
wait $game
code=$?
game=
[[ $code -eq 0 && $(stat -c %s "$DATA/RECORDS") == 13 ]] || fail "script from a late writer: exit $code"

# 3. A trace that is a pipe: refused at once, before the game starts.
t0=$(now_ms)
out=$(timeout 10 "$BIN" --data "$DATA" --script "$WORK/perfect.script" --trace "$WORK/fifo" 2>&1)
code=$?
[[ $code -eq 2 ]] || fail "trace pipe: exit $code: $out"
grep -q "cannot write the trace $WORK/fifo: it is not a plain file" <<<"$out" || fail "trace pipe: $out"

# 3b. A WAV, a state dump or a snapshot that is a pipe: not written, named, never waited on.
mkdir "$WORK/frames"
mkfifo "$WORK/frames/end.png"
printf 'snap end\n' >"$WORK/snap.script"
for output in "--wav $WORK/fifo" "--state $WORK/fifo" "--frames $WORK/frames"; do
  script=$WORK/perfect.script
  [[ $output == --frames* ]] && script=$WORK/snap.script
  # shellcheck disable=SC2086
  out=$(timeout -s KILL 20 "$BIN" --data "$DATA" --script "$script" $output 2>&1)
  code=$?
  [[ $code -ne 137 ]] || fail "$output: waited on the pipe"
  grep -q "cannot write $WORK/f" <<<"$out" || fail "$output: not named: $out"
done

# 4. The window build: a trace and a recording that are pipes are named and not written;
#    the game plays on, and SIGTERM ends it by Exit.
VIVA=$BUILD/viva
if [[ -x $VIVA ]]; then
  for f in egac16.bin trip.chr goth.chr rus_word.bin rus_tabl.bin help.pct; do
    [[ -f $SRC/data/$f ]] || { echo "records fifo: ok (no window case: data/$f missing)"; exit 0; }
  done
  mkdir "$WORK/full"
  cp "$SRC"/data/* "$WORK/full/"
  rm -f "$WORK/full/RECORDS"
  for var in VIVA_TRACE VIVA_RECORD; do
    (cd "$WORK/full" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy \
      SDL_AUDIODRIVER=dummy HOME="$WORK" "$var=$WORK/fifo" "$VIVA" >"$WORK/out" 2>&1) &
    game=$!
    sleep 1.5
    kill -0 $game 2>/dev/null || fail "$var pipe: the game ended by itself"
    grep -q "cannot write the $([[ $var == VIVA_TRACE ]] && echo trace || echo recording) $WORK/fifo: it is not a plain file" "$WORK/out" ||
      fail "$var pipe: not named"
    kill -TERM $game
    ends_soon $game "$var pipe"
    [[ $code -eq 0 ]] || fail "$var pipe: exit $code"
  done
fi
echo "fifo waits: ok"
