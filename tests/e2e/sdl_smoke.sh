#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window build starts on SDL's dummy video and audio drivers, shows its first
# screens, and a SIGTERM ends it by the path of Exit: exit code 0, RECORDS written.
#   sdl_smoke.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
viva="$build/viva"
if [ ! -x "$viva" ]; then
  echo "SKIP: $viva was not built (no SDL2)"
  exit 77
fi
for f in egac16.bin trip.chr goth.chr rus_word.bin rus_tabl.bin help.pct; do
  if [ ! -f "$src/data/$f" ]; then
    echo "SKIP: data/$f is not there yet"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cp "$src"/data/* "$work/data/"
rm -f "$work/data/RECORDS"

cd "$work/data"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  VIVA_TRACE="$work/trace.txt" VIVA_RECORD="$work/input.txt" HOME="$work" \
  "$viva" >"$work/out.txt" 2>&1 &
pid=$!

# Wait until the game has drawn something (the trace grows), at most 10 s.
for _ in $(seq 1 100); do
  [ -s "$work/trace.txt" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 1.5
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "FAIL: viva ended by itself (exit $?) before the signal"
  cat "$work/out.txt"
  exit 1
fi
kill -TERM "$pid"
code=
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    code=$?
    break
  fi
  sleep 0.1
done
if [ -z "$code" ]; then
  kill -KILL "$pid" 2>/dev/null
  echo "FAIL: viva did not end within 10 s of SIGTERM"
  exit 1
fi
fail=0
if [ "$code" -ne 0 ]; then
  echo "FAIL: exit code $code after SIGTERM"
  fail=1
fi
if ! grep -q " Drv" "$work/trace.txt"; then
  echo "FAIL: the trace shows no drawing"
  fail=1
fi
if [ ! -f "$work/data/RECORDS" ]; then
  echo "FAIL: RECORDS was not written on the way out"
  fail=1
fi
if ! grep -q -- "--clock" "$work/input.txt" || ! grep -qx "close" "$work/input.txt"; then
  echo "FAIL: the recording lacks its clock or its close"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  echo "--- output"; cat "$work/out.txt"
  echo "--- recording"; cat "$work/input.txt"
  echo "--- trace (last lines)"; tail -5 "$work/trace.txt"
  exit 1
fi

# A trace and a recording that cannot be written whole (a full disk: here no file may grow,
# and the signal of a file grown too large is ignored) are named at the end.
(trap '' XFSZ; ulimit -f 0; exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy \
  SDL_AUDIODRIVER=dummy VIVA_TRACE="$work/full-trace" VIVA_RECORD="$work/full-input" \
  HOME="$work" "$viva") > >(cat >"$work/full.txt") 2>&1 &  # a pipe: the limit is on files
pid=$!
sleep 1.5
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null
wait "$pid"
sleep 0.3  # the messages through the pipe
for what in trace recording; do
  if ! grep -q "the $what $work/full-[a-z]* could not be written whole" "$work/full.txt"; then
    echo "FAIL: a $what on a full disk is not reported"
    cat "$work/full.txt"
    exit 1
  fi
done
echo "ok: exit 0 after SIGTERM, $(wc -l <"$work/trace.txt") trace lines"
