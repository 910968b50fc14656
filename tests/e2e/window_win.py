#!/usr/bin/env python3
"""Plays a two-word game (viva 9, over tests/fixtures/game_words.txt) in the window
under X with xdotool, up to the name entry, and types a name into it; the caller then
ends the game its own way.   window_win.py WINDOW_ID NAME
Exit 0 once the name is typed, 3 when the name entry never opened (the drive lost its
step: a machine too loaded for the fixed waits)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_script as g  # noqa: E402

WAIT_SCALE = 0.45  # the scripts' waits are generous for the virtual clock


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def name_field_open(wid):
    # The name field is drawn light cyan (colour 11) when the entry opens.
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                         capture_output=True, text=True).stdout
    pos = dict(line.split("=") for line in geo.split())
    at = f"1x1+{int(pos['X']) + 510}+{int(pos['Y']) + 332}"
    px = subprocess.run(["import", "-window", "root", "-crop", at, "-depth", "8", "txt:-"],
                        capture_output=True, text=True).stdout
    return "#55FFFF" in px.upper()


def main():
    wid, name = sys.argv[1], sys.argv[2]
    steps = g.start() + g.click_letter("Т", 3000) + ["wait 100", "key Enter", "wait 100",
                                                     "click 25 200"]
    for ch in g.WORDS[10]:
        if ch != "Т":
            steps += g.click_letter(ch)
    steps += ["wait 100", "key Enter"] + g.guess(g.WORDS[9], 4000) + ["wait 1000", "move"]
    for line in steps:
        if line.startswith("#"):
            continue
        cmd, *a = line.split()
        if cmd == "wait":
            time.sleep(int(a[0]) / 1000 * WAIT_SCALE)
        elif cmd == "click":
            xdo("mousemove", "--window", wid, a[0], a[1], "click", "1")
        elif cmd == "key":
            xdo("key", "--window", wid, {"Enter": "Return"}.get(a[0], a[0]))
        elif cmd == "move":  # any movement answers the prompt after the last word
            xdo("mousemove", "--window", wid, "300", "100")
    for _ in range(100):
        if name_field_open(wid):
            break
        time.sleep(0.1)
    else:
        return 3
    xdo("type", "--window", wid, name)
    time.sleep(0.5)
    return 0


if __name__ == "__main__":
    sys.exit(main())
