// SPDX-License-Identifier: GPL-3.0-or-later
// A letter cell of the board in its three looks, all drawn by DrawButton 28 x 25.
#pragma once
#include <cstdint>

#include "base/pstring.h"

namespace viva {

enum class CellLook { Normal, Cursor, Used };

String255 OneLetter(uint8_t letter);
// Top-left corner of the cell in row r (1-4), column c (1-8).
int16_t CellX(int c);
int16_t CellY(int r);
// The cell at (x, y) showing Alphabet[index].
void DrawLetterCell(int16_t x, int16_t y, int index, CellLook look);

}  // namespace viva
