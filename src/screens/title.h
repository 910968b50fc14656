/*
 * Declares the title screen and the bevelled tile its wall repeats.
 */
#pragma once
#include <cstdint>

namespace viva {
void TitleScreen();
void DrawPyramidTile(int16_t x, int16_t y);
}  // namespace viva
