#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the window build's footprint and smoothness under Xvfb (2560 x 1600, where a
# window of scale 3, 1920 x 1440, fits whole). Each run first starts viva-minimal-window
# (a bare SDL2 program that opens a window of 1280 x 960 and shows one frame: the
# yardstick of the first frame) and the game at that size (VIVA_SCALE=2, its first
# window on a display of 1920 x 1080), nine times each in turn, ending each after its
# first frame, and compares the medians; then the game in software and with GL at scales
# 1, 2 and 3, each from exec to the title's dissolve and a rest after it:
#   - the first frame after exec: the first change of the window's pixels after its
#     MapNotify (the X DAMAGE extension on the window), against the time just before
#     exec; a change that leaves the window one colour all over is the server's fill of
#     an exposure, not a frame, and is passed over (the pixels are read back to tell);
#   - the windows mapped (MapNotify on the root: one, unless the window is made anew);
#   - the frames shown during the title's dissolve (its run of damage events, those less
#     than 4 ms apart taken for one frame sent in several rectangles) per second,
#     and the CPU the game used meanwhile (/proc/PID/stat, utime + stime);
#   - at rest 2.5 s after the dissolve: resident memory (VmRSS, and PSS from
#     smaps_rollup), threads and the number of memory maps (/proc/PID/maps); then over
#     REST seconds (default 5) the wakeups of each thread a second (its voluntary
#     context switches, /proc/PID/task/*/status) and the CPU.
#
#   tools/measure-window.sh [BUILD_DIR]      (default: build; RUNS=N repeats, printing
#                                            each run and then the range of each figure;
#                                            ONLY=TEXT measures, besides the first, only
#                                            the games whose label holds TEXT, e.g. GL)
#
# Needs Xvfb and Debian's python3-xlib. Exit code 0 when every run meets the goals: the
# software window of 1280 x 960 under 20 MB resident, at most 3 threads, its first frame
# (median) within 15 % of the bare program's (median) in the same run, one map, under
# 20 % of a core in the dissolve; every game at least 50 frames a second in the dissolve.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
PY=/usr/bin/python3
command -v Xvfb >/dev/null || { echo "measure-window: Xvfb is needed" >&2; exit 2; }
"$PY" -c "import Xlib.ext.damage" 2>/dev/null || { echo "measure-window: python3-xlib is needed" >&2; exit 2; }
for exe in viva viva-minimal-window; do
  [[ -x "$BUILD/$exe" ]] || { echo "measure-window: $BUILD/$exe is not built" >&2; exit 2; }
done

