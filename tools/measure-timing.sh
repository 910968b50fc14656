#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the window build's timings in real time: plays a whole game in `viva` under
# Xvfb with xdotool, over the fixture dictionary (one word a length, so the script knows
# every word), with VIVA_TRACE on and SDL's disk audio driver writing the sound to a file.
#
#   tools/measure-timing.sh [BUILD_DIR]        (default: build; KEEP=1 keeps the files)
#
# Needs Xvfb, xdotool and python3 (Debian: xvfb xdotool python3). Takes a minute and a
# half; QUICK=1 (the test suite's run, about 25 s) plays up to the first right guess, waits
# 3 s instead of 10 for the CPU figure and ends the game by SIGTERM, so the picture
# reveal and eight of the nine fanfares and shifts are left out.
# It prints, from the trace's timestamps (first and last command of each):
#   - the title's dissolve (252 steps of 10 ms: 2520 ms),
#   - the help picture's reveal (289 rows, 10 ms apart: 2880 ms from the first row's copy
#     to the last's; 2890 ms with the last row's own delay),
#   - every ShiftWordStack (22 x 70 ms: 1540 ms),
#   - the picture reveal at the end (289 rows, 20 ms apart: 5760 ms first to last copy,
#     5780 ms with the last delay),
#   - every fanfare (940 ms) and the sad tune (3330 ms),
# each against its nominal length (within 1 % passes); the CPU the game uses while the
# letter board waits (utime + stime from /proc/PID/stat over 10 s; below 2 % of one core
# passes); and, from the recorded audio (float32 mono, 48 kHz, the format the back end
# asks for), the six notes of the first fanfare: their frequencies by zero crossings and
# their onsets. Exit code 0 when every figure passes, 1 otherwise.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "measure-timing: $tool is needed" >&2; exit 2; }
done
for exe in viva viva-mkdict; do
  [[ -x "$BUILD/$exe" ]] || { echo "measure-timing: $BUILD/$exe is not built" >&2; exit 2; }
done

