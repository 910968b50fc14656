#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs them side by side,
# each for FUZZ_SECONDS (default 60), seeded from data/, the tests' fixtures and
# tests/fuzz_regressions/. Fails on any finding: a crashing input is left in
# build-fuzz/findings/ to become a regression test in tests/fuzz_regressions/<target>/.
# The corpora grow in build-fuzz/corpus/ from run to run.
#   FUZZ_SECONDS=N      time per target
#   FUZZ_TARGETS="a b"  only these targets (default: every fuzz/fuzz_*.cpp)
#   FUZZ_JOBS=N         targets run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FUZZ_SECONDS:-60}
build=build-fuzz
all_targets=$(cd fuzz && ls fuzz_*.cpp | grep -v support | sed 's/\.cpp$//')
targets=${FUZZ_TARGETS:-$all_targets}
jobs=${FUZZ_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIVA_FUZZ=ON -DVIVA_WITH_SDL=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build $build -j "$(nproc)" --target $targets viva-mkdict >/dev/null

rm -rf $build/findings $build/logs $build/seeds
mkdir -p $build/findings $build/logs $build/seeds
seed() {  # target, then seed files
  local t=$1; shift
  local dir=$build/corpus/$t
  mkdir -p "$dir"
  for f in "$@"; do if [ -f "$f" ]; then cp "$f" "$dir/"; fi; done
  if [ -d "tests/fuzz_regressions/$t" ]; then
    cp tests/fuzz_regressions/$t/* "$dir/" 2>/dev/null || true
  fi
}

# Dictionaries: the game's own when built, else made from its word list, and the
# tests' small one.
seeds=$build/seeds
mkdir -p "$seeds/words" "$seeds/small"
if [ -f data/rus_word.bin ] && [ -f data/rus_tabl.bin ]; then
  cp data/rus_word.bin data/rus_tabl.bin "$seeds/words/"
else
  $build/viva-mkdict data/words.txt "$seeds/words" >/dev/null 2>&1 || true
fi
$build/viva-mkdict tests/fixtures/game_words.txt "$seeds/small" >/dev/null 2>&1 || true

python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]
def read(p, n=None):
    if not os.path.exists(p): return None
    data = open(p, 'rb').read()
    return data if n is None else data[:n]
def write(name, data): open(os.path.join(out, name), 'wb').write(data)

# The dictionary target takes "2 bytes index size, index, words".
for d in ('words', 'small'):
    tabl, word = read(f'{out}/{d}/rus_tabl.bin'), read(f'{out}/{d}/rus_word.bin', 6000)
    if tabl is not None and word is not None:
        write(f'dict-{d}.seed', struct.pack('<H', len(tabl)) + tabl + word)
# The font target: a byte choosing the font, then the file.
for n, name in ((0, 'trip'), (1, 'goth')):
    f = read(f'data/{name}.chr')
    if f: write(f'{name}.seed', bytes([n]) + f)
# The driver target: a byte (bit 0: set the checksum right), then the file.
drv = read('data/egac16.bin')
if drv:
    write('driver-as-is.seed', b'\0' + drv)
    write('driver-fixed.seed', b'\1' + drv)
# The help picture, made up when the real one is not there yet.
if not os.path.exists('data/help.pct'):
    write('help.seed', bytes((i * 7 // 300) % 16 * 17 for i in range(43500)))
# RECORDS: empty, one row, a full table, a table and a bit, a broken last row.
def row(name, moves):
    n = name.encode('cp866')
    return bytes([len(n)]) + n.ljust(10, b' ') + struct.pack('<h', moves)
table = b''.join(row('Игрок%d' % i, 20 + 5 * i) for i in range(1, 11))
write('records-empty.seed', b'')
write('records-one.seed', row('ТЕСТ', 9))
write('records-full.seed', table)
write('records-more.seed', table + row('Лишний', 99))
write('records-cut.seed', table[:13 * 3 + 7])
# Driver commands: command byte, count byte, words.
def cmd(c, count, *words):
    return bytes([c, count]) + b''.join(struct.pack('<h', w) for w in words)
write('commands-game.seed',
      cmd(1, 0, 9) + cmd(6, 0, 0, 0, 640, 350) + cmd(10, 0, 338, 351, 338, 290, 270, 200, 0) +
      cmd(4, 4, 10, 10, 50, 10, 30, 40, 10, 10) + cmd(2, 0, 320, 350) + cmd(9, 0, 305, 290, 0) +
      bytes(range(256)))
write('commands-lines.seed',
      cmd(2, 0, -100, -100) + cmd(3, 0, 700, 900) + cmd(5, 0, 0, 0, 639, 818) +
      cmd(11, 0, 0, 469) + cmd(13, 0, 0, 320, 175) + cmd(13, 0, 1) + cmd(8, 12) + b'Hello, world')
PY
seed fuzz_dictionary "$seeds"/dict-*.seed
seed fuzz_records "$seeds"/records-*.seed data/RECORDS
seed fuzz_picture $(ls data/*.pic | head -n 2)
seed fuzz_help data/help.pct "$seeds/help.seed"
seed fuzz_font "$seeds/trip.seed" "$seeds/goth.seed"
seed fuzz_driver "$seeds"/driver-*.seed
seed fuzz_commands "$seeds"/commands-*.seed
mkdir -p "$seeds/scripts"
for kind in perfect lost newgame exit close; do
  python3 tests/e2e/game_script.py $kind > "$seeds/scripts/$kind.script" 2>/dev/null || true
done
seed fuzz_script "$seeds"/scripts/*.script fuzz/seeds/*.script

run() {  # target: runs it, its log in logs/, its status in logs/<target>.status
  local t=$1
  local status=0
  mkdir -p $build/corpus/$t
  (cd $build && ./fuzz/$t -max_total_time="$secs" -max_len=70000 -timeout=20 \
     -close_fd_mask=3 -artifact_prefix=findings/$t- -print_final_stats=1 \
     corpus/$t) > $build/logs/$t.log 2>&1 || status=$?
  echo $status > $build/logs/$t.status
}
running=0
for t in $targets; do
  run "$t" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

status=0
for t in $targets; do
  s=$(cat $build/logs/$t.status)
  cov=$(grep -o 'cov: [0-9]*' $build/logs/$t.log | tail -n 1 || true)
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' $build/logs/$t.log | grep -o '[0-9]*$' || true)
  units=$(find $build/corpus/$t -type f | wc -l)
  printf '%-16s %-10s %s execs, %s inputs in the corpus, exit %s\n' "$t" "$cov" "${execs:-?}" "$units" "$s"
  if [ "$s" != 0 ]; then
    status=1
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' $build/logs/$t.log | head -n 8 || true
  fi
done
if ls $build/findings | grep -q .; then
  echo "findings in $build/findings:"; ls $build/findings
  status=1
fi
exit $status