WORK=$(mktemp -d)
XPID=
cleanup() {
  [[ -n "$XPID" ]] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/data" "$WORK/home"
cp "$SRC"/data/* "$WORK/data/"
rm -f "$WORK/data/RECORDS"

n=140
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 2560x1600x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do "$PY" -c "from Xlib import display; display.Display()" 2>/dev/null && break; sleep 0.1; done

cd "$WORK/data"
"$PY" - "$BUILD" "$WORK/home" "${RUNS:-1}" "${REST:-5}" "${ONLY:-}" <<'PYEOF'
import os, select, subprocess, sys, time
from Xlib import X, display, error
from Xlib.ext import damage

build, home, runs, rest_span, only = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
HZ = os.sysconf("SC_CLK_TCK")

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])

def status(pid):
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            k, _, v = line.partition(":")
            out[k] = v.split()[0] if v.split() else ""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                out["Pss"] = line.split()[1]
    with open(f"/proc/{pid}/maps") as f:
        out["maps"] = sum(1 for _ in f)
    return out

def switches(pid):
    """Voluntary context switches (a sleep that ended) of each thread so far, by thread."""
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        out[tid] = int(line.split()[1])
        except FileNotFoundError:
            pass
    return out

d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.damage_query_version()

def one_colour(window):
    """The window's pixels are all one colour (the fill of an exposure)."""
    try:
        g = window.get_geometry()
        data = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    except error.XError:
        return False  # not readable back (off the screen): taken as a frame
    return len(data) >= 4 and data == data[:4] * (len(data) // 4)

def launch(args, env_extra):
    while d.pending_events():
        d.next_event()
    # No session bus, as in a desktop's terminal that has none, but not found by
    # autolaunch either: libdbus would fork a helper at every start of SDL (tens of ms,
    # differing from start to start).
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null",
               VIVA_VOLUME="50", DBUS_SESSION_BUS_ADDRESS=f"unix:path={home}/no-bus",
               **env_extra)
    t0 = time.monotonic()
    return t0, subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def watch(p, t0, until):
    """Maps and frames (seconds since exec, cpu ticks) until until(now, frames) is true.
    Windows get a damage watch at their creation; their changes count from their map on."""
    maps, frames, mapped, first_seen = 0, [], set(), False
    fd = d.fileno()
    deadline = t0 + 30
    while time.monotonic() < deadline and not until(time.monotonic(), frames):
        if not d.pending_events():
            select.select([fd], [], [], 0.005)
        while d.pending_events():
            e = d.next_event()
            t = time.monotonic() - t0
            if e.type == X.CreateNotify and e.parent == root:
                e.window.damage_create(damage.DamageReportRawRectangles)
                d.flush()
            elif e.type == X.MapNotify and e.event == root:
                maps += 1
                mapped.add(e.window.id)
            elif type(e).__name__ == "DamageNotify" and e.drawable.id in mapped:
                if frames and t - frames[-1][0] < 0.004:
                    continue  # a frame sent in several rectangles
                if not first_seen:
                    ticks = cpu_ticks(p.pid)
                    if one_colour(e.drawable):
                        continue
                    first_seen = True
                    frames.append((t, ticks))
                else:
                    frames.append((t, cpu_ticks(p.pid)))
    return maps, frames

def first_frame(args, env_extra):
    """Milliseconds from exec to the first frame of a program that is ended after it."""
    t0, p = launch(args, env_extra)
    _, frames = watch(p, t0, lambda now, fr: bool(fr))
    p.terminate()
    p.wait(timeout=10)
    return frames[0][0] * 1000 if frames else float("nan")

def median(xs):
    xs = sorted(xs)
    return xs[len(xs) // 2]

def first_frames(pairs):
    """The bare program's first frame and the game's at 1280 x 960, in turn, each the median of
    `pairs` starts: the load of a shared machine falls on both alike."""
    bare, game_ = [], []
    for _ in range(pairs):
        bare.append(first_frame([f"{build}/viva-minimal-window", "1280", "960"], {}))
        game_.append(first_frame([f"{build}/viva"], {"VIVA_SCALE": "2"}))
    print(f"  first frame, median of {pairs} starts each in turn: bare SDL2 program {median(bare):5.1f} ms"
          f" ({min(bare):.1f} - {max(bare):.1f}), the game {median(game_):5.1f} ms ({min(game_):.1f} - {max(game_):.1f})")
    return dict(label="bare SDL2 program", first=median(bare)), median(game_)

def game(label, env_extra):
    t0, p = launch([f"{build}/viva"], env_extra)
    rest = [None]
    def until(now, frames):
        if frames and now - frames[-1][0] - t0 > 0.5 and len(frames) > 20 and rest[0] is None:
            rest[0] = now + 2.5  # the dissolve is over; rest a while
        return rest[0] is not None and now >= rest[0]
    maps, frames = watch(p, t0, until)
    st = status(p.pid)
    s0, c0, w0 = switches(p.pid), cpu_ticks(p.pid), time.monotonic()
    time.sleep(rest_span)
    s1, c1, w1 = switches(p.pid), cpu_ticks(p.pid), time.monotonic()
    p.terminate()
    p.wait(timeout=10)
    wakeups = sorted(((s1[k] - s0.get(k, 0)) / (w1 - w0) for k in s1), reverse=True)
    # The dissolve: the longest run of frames less than 100 ms apart.
    runs_, cur = [], [frames[0]] if frames else []
    for f in frames[1:]:
        if f[0] - cur[-1][0] < 0.1:
            cur.append(f)
        else:
            runs_.append(cur)
            cur = [f]
    if cur:
        runs_.append(cur)
    run = max(runs_, key=len) if runs_ else []
    span = run[-1][0] - run[0][0] if len(run) > 1 else 0
    fps = (len(run) - 1) / span if span else 0
    cpu = (run[-1][1] - run[0][1]) / HZ / span * 100 if span else 0
    r = dict(label=label, first=frames[0][0] * 1000 if frames else float("nan"), maps=maps,
             title=run[0][0] * 1000 if run else float("nan"), fps=fps, frames=len(run),
             span=span, cpu=cpu, rss=int(st["VmRSS"]) / 1024, pss=int(st["Pss"]) / 1024,
             threads=int(st["Threads"]), nmaps=st["maps"], wake=sum(wakeups),
             restcpu=(c1 - c0) / HZ / (w1 - w0) * 100)
    print(f"  {label:<24} first frame {r['first']:5.1f} ms (title {r['title']:5.0f} ms)  maps {maps}"
          f"  dissolve {len(run)} frames in {span:.2f} s = {fps:4.1f}/s, CPU {cpu:4.1f} %"
          f"  at rest: RSS {r['rss']:5.1f} MB PSS {r['pss']:5.1f} MB  threads {r['threads']}"
          f"  memory maps {r['nmaps']}  wakeups {r['wake']:5.1f}/s"
          f" ({' + '.join(f'{x:.1f}' for x in wakeups[:3])}), CPU {r['restcpu']:.2f} %")
    return r

configs = [("software, 1280 x 960", {"VIVA_SCALE": "2"}), ("software, 640 x 480", {"VIVA_SCALE": "1"}),
           ("software, 1920 x 1440", {"VIVA_SCALE": "3"}),
           ("GL, 1280 x 960", {"VIVA_RENDERER": "gl", "VIVA_SCALE": "2"}),
           ("GL, 640 x 480", {"VIVA_RENDERER": "gl", "VIVA_SCALE": "1"}),
           ("GL, 1920 x 1440", {"VIVA_RENDERER": "gl", "VIVA_SCALE": "3"})]
configs = [c for c in configs if only in c[0] or c is configs[0]]
ok = True
table = {}
for n in range(runs):
    print(f"Window build under Xvfb 2560 x 1600 (SDL disk audio), run {n + 1} of {runs}:")
    base, game_first = first_frames(9)
    results = [game(label, env) for label, env in configs]
    r = results[0]
    first_ok = game_first <= base["first"] * 1.15
    good = r["rss"] < 20 and r["threads"] <= 3 and first_ok and r["maps"] == 1 and r["cpu"] < 20 \
        and all(x["fps"] >= 50 for x in results)
    ok = ok and good
    base["game"] = game_first
    print(f"  the game's first frame {game_first / base['first'] * 100 - 100:+.0f} % against the bare program's;"
          f" {'every goal met' if good else 'a goal missed'}")
    for x in [base] + results:
        table.setdefault(x["label"], []).append(x)
if runs > 1:
    print(f"Ranges over {runs} runs:")
    def rng(xs, key, fmt):
        v = [x[key] for x in xs]
        return f"{fmt.format(min(v))} - {fmt.format(max(v))}" if min(v) != max(v) else fmt.format(v[0])
    for label, xs in table.items():
        if label == "bare SDL2 program":
            print(f"  first frame, medians: bare SDL2 program {rng(xs, 'first', '{:.1f}')} ms,"
                  f" the game {rng(xs, 'game', '{:.1f}')} ms")
            continue
        print(f"  {label:<24} first frame {rng(xs, 'first', '{:.1f}')} ms  dissolve {rng(xs, 'fps', '{:.1f}')}/s"
              f"  CPU {rng(xs, 'cpu', '{:.1f}')} %  RSS {rng(xs, 'rss', '{:.1f}')} MB  PSS {rng(xs, 'pss', '{:.1f}')} MB"
              f"  threads {rng(xs, 'threads', '{}')}  maps {rng(xs, 'nmaps', '{}')}"
              f"  wakeups {rng(xs, 'wake', '{:.1f}')}/s  rest CPU {rng(xs, 'restcpu', '{:.2f}')} %")
print("Every run meets the goals" if ok else "A run misses a goal")
sys.exit(0 if ok else 1)
PYEOF
