#pragma once
#include <cstdint>

namespace viva {
void EndGame();
void PlayFanfare();
void PlaySadTune();
int16_t RevealRowsFor(int16_t moves);
}  // namespace viva
