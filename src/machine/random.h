// SPDX-License-Identifier: GPL-3.0-or-later
// The one random generator, seeded once at start from the clock.
#pragma once
#include <cstdint>

namespace viva::platform {

void Randomize();                 // seed from GetTime
void SetRandSeed(uint32_t seed);
uint32_t RandSeed();
// 0 to n - 1; 0 when n <= 0.
int32_t Random(int32_t n);

}  // namespace viva::platform