WORK=$(mktemp -d)
XPID= VPID=
cleanup() {
  [[ -n "$VPID" ]] && kill "$VPID" 2>/dev/null || true
  [[ -n "$XPID" ]] && kill "$XPID" 2>/dev/null || true
  if [[ -n "${KEEP:-}" ]]; then echo "measure-timing: files kept in $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

DATA="$WORK/data"
mkdir -p "$DATA"
cp "$SRC"/data/egac16.bin "$SRC"/data/*.chr "$SRC"/data/help.pct "$SRC"/data/cat.pic "$DATA/"
"$BUILD/viva-mkdict" "$SRC/tests/fixtures/game_words.txt" "$DATA" >/dev/null

# A display of our own.
n=120
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 200); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || { echo "measure-timing: Xvfb did not start" >&2; exit 2; }

TRACE="$WORK/trace.txt"
AUDIO="$WORK/audio.raw"
# A sanitizer build reports libdbus's buffer at the end as a leak; it is not ours.
(cd "$DATA" && exec env LSAN_OPTIONS="suppressions=$SRC/tests/lsan.supp" \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO" VIVA_TRACE="$TRACE" \
  VIVA_SCALE=1 HOME="$WORK" "$BUILD/viva" >"$WORK/viva.log" 2>&1) &
VPID=$!

fail() { echo "measure-timing: $*" >&2; tail -5 "$TRACE" >&2 || true; exit 1; }
# Waits until the trace holds at least COUNT lines with PATTERN (grep -F), 30 s at most.
await() {
  local pattern=$1 count=${2:-1}
  for _ in $(seq 600); do
    kill -0 "$VPID" 2>/dev/null || fail "viva ended early"
    if [[ -f "$TRACE" ]] && (( $(grep -a -c -F -- "$pattern" "$TRACE" || true) >= count )); then
      return 0
    fi
    sleep 0.05
  done
  fail "no '$pattern' (x$count) in the trace"
}
count() { grep -a -c -F -- "$1" "$TRACE" || true; }

key() { xdotool key --window "$WIN" "$@"; }
# Clicks at a point of the 640 x 350 screen; the window shows it 640 x 480.
click() {
  xdotool mousemove --window "$WIN" "$1" $(( ($2 * 480 + 240) / 350 ))
  sleep 0.05
  xdotool click --window "$WIN" 1
  sleep 0.15
}
ALPHABET=(А Б В Г Д Е Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я)
letter() {  # clicks the board cell of a letter
  local i
  for i in "${!ALPHABET[@]}"; do
    if [[ ${ALPHABET[$i]} == "$1" ]]; then
      click $(( (i % 8) * 32 + 58 )) $(( (i / 8) * 28 + 172 ))
      return
    fi
  done
}
spell() {  # the word button, then the letters of a word
  click 25 200
  local w=$1 k
  for ((k = 0; k < ${#w}; k++)); do letter "${w:k:1}"; done
}

# Title: its dissolve, then a key. The window is looked for once the game draws: SDL
# may make its window anew when it sets up the renderer.
await "DrvSetOrigin 0 360"
WIN=
for _ in $(seq 100); do
  WIN=$(xdotool search --onlyvisible --name '^Viva$' 2>/dev/null | tail -1) && [[ -n "$WIN" ]] && break
  sleep 0.1
done
[[ -n "$WIN" ]] || fail "no window"
xdotool windowfocus --sync "$WIN" 2>/dev/null || true
await "ToneOff"
sleep 0.3
key Return
# The game screen's dissolve, the help picture risen in full, then a key.
await "DrvCopyRect 320 351 320 21 295 289 0"
sleep 0.3
key Return
# The word stack rises; the board waits for a letter.
await "В ы б е р и т е"
sleep 2.5
read -r -a st < <(cut -d' ' -f14,15 "/proc/$VPID/stat")
t0=$(date +%s.%N)
sleep "$( [[ -n "${QUICK:-}" ]] && echo 3 || echo 10 )"
read -r -a st2 < <(cut -d' ' -f14,15 "/proc/$VPID/stat")
t1=$(date +%s.%N)
echo "$(( st2[0] + st2[1] - st[0] - st[1] )) $(getconf CLK_TCK) $t0 $t1" >"$WORK/cpu.txt"

# A wrong guess: ten times А; the sad tune, then a movement ends the wait.
spell АААААААААА
await "ToneOn 220"
sleep 0.8
prompts=$(count "В ы б е р и т е")
xdotool mousemove_relative --sync 5 5
# Every word by a guess; each right guess waits for a key, then the fanfare and the
# shift of the word stack.
WORDS=(ЛИТЕРАТУРА ТЕЛЕВИЗОР КАРТОШКА МАГАЗИН ДОРОГА КНИГА ЛУНА КОТ)
[[ -n "${QUICK:-}" ]] && WORDS=(ЛИТЕРАТУРА)
for w in "${WORDS[@]}"; do
  await "В ы б е р и т е" $((prompts + 1))
  sleep 0.3
  right=$(count "П р а в и л ь н о")
  shifts=$(count "DrvCopyRect 320 121 320 122 300 168 0")
  spell "$w"
  await "П р а в и л ь н о" $((right + 1))
  sleep 0.2
  prompts=$(count "В ы б е р и т е")
  key Return
  await "DrvCopyRect 320 121 320 122 300 168 0" $((shifts + 1))
done
if [[ -n "${QUICK:-}" ]]; then
  # The shift's last step and its tone off, then an orderly end.
  sleep 2
  kill -TERM "$VPID"
  for _ in $(seq 100); do kill -0 "$VPID" 2>/dev/null || break; sleep 0.1; done
  wait "$VPID" || fail "viva ended with an error after SIGTERM"
  VPID=
else
# The name, the picture in full, the table, a new game, Exit.
await "Вы хорошо играли"
sleep 0.3
xdotool type --window "$WIN" --delay 80 "TEST"
key Return
await "DrvCopyRect 320 351 320 21 295 289 0" 2
sleep 0.5
key Return
await "Лучшая десятка"
sleep 0.5
prompts=$(count "В ы б е р и т е")
key Return
await "В ы б е р и т е" $((prompts + 1))
sleep 0.5
# The game ends on the key going down: its window is gone before the key comes up.
xdotool key --window "$WIN" alt+e 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$VPID" 2>/dev/null || break; sleep 0.1; done
wait "$VPID" || fail "viva ended with an error"
VPID=
fi

python3 - "$TRACE" "$AUDIO" "$WORK/cpu.txt" "${QUICK:-}" <<'EOF'
import struct, sys
trace_path, audio_path, cpu_path, quick = sys.argv[1:5]
lines = []
for raw in open(trace_path, encoding="utf-8", errors="replace"):
    ms, _, rest = raw.rstrip("\n").partition(" ")
    lines.append((int(ms), rest))
ok = True

def check(name, measured, nominal, limit=0.01):
    global ok
    dev = (measured - nominal) / nominal
    good = abs(dev) <= limit
    ok = ok and good
    print(f"  {name:<34} {measured:7.0f} ms  nominal {nominal:5d} ms  {dev * 100:+6.2f} %  {'ok' if good else 'OFF'}")

def find(pred, start=0):
    for i in range(start, len(lines)):
        if pred(lines[i][1]):
            return i
    return -1

print("Timings from the trace (real ms):")
# Title: from its first tile's copy to the tone off after the last.
org = find(lambda s: s == "DrvSetOrigin 0 360")
a = find(lambda s: s.startswith("DrvCopyRect"), org)
b = find(lambda s: s == "ToneOff", a)
copies = sum(1 for t, s in lines[a:b] if s.startswith("DrvCopyRect"))
assert copies == 252, copies
check("title dissolve (252 x 10)", lines[b][0] - lines[a][0], 2520)
# The game screen's dissolve comes next, in the same way.
a = find(lambda s: s.startswith("DrvCopyRect"), b)
b = find(lambda s: s == "ToneOff", a)
check("game screen dissolve (252 x 10)", lines[b][0] - lines[a][0], 2520)

# Reveals: the copies from (320, 351) to (320, 310 - i), i = 1..289.
def reveal(start):
    first = find(lambda s: s == "DrvCopyRect 320 351 320 309 295 1 0", start)
    last = find(lambda s: s == "DrvCopyRect 320 351 320 21 295 289 0", first)
    return first, last
h1, h2 = reveal(0)
check("help reveal (first to last of 289)", lines[h2][0] - lines[h1][0], 2880)
p1, p2 = reveal(h2 + 1)
if p1 >= 0 or not quick:
    check("picture reveal (first to last of 289)", lines[p2][0] - lines[p1][0], 5760)

# ShiftWordStack: its first copy to the tone off after its 22nd step.
i = 0
n = 0
while True:
    i = find(lambda s: s == "DrvCopyRect 320 100 320 101 300 189 0", i)
    if i < 0:
        break
    j = find(lambda s: s == "ToneOff", i)
    n += 1
    check(f"ShiftWordStack {n} (22 x 70)", lines[j][0] - lines[i][0], 1540)
    i = j

# Tunes: from their first tone to their last tone off.
fanfare = ["ToneOn 523", "ToneOn 659", "ToneOn 784", "ToneOn 1030", "ToneOff",
           "ToneOn 784", "ToneOn 1030", "ToneOff"]
sad = []
for f in (156, 147, 156, 185, 156, 147, 156, 262, 233, 220):
    sad += [f"ToneOn {f}", "ToneOff"]
def tunes(seq):
    out = []
    for k in range(len(lines) - len(seq) + 1):
        if all(lines[k + m][1] == seq[m] for m in range(len(seq))):
            out.append(lines[k + len(seq) - 1][0] - lines[k][0])
    return out
for n, span in enumerate(tunes(fanfare), 1):
    check(f"fanfare {n}", span, 940)
for n, span in enumerate(tunes(sad), 1):
    # The last tone off comes 3320 ms after the first tone; its 10 ms of silence end the tune.
    check(f"sad tune {n} (3330 - last 10 ms)", span, 3320)

ticks, hz, t0, t1 = open(cpu_path).read().split()
share = int(ticks) / int(hz) / (float(t1) - float(t0)) * 100
good = share < 2
ok = ok and good
print(f"CPU while the letter board waits: {int(ticks)} ticks of 1/{hz} s in "
      f"{float(t1) - float(t0):.2f} s = {share:.2f} % of one core  {'ok' if good else 'OFF'}")

# Audio: rising zero crossings; runs of periods of one length are the notes.
RATE = 48000
data = open(audio_path, "rb").read()
count = len(data) // 4
samples = struct.unpack(f"<{count}f", data[: count * 4])
print(f"Audio: {count} samples ({count / RATE:.1f} s) of float32 mono at {RATE} Hz")
cross = []
for k in range(1, count):
    a, b = samples[k - 1], samples[k]
    if a < 0 <= b and b - a > 0.05:
        cross.append(k - 1 + (-a) / (b - a))
groups = []  # [first crossing, last crossing, crossings]
for k in range(1, len(cross)):
    p = cross[k] - cross[k - 1]
    if groups and groups[-1][1] == cross[k - 1] and abs(p - groups[-1][3]) <= 0.02 * p:
        groups[-1][1] = cross[k]
        groups[-1][2] += 1
    else:
        groups.append([cross[k - 1], cross[k], 2, p])
notes = [(c0, c1, (n - 1) / (c1 - c0) * RATE) for c0, c1, n, _ in groups if n >= 20]

def silence_before(c0, back_to):
    """The first sample of sound after the last run of 48 zeros between back_to and c0."""
    k = int(c0)
    zeros = 0
    while k > back_to:
        k -= 1
        if samples[k] == 0.0:
            zeros += 1
            if zeros >= 48:
                k += zeros
                while samples[k] == 0.0:
                    k += 1
                return k
        else:
            zeros = 0
    return None

want = [(523, 0), (659, 100), (784, 200), (1030, 300), (784, 540), (1030, 640)]
for k in range(len(notes) - 5):
    group = notes[k : k + 6]
    if not all(abs(g[2] - f) <= 0.02 * f for g, (f, _) in zip(group, want)):
        continue
    start = silence_before(group[0][0], int(group[0][0]) - RATE)
    print("First fanfare in the audio (frequency by zero crossings, onset from its start):")
    prev_end = start
    for m, (g, (f, at)) in enumerate(zip(group, want)):
        begin = silence_before(g[0], int(prev_end)) if m else start
        if begin is None:  # straight after the previous note: between the two runs
            begin = (prev_end + g[0]) / 2
        t = (begin - start) / RATE * 1000
        good = abs(g[2] - f) <= 0.01 * f and abs(t - at) <= 3
        ok = ok and good
        print(f"  {g[2]:7.1f} Hz (want {f:4d})  at {t:6.1f} ms (want {at:3d})  {'ok' if good else 'OFF'}")
        prev_end = g[1]
    k2 = int(group[5][1])
    while k2 < count and any(samples[k2 + d] != 0.0 for d in range(10) if k2 + d < count):
        k2 += 1
    t = (k2 - start) / RATE * 1000
    good = abs(t - 940) <= 3
    ok = ok and good
    print(f"  sound ends at {t:6.1f} ms (want 940)  {'ok' if good else 'OFF'}")
    break
else:
    ok = False
    print("  the fanfare's six notes were not found in the audio  OFF")
sys.exit(0 if ok else 1)
EOF
