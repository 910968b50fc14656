#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays a two-word game (viva 9, over tests/fixtures/game_words.txt) in the window
under X with xdotool, up to the name entry, and types a name into it; the caller then
ends the game its own way.   window_win.py WINDOW_ID NAME
The window must show the screen 1:1 (640 x 350). Every step waits until the window
shows the state it is meant for: the mouse counts only while the game reads it, so a
click made during a tune, a dissolve or the word stack's shift would be lost.
Exit 0 once the name is typed and shown; 1 when a state never came (SHOTS=DIR keeps
the window at every state as a PNG there)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_script as g  # noqa: E402

W, H = 640, 350
TIMEOUT = 30  # seconds for any one state; only a stuck game takes that long
SHOTS = os.environ.get("SHOTS")  # a folder: the window at every state, as PNG

# The status line: a grey bar, its text in blue, centred at 8 pixels a character.
STATUS_Y = range(326, 340)
STATUS_TEXT = (0x00, 0x00, 0xAA)
CHOOSE_LETTER, FOUND, SHOW_LETTER, RIGHT, NAME = 30, 55, 46, 64, 47
# The word row's tile where the next letter of a guess goes: light red.
OPEN_TILE = (0xFF, 0x55, 0x55)
NAME_FIELD = (0x55, 0xFF, 0xFF)  # the entry's field, light cyan, x 460-560


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


class Window:
    def __init__(self, wid):
        self.wid = wid
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                             capture_output=True, text=True, check=True).stdout
        pos = dict(line.split("=") for line in geo.split())
        self.origin = int(pos["X"]), int(pos["Y"])
        self.pixels = b""
        self.shots = 0

    def grab(self):
        x, y = self.origin
        self.pixels = subprocess.run(
            ["import", "-window", "root", "-crop", f"{W}x{H}+{x}+{y}", "-depth", "8", "rgb:-"],
            capture_output=True).stdout
        return len(self.pixels) == W * H * 3

    def at(self, x, y):
        i = (y * W + x) * 3
        return tuple(self.pixels[i:i + 3])

    def status_length(self):
        """The status text's length in characters, from where it starts; 0 when empty."""
        left = min((x for y in STATUS_Y for x in range(20, 320)
                    if self.at(x, y) == STATUS_TEXT), default=None)
        return 0 if left is None else round((640 - 2 * left) / 8)

    def snap(self, what):
        if SHOTS:
            self.shots += 1
            subprocess.run(["import", "-window", "root", "-crop",
                            f"{W}x{H}+{self.origin[0]}+{self.origin[1]}", "+repage",
                            os.path.join(SHOTS, f"{self.shots:02d}-{what}.png")])

    def wait(self, what, test, still=0.0):
        """Until test() holds for the window's screen (and the screen keeps still for
        `still` seconds: a dissolve or a reveal changes it every few ms)."""
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            if self.grab() and test():
                if not still:
                    self.snap(what)
                    return
                before = self.pixels
                time.sleep(still)
                if self.grab() and self.pixels == before:
                    self.snap(what)
                    return
            time.sleep(0.05)
        self.snap(what + "-timeout")
        raise TimeoutError(f"no {what} within {TIMEOUT} s (status line: "
                           f"{self.status_length()} characters)")

    def status(self, what, length):
        self.wait(what, lambda: self.status_length() == length)

    def click(self, x, y):
        xdo("mousemove", "--window", self.wid, str(x), str(y), "click", "1")

    def key(self, name):
        xdo("key", "--window", self.wid, name)


def tile_x(length, i):
    return (10 - length) * 27 // 2 + 338 + (i - 1) * 27


def spell(win, word, shown=()):
    """The word button, then a letter for each place not shown, each once its tile is
    open; the right guess ends on the status line's praise."""
    win.status("letter board", CHOOSE_LETTER)
    win.click(25, 200)
    win.status("word entry", SHOW_LETTER)
    for i, ch in enumerate(word, 1):
        if i in shown:
            continue
        x = tile_x(len(word), i) + 4
        win.wait(f"tile {i} of {word}", lambda: win.at(x, 273) == OPEN_TILE)
        win.click(*g.cell(ch))
    win.status(f"{word} right", RIGHT)
    win.key("Return")


def drive(win, name):
    # The title once its dissolve is over, then the help picture risen.
    win.wait("title", lambda: win.at(300, 20) != (0, 0, 0), still=0.2)
    win.key("Return")
    win.wait("help", lambda: any(win.at(x, y) == (0, 0, 0)
                                 for y in range(25, 60) for x in range(325, 610)), still=0.2)
    win.key("Return")
    # A letter turn: Т, twice in the first word; then the rest of it, and the last word.
    win.status("letter board", CHOOSE_LETTER)
    win.click(*g.cell("Т"))
    win.status("letter found", FOUND)
    win.key("Return")
    first = g.WORDS[10]
    spell(win, first, shown={i for i, ch in enumerate(first, 1) if ch == "Т"})
    spell(win, g.WORDS[9])
    # The name entry after the fanfare and the shift; the name shown in its field.
    win.status("name entry", NAME)
    win.wait("name field", lambda: win.at(555, 332) == NAME_FIELD)
    xdo("type", "--window", win.wid, "--delay", "50", name)
    win.wait("name typed", lambda: all(
        any(win.at(x, y) == (0, 0, 0) for y in range(327, 339) for x in range(cell, cell + 8))
        for cell in range(461, 461 + 10 * len(name), 10)))


def main():
    win = Window(sys.argv[1])
    try:
        drive(win, sys.argv[2])
    except TimeoutError as e:
        print(f"window_win: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
