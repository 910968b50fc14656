#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# RECORDS is never lost, end to end on viva-headless: two games saving at once, a close in
# the name entry or at the last word, a runtime error in a later game, read-only and
# unreadable tables, odd homes, pipes under data names, a dictionary that cannot load,
# and a soak of runs killed at random moments.   usage: records_shared.sh BUILD SOURCE
set -uo pipefail
BUILD=$1
SRC=$2
BIN=$BUILD/viva-headless
MKDICT=$BUILD/viva-mkdict
if [[ ! -x $BIN || ! -x $MKDICT ]]; then
  echo "SKIP: viva-headless or viva-mkdict is not built yet"
  exit 0
fi
WORK=$(mktemp -d)
trap 'chmod -R u+rwX "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
DATA=$WORK/data
source "$SRC/tests/e2e/game_data.bash"
game_data "$DATA"

fail() { echo "FAIL: $*"; exit 1; }
python3 "$SRC/tests/e2e/game_script.py" perfect >"$WORK/perfect.script"
# The same game won under another name.
sed 's/^type ТЕСТ$/type ВТОРОЙ/' "$WORK/perfect.script" >"$WORK/second.script"
# A close while the name is being typed, and one at the last word's prompt.
sed -n '1,/^type ТЕСТ$/p' "$WORK/perfect.script" | sed 's/^type ТЕСТ$/type АБ/' >"$WORK/inname.script"
echo close >>"$WORK/inname.script"
sed -n '1,/^# name$/p' "$WORK/perfect.script" | sed '$d' >"$WORK/lastword.script"
printf 'wait 100\nclose\n' >>"$WORK/lastword.script"

