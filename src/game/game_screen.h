// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace viva {
void DrawGameScreen();
void NewWord(uint8_t length);
void ShiftWordStack();
// x of the first tile of a row of a letters.
int16_t WordRowStart(int a);
}  // namespace viva
