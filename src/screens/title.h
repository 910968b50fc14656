// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace viva {
void TitleScreen();
void DrawPyramidTile(int16_t x, int16_t y);
}  // namespace viva
