#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 60),
# seeded from data/ and the tests' fixtures. Fails on any finding; a crashing input is
# left in build-fuzz/findings/ to become a regression test in tests/fuzz_regressions/.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FUZZ_SECONDS:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIVA_FUZZ=ON -DVIVA_WITH_SDL=OFF >/dev/null
cmake --build $build -j "$(nproc)" --target $(cd fuzz && ls fuzz_*.cpp | grep -v support | sed 's/\.cpp$//')
mkdir -p $build/findings
seed() {  # target, then seed files
  local t=$1; shift
  local dir=$build/corpus/$t
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/" || true; done
  if [ -d "tests/fuzz_regressions/$t" ]; then cp tests/fuzz_regressions/$t/* "$dir/" 2>/dev/null || true; fi
}
# The dictionary target takes "2 bytes index size, index, words".
mkdir -p $build/seeds
python3 - "$build/seeds" <<'PY'
import sys, os, struct
out = sys.argv[1]
tabl = open('data/rus_tabl.bin', 'rb').read() if os.path.exists('data/rus_tabl.bin') else b''
word = open('data/rus_word.bin', 'rb').read() if os.path.exists('data/rus_word.bin') else b''
open(os.path.join(out, 'dict.seed'), 'wb').write(struct.pack('<H', len(tabl)) + tabl + word[:4000])
for n, name in ((0, 'trip'), (1, 'goth')):
    p = 'data/%s.chr' % name
    if os.path.exists(p):
        open(os.path.join(out, name + '.seed'), 'wb').write(bytes([n]) + open(p, 'rb').read())
PY
seed fuzz_dictionary $build/seeds/dict.seed
seed fuzz_records tests/fixtures/records/* data/RECORDS
seed fuzz_picture $(ls data/*.pic | head -n 2)
seed fuzz_help data/help.pct
seed fuzz_font $build/seeds/trip.seed $build/seeds/goth.seed
seed fuzz_driver data/egac16.bin
seed fuzz_script tests/e2e/*.script tests/fixtures/*.script
status=0
for t in fuzz_dictionary fuzz_records fuzz_picture fuzz_help fuzz_font fuzz_driver fuzz_script; do
  echo "== $t ($secs s)"
  if ! (cd $build && ./fuzz/$t -max_total_time="$secs" -max_len=70000 -timeout=20 \
        -artifact_prefix=findings/$t- -print_final_stats=1 corpus/$t 2>&1 | tail -n 12); then
    status=1
  fi
done
ls $build/findings | grep -q . && { echo "findings in $build/findings"; status=1; }
exit $status
