// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace viva {
void PlayTurn();
// The big letter at the top of the picture frame: yellow over a black shadow.
void DrawBigLetter(uint8_t letter);
void EraseBigLetter(uint8_t letter);
void GuessWord();
}  // namespace viva
