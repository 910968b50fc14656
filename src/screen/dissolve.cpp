// SPDX-License-Identifier: GPL-3.0-or-later
// The tile dissolve: the page drawn on rows 0-359 is copied 360 rows down, onto the page
// on view, in 30 x 30 tiles in random order, with two short notes under each tile.
#include "screen/dissolve.h"

#include <array>
#include <cstdint>

#include "machine/platform.h"
#include "machine/random.h"
#include "screen/driver_interface.h"
#include "screen/input.h"

namespace viva {

namespace {
constexpr int kColumns = 21;
constexpr int kRows = 12;
constexpr int kTiles = kColumns * kRows;  // 252
constexpr int kPageOffset = 360;
}  // namespace

void TileDissolve(DissolveSound sound) {
  std::array<int16_t, kTiles + 1> order{};  // [1..252]
  for (int j = 1; j <= kTiles; ++j) order[j] = static_cast<int16_t>(j);
  // The draw picks among the first m of m + 1 entries, so tile 252 always comes last.
  int16_t m = kTiles - 1;

  for (int i = 1; i <= kTiles; ++i) {
    const int p = static_cast<int>(platform::Random(m)) + 1;
    const int n = order[p];
    for (int j = p + 1; j <= m + 1; ++j) order[j - 1] = order[j];
    --m;

    const int r = (n - 1) / kColumns + 1;
    const int c = n - (r - 1) * kColumns;
    const int x = (c - 1) * TileWidth;
    const int y = (r - 1) * TileHeight;
    CopyRectPointerOff(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                       static_cast<int16_t>(y + kPageOffset), TileWidth, TileHeight);

    const int k = sound == DissolveSound::Rising ? i : kTiles + 1 - i;
    platform::Sound(static_cast<unsigned>(k * 10));
    platform::Delay(5);
    platform::Sound(static_cast<unsigned>(k * 20));
    platform::Delay(5);
  }
  platform::NoSound();
}

}  // namespace viva
