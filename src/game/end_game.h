// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace viva {
void EndGame();
void PlayFanfare();
void PlaySadTune();
int16_t RevealRowsFor(int16_t moves);
// A quit between the last word and the end of the name entry: the result goes into the
// table with the name typed so far.
void EnterUnfinishedWin();
}  // namespace viva
