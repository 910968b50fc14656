// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/letter_cell.h"

#include "game/state.h"
#include "screen/widgets.h"

namespace viva {

// Draws the cells of the letter board as buttons captioned with a one-character string, on a grid
// whose corners are computed from 1-based rows and columns.
String255 OneLetter(uint8_t letter) {
  String255 s;
  s.b[0] = 1;
  s.b[1] = letter;
  return s;
}

// Column 1 starts at 44 and column 8 at 7 * 32 + 44 = 268.
int16_t CellX(int c) { return static_cast<int16_t>((c - 1) * 32 + 44); }
int16_t CellY(int r) { return static_cast<int16_t>((r - 1) * 28 + 160); }

void DrawLetterCell(int16_t x, int16_t y, int index, CellLook look) {
  const String255 label = OneLetter(Alphabet[index]);
  switch (look) {
    case CellLook::Normal: DrawButton(x, y, 28, 25, 7, 15, 1, label, 0); break;
    case CellLook::Cursor: DrawButton(x, y, 28, 25, 11, 0, 0, label, 0); break;
    case CellLook::Used: DrawButton(x, y, 28, 25, 9, 15, 0, label, 0); break;
  }
}

}  // namespace viva