play() {  # play SCRIPT [options...]: sets code, out
  local script=$1
  shift
  out=$("$BIN" --data "$DATA" --script "$script" --max-ms 3000000 "$@" 2>&1)
  code=$?
  out=${out//$'\n'/ }  # the notices come in lines
}
# The rows of RECORDS as "name:moves", names in UTF-8 with their padding cut.
rows() {
  python3 - "$1" <<'EOF'
import sys
b = open(sys.argv[1], "rb").read()
cp = lambda c: chr(0x410 + c - 0x80) if 0x80 <= c <= 0xAF else chr(0x440 + c - 0xE0) if 0xE0 <= c <= 0xEF else chr(c)
print(" ".join("".join(cp(c) for c in b[i+1:i+1+b[i]]).rstrip() + ":" + str(int.from_bytes(b[i+11:i+13], "little", signed=True))
               for i in range(0, len(b) - 12, 13)))
EOF
}

# 1. Two games in one folder, saving at once: the first holds its save between reading
#    and writing; the second, saving meanwhile, waits for it and keeps both results.
rm -f "$DATA/RECORDS"
VIVA_TEST_SAVE_PAUSE_MS=1500 "$BIN" --data "$DATA" --script "$WORK/perfect.script" \
  --max-ms 3000000 >"$WORK/a.out" 2>&1 &
a=$!
sleep 0.5
play "$WORK/second.script"
[[ $code -eq 0 ]] || fail "second game: exit $code: $out"
wait $a || fail "first game: exit $?: $(cat "$WORK/a.out")"
[[ $(rows "$DATA/RECORDS") == "ВТОРОЙ:9 ТЕСТ:9" ]] || fail "interleaved saves: $(rows "$DATA/RECORDS")"

# 2. A close while the name is typed enters it as typed; at the last word, blank.
rm -f "$DATA/RECORDS"
play "$WORK/inname.script"
[[ $code -eq 0 ]] || fail "close in the name entry: exit $code: $out"
[[ $(rows "$DATA/RECORDS") == "АБ:9" ]] || fail "close in the name entry: $(rows "$DATA/RECORDS")"
play "$WORK/lastword.script"
[[ $code -eq 0 ]] || fail "close at the last word: exit $code: $out"
[[ $(rows "$DATA/RECORDS") == ":9 АБ:9" ]] || fail "close at the last word: $(rows "$DATA/RECORDS")"

# 3. A runtime error in a later game (a short picture drawn for it) saves the game won
#    before: the clock decides which picture each game draws, so a few are tried.
mkdir -p "$WORK/pics"
cp -r "$DATA/." "$WORK/pics/"
head -c 1000 "$DATA/cat.pic" >"$WORK/pics/bad.pic"
later=0
for s in 00 07 13 21 29 33 41 47 52 58; do
  rm -f "$WORK/pics/RECORDS"
  out=$("$BIN" --data "$WORK/pics" --script "$WORK/perfect.script" --clock "12:00:$s.00" \
    --max-ms 3000000 2>&1)
  code=$?
  [[ $code -eq 0 || $code -eq 100 ]] || fail "short picture: exit $code: $out"
  [[ $code -eq 100 ]] || continue
  if [[ -s $WORK/pics/RECORDS ]]; then
    [[ $(rows "$WORK/pics/RECORDS") == "ТЕСТ:9" ]] || fail "error after a win: $(rows "$WORK/pics/RECORDS")"
    grep -q "Runtime error 100" <<<"$out" || fail "error after a win: no report: $out"
    later=1
    break
  fi
  [[ ! -e $WORK/pics/RECORDS ]] || fail "an error in the first game wrote RECORDS"
done
[[ $later -eq 1 ]] || fail "no clock drew the short picture for a later game"

# 4. A read-only table is said at start and kept, with runtime error 5 at the save.
printf 'OLD' >"$DATA/RECORDS.old"
rm -f "$DATA/RECORDS"
python3 -c "import sys; sys.stdout.buffer.write(bytes([3])+b'OLD'+b' '*7+bytes([50,0]))" >"$DATA/RECORDS"
chmod 444 "$DATA/RECORDS"
before=$(md5sum <"$DATA/RECORDS")
play "$WORK/perfect.script"
[[ $code -eq 5 ]] || fail "read-only table: exit $code: $out"
grep -q "RECORDS.*read-only.*not be saved" <<<"$out" || fail "read-only table not said at start: $out"
[[ $(md5sum <"$DATA/RECORDS") == "$before" && $(stat -c %a "$DATA/RECORDS") == 444 ]] ||
  fail "read-only table changed"
rm -f "$DATA/RECORDS" "$DATA/RECORDS.old"

# 5. A pipe under a data file's name is refused at once; a dictionary that cannot load
#    says which file and why, and ends with a failure.
mkdir -p "$WORK/odd"
cp -r "$DATA/." "$WORK/odd/"
rm -f "$WORK/odd/help.pct"
mkfifo "$WORK/odd/help.pct"
out=$(timeout 10 "$BIN" --data "$WORK/odd" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
code=$?
[[ $code -eq 5 ]] || fail "a pipe as help.pct: exit $code: $out"
grep -q 'Runtime error 5: open "help.pct"' <<<"$out" || fail "a pipe as help.pct: $out"
rm -f "$WORK/odd/help.pct"
cp "$DATA/help.pct" "$WORK/odd/"
mv "$WORK/odd/rus_word.bin" "$WORK/rus_word.bin"
mkfifo "$WORK/odd/rus_word.bin"
out=$(timeout 10 "$BIN" --data "$WORK/odd" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
code=$?
[[ $code -eq 5 ]] || fail "a pipe as rus_word.bin: exit $code: $out"
grep -q 'Runtime error 5: open "rus_word.bin"' <<<"$out" || fail "a pipe as rus_word.bin: $out"
rm "$WORK/odd/rus_word.bin"
mv "$WORK/rus_word.bin" "$WORK/odd/"
# A loop of links is a path problem (3), a link to nothing a file not found (2), for the
# dictionary as for every other data file.
for f in rus_word.bin rus_tabl.bin help.pct; do
  mv "$WORK/odd/$f" "$WORK/$f"
  for link in loop dangling; do
    if [[ $link == loop ]]; then ln -s "$f" "$WORK/odd/$f"; want=3; else ln -s gone.bin "$WORK/odd/$f"; want=2; fi
    out=$(timeout 10 "$BIN" --data "$WORK/odd" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
    code=$?
    [[ $code -eq $want ]] || fail "$f, a $link link: exit $code, want $want: $out"
    grep -q "Runtime error $want: open \"$f\"" <<<"$out" || fail "$f, a $link link: $out"
    rm "$WORK/odd/$f"
  done
  mv "$WORK/$f" "$WORK/odd/"
done
rm "$WORK/odd/rus_tabl.bin"
out=$("$BIN" --data "$WORK/odd" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
code=$?
[[ $code -ne 0 ]] || fail "a missing dictionary index ended with exit 0"
grep -q "rus_tabl.bin is missing" <<<"$out" || fail "a missing dictionary index: $out"
cp "$DATA/rus_tabl.bin" "$WORK/odd/"
head -c 70000 /dev/zero >"$WORK/odd/rus_word.bin"
out=$("$BIN" --data "$WORK/odd" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
code=$?
[[ $code -ne 0 ]] || fail "a dictionary too large ended with exit 0"
grep -q "rus_word.bin is too large" <<<"$out" || fail "a dictionary too large: $out"
cp "$SRC/data/rus_word.bin" "$SRC/data/rus_tabl.bin" "$WORK/odd/"
out=$(VIVA_MAXAVAIL=10000 "$BIN" --data "$WORK/odd" --script "$WORK/perfect.script" --max-ms 3000000 2>&1)
code=$?
[[ $code -ne 0 ]] || fail "a dictionary too big for memory ended with exit 0"
grep -q "Not enough memory for the dictionary" <<<"$out" || fail "no memory for the dictionary: $out"

# 6. Soak: runs killed at random moments; the table is always the old or the new one,
#    never damaged, and the next save leaves no temporary file behind.
rm -f "$DATA/RECORDS"
prev=""
one=$(python3 -c "import sys; sys.stdout.buffer.write(bytes([10,0x92,0x85,0x91,0x92])+b' '*6+bytes([9,0]))" | od -An -tx1 | tr -d ' \n')
end=$((SECONDS + ${VIVA_SOAK_SECONDS:-2}))  # longer by hand
runs=0
while ((SECONDS < end)); do
  "$BIN" --data "$DATA" --script "$WORK/perfect.script" --max-ms 3000000 >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((RANDOM % 25))"
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  now=$(od -An -tx1 "$DATA/RECORDS" 2>/dev/null | tr -d ' \n')
  if [[ $now != "$prev" ]]; then
    [[ $now == "$prev$one" && ${#now} -le 260 ]] || fail "soak: a damaged table after a kill: $now"
    prev=$now
  fi
  runs=$((runs + 1))
done
stale=$(find "$DATA" -name 'RECORDS.*' | wc -l)
find "$DATA" -name 'RECORDS.*' -exec touch -d '2 minutes ago' {} +
play "$WORK/perfect.script"
[[ $code -eq 0 ]] || fail "soak: the save after the kills: exit $code: $out"
left=$(find "$DATA" -name 'RECORDS.*' | wc -l)
[[ $left -eq 0 ]] || fail "soak: $left temporary files left after the next save"
echo "soak: $runs runs killed, $stale killed in mid-save, table $((${#prev} / 26)) rows"

echo "records shared: ok"
