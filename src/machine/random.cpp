// SPDX-License-Identifier: GPL-3.0-or-later
// The one random generator: a 32-bit linear congruential sequence, seeded from the
// clock, so a run with a fixed clock draws the same numbers every time.
#include "machine/random.h"

#include "machine/platform.h"

namespace viva::platform {

namespace {
uint32_t g_seed = 0;
}

void Randomize() {
  uint8_t h = 0, m = 0, s = 0, hs = 0;
  GetTime(h, m, s, hs);
  g_seed = (static_cast<uint32_t>(h) << 24) | (static_cast<uint32_t>(m) << 16) |
           (static_cast<uint32_t>(s) << 8) | hs;
}

void SetRandSeed(uint32_t seed) { g_seed = seed; }
uint32_t RandSeed() { return g_seed; }

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  g_seed = g_seed * 134775813u + 1u;
  // The high bits of the product are the well-mixed ones.
  return static_cast<int32_t>((static_cast<uint64_t>(g_seed) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace viva::platform
