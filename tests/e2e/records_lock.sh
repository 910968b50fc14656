#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another program holding the table's lock (flock(1) on its folder): the save waits a few
# seconds, then ends with a runtime error that says so, the old table kept; SIGTERM or
# SIGINT during the wait ends it at once.   usage: records_lock.sh BUILD SOURCE
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
BIN=$BUILD/viva-headless
MKDICT=$BUILD/viva-mkdict
[[ -x $BIN && -x $MKDICT ]] || { echo "SKIP: viva-headless or viva-mkdict is not built yet"; exit 77; }
command -v flock >/dev/null || { echo "SKIP: flock is not installed"; exit 77; }
WORK=$(mktemp -d)
holder=
trap '[[ -n $holder ]] && kill $holder 2>/dev/null; rm -rf "$WORK"' EXIT
DATA=$WORK/data
source "$SRC/tests/e2e/game_data.bash"
game_data "$DATA"
python3 "$SRC/tests/e2e/game_script.py" perfect >"$WORK/perfect.script"
fail() { echo "FAIL: $*"; exit 1; }
printf '\003OLD       \062\000' >"$DATA/RECORDS"
before=$(md5sum <"$DATA/RECORDS")

# The holder is one process, so killing it frees the lock.
hold() { (exec 9<"$DATA" && flock 9 && exec sleep 60) & holder=$!; sleep 0.3; }
release() { kill $holder 2>/dev/null; wait $holder 2>/dev/null; holder=; }
now_ms() { date +%s%3N; }

# 1. Held all the while: a bounded wait, then the report; the table as it was.
hold
t0=$(now_ms)
out=$(HOME=$WORK "$BIN" --data "$DATA" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
code=$?
waited=$(( $(now_ms) - t0 ))
[[ $code -eq 5 ]] || fail "held lock: exit $code: $out"
grep -q "Runtime error 5: create.*another program holds the table's lock" <<<"$out" ||
  fail "held lock: the report does not say why: $out"
(( waited >= 3000 && waited < 20000 )) || fail "held lock: ended after $waited ms"
[[ $(md5sum <"$DATA/RECORDS") == "$before" ]] || fail "held lock: the table changed"

# 2. A signal during the wait ends it at once.
for sig in TERM INT; do
  "$BIN" --data "$DATA" --script "$WORK/perfect.script" --max-ms 3000000 >"$WORK/out" 2>&1 &
  game=$!
  sleep 1
  kill -0 $game 2>/dev/null || fail "SIG$sig: the game did not wait for the lock: $(cat "$WORK/out")"
  t0=$(now_ms)
  kill -$sig $game
  wait $game
  code=$?
  waited=$(( $(now_ms) - t0 ))
  [[ $code -eq 5 ]] || fail "SIG$sig in the wait: exit $code: $(cat "$WORK/out")"
  (( waited < 1500 )) || fail "SIG$sig in the wait: ended after $waited ms"
  [[ $(md5sum <"$DATA/RECORDS") == "$before" ]] || fail "SIG$sig: the table changed"
done
release

# 3. Free again: the result is saved.
HOME=$WORK "$BIN" --data "$DATA" --script "$WORK/perfect.script" --max-ms 3000000 >/dev/null 2>&1 ||
  fail "free lock: exit $?"
[[ $(stat -c %s "$DATA/RECORDS") == 26 ]] || fail "free lock: the result was not saved"
echo "records lock: ok"
