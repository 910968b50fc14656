#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the window build's footprint and smoothness under Xvfb (1920 x 1080, where the
# default window is 1280 x 960): for each renderer and window size, from exec to the
# title's dissolve and a rest after it,
#   - the first frame after exec (the first change of the window's pixels, seen through
#     the X DAMAGE extension on the window from its creation, against the time just
#     before exec), and the first frame of the title's dissolve,
#   - the windows mapped (MapNotify on the root: one, unless the window is made anew),
#   - the frames shown during the title's dissolve (its run of damage events) per second,
#     and the CPU the game used meanwhile (/proc/PID/stat, utime + stime),
#   - at rest 2 s after the dissolve: resident memory (VmRSS, and PSS from smaps_rollup),
#     threads, and the number of memory maps (/proc/PID/maps).
#
#   tools/measure-window.sh [BUILD_DIR]      (default: build)
#
# Needs Xvfb and Debian's python3-xlib. Exit code 0 when the default (software, 1280 x
# 960) meets its goals: under 20 MB resident, at most 3 threads, first frame under 50 ms,
# one map, at least 50 frames a second and under 20 % of a core during the dissolve.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
PY=/usr/bin/python3
command -v Xvfb >/dev/null || { echo "measure-window: Xvfb is needed" >&2; exit 2; }
"$PY" -c "import Xlib.ext.damage" 2>/dev/null || { echo "measure-window: python3-xlib is needed" >&2; exit 2; }
[[ -x "$BUILD/viva" ]] || { echo "measure-window: $BUILD/viva is not built" >&2; exit 2; }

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
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do "$PY" -c "from Xlib import display; display.Display()" 2>/dev/null && break; sleep 0.1; done

cd "$WORK/data"
"$PY" - "$BUILD/viva" "$WORK/home" <<'PYEOF'
import os, select, subprocess, sys, time
from Xlib import X, display
from Xlib.ext import damage

viva, home = sys.argv[1:3]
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

d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.damage_query_version()

def measure(label, env_extra):
    # Windows are watched from their creation, before anything is drawn in them.
    while d.pending_events():
        d.next_event()
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null",
               VIVA_VOLUME="50", **env_extra)
    t0 = time.monotonic()
    p = subprocess.Popen([viva], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    maps, frames = 0, []  # frames: (seconds since exec, cpu ticks)
    fd = d.fileno()
    rest = None
    deadline = t0 + 30
    while time.monotonic() < deadline:
        now = time.monotonic()
        if frames and now - frames[-1][0] - t0 > 0.5 and len(frames) > 20 and rest is None:
            rest = now + 2.0  # the dissolve is over; rest a while
        if rest is not None and now >= rest:
            break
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
            elif type(e).__name__ == "DamageNotify":
                frames.append((t, cpu_ticks(p.pid)))
    st = status(p.pid)
    p.terminate()
    p.wait(timeout=10)
    # The dissolve: the longest run of frames less than 100 ms apart.
    runs, cur = [], [frames[0]] if frames else []
    for f in frames[1:]:
        if f[0] - cur[-1][0] < 0.1:
            cur.append(f)
        else:
            runs.append(cur)
            cur = [f]
    if cur:
        runs.append(cur)
    run = max(runs, key=len) if runs else []
    span = run[-1][0] - run[0][0] if len(run) > 1 else 0
    fps = (len(run) - 1) / span if span else 0
    cpu = (run[-1][1] - run[0][1]) / HZ / span * 100 if span else 0
    r = dict(label=label, first=frames[0][0] * 1000 if frames else float("nan"), maps=maps,
             title=run[0][0] * 1000 if run else float("nan"),
             fps=fps, frames=len(run), span=span, cpu=cpu, rss=int(st["VmRSS"]) / 1024,
             pss=int(st["Pss"]) / 1024, threads=int(st["Threads"]), nmaps=st["maps"])
    print(f"  {label:<22} first frame {r['first']:5.1f} ms (title {r['title']:5.0f} ms)  maps {maps}  dissolve {len(run)} frames"
          f" in {span:.2f} s = {fps:4.1f}/s, CPU {cpu:4.1f} %  at rest: RSS {r['rss']:5.1f} MB"
          f" PSS {r['pss']:5.1f} MB  threads {r['threads']}  memory maps {r['nmaps']}")
    return r

print("Window build under Xvfb 1920 x 1080 (SDL disk audio):")
results = [measure("software, 1280 x 960", {}),
           measure("software, 640 x 480", {"VIVA_SCALE": "1"}),
           measure("GL, 1280 x 960", {"VIVA_RENDERER": "gl"})]
r = results[0]
ok = r["rss"] < 20 and r["threads"] <= 3 and r["first"] < 50 and r["maps"] == 1 and \
    r["fps"] >= 50 and r["cpu"] < 20
print("The default meets its goals" if ok else "The default misses a goal")
sys.exit(0 if ok else 1)
PYEOF
