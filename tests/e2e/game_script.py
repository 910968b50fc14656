#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes viva-headless scripts for whole games over the fixture word list
tests/fixtures/game_words.txt (one word a length, so every secret word is known).

  game_script.py KIND > script.txt      KIND: perfect | lost | newgame | exit | close

The waits are generous: while the game polls, the virtual clock runs straight on to
the next event, so a wait only has to outlast the delays (tunes, shifts, reveals)
that come before the poll meant to see the event."""
import sys

ALPHABET = [chr(c) for c in range(ord("А"), ord("Я") + 1) if chr(c) != "Ё"]
WORDS = {
    10: "ЛИТЕРАТУРА", 9: "ТЕЛЕВИЗОР", 8: "КАРТОШКА", 7: "МАГАЗИН",
    6: "ДОРОГА", 5: "КНИГА", 4: "ЛУНА", 3: "КОТ",
}


def cell(letter):
    i = ALPHABET.index(letter) + 1
    r, c = (i - 1) // 8 + 1, (i - 1) % 8 + 1
    return (c - 1) * 32 + 44 + 14, (r - 1) * 28 + 160 + 12


def click_letter(letter, wait=100):
    x, y = cell(letter)
    return [f"wait {wait}", f"click {x} {y}"]


def start():
    # The title, then the help picture of the first game.
    return ["# title", "wait 4000", "key Enter", "# help", "wait 7000", "key Enter"]


def guess(word, first_wait):
    out = [f"# guess {word}", f"wait {first_wait}", "click 25 200"]
    for ch in word:
        out += click_letter(ch)
    out += ["wait 100", "key Enter"]
    return out


def perfect(snaps=True):
    out = start()
    if snaps:
        out += ["wait 3000", "snap game_start", "state game_start"]
    # First word: a letter turn, then the guess of the rest.
    out += ["# letter turn"] + click_letter("Т", 3000 if not snaps else 100)
    out += ["wait 100", "key Enter"]
    if snaps:
        out += ["wait 100", "snap game_midword", "state game_midword"]
    out += [f"# guess the rest", "wait 100", "click 25 200"]
    for ch in WORDS[10]:
        if ch != "Т":
            out += click_letter(ch)
    out += ["wait 100", "key Enter"]
    for length in range(9, 2, -1):
        out += guess(WORDS[length], 4000)
    out += ["# name", "wait 5000", "type ТЕСТ", "key Enter",
            "# picture", "wait 8000"]
    if snaps:
        out += ["snap game_end_picture", "state game_end"]
    out += ["key Enter", "# table", "wait 200"]
    if snaps:
        out += ["snap game_end_table"]
    out += ["key Enter", "# next game, then Exit", "wait 3000", "state next_game",
            "click 255 300"]
    return out


def lost():
    out = start()
    # 99 letter turns that miss (the letters not in the 10-letter word, over and over
    # is impossible: each letter once), so: misses, then cancels to reach 100 moves.
    misses = [ch for ch in ALPHABET if ch not in WORDS[10]]
    out += ["wait 3000"]
    moves = 0
    for ch in misses:
        out += click_letter(ch, 100) + ["wait 100", "key Enter"]
        moves += 1
    out += ["wait 100", "snap lost_misses"]
    while moves < 100:
        out += ["wait 100", "key Esc"]
        moves += 1
    out += ["# sad tune, then the table", "wait 6000", "state lost_end", "snap lost_table",
            "key Enter", "wait 3000", "state lost_next", "click 255 300"]
    return out


def newgame():
    out = start() + ["wait 3000"] + click_letter("Т", 100) + ["wait 100", "key Enter"]
    out += ["wait 100", "key Alt-N", "wait 3000", "state after_new", "key Alt-E"]
    return out


def exit_game():
    return start() + ["wait 3000", "key Alt-E"]


def close():
    return start() + ["wait 3000"] + click_letter("Т", 100) + ["wait 100", "close"]


KINDS = {"perfect": perfect, "lost": lost, "newgame": newgame, "exit": exit_game,
         "close": close}

if __name__ == "__main__":
    print("\n".join(KINDS[sys.argv[1]]()))
