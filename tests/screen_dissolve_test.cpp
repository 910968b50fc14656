// SPDX-License-Identifier: GPL-3.0-or-later
// The tile dissolve: every tile once, tile 252 last, two notes under each tile.
#include <gtest/gtest.h>

#include <set>

#include "fake_machine.h"
#include "machine/random.h"
#include "screen/dissolve.h"
#include "screens_support.h"

namespace viva {
namespace {

using namespace testing;  // NOLINT: the test helpers
using Log = std::vector<DriverRecord>;

// The command expected for one tile: 30 by 30 pixels from (x, y) to the same column 360 rows
// further down, where the page on view begins.
DriverRecord Copy(int x, int y) { return Cmd(kCopyRect, {x, y, x, y + 360, 30, 30, 0}); }

// The grid has 21 columns (x from 0 to 600) and 12 rows (y from 0 to 330), which makes 252 tiles.
// With 252 commands and 252 different positions, none is repeated or left out.
TEST(Dissolve, CopiesEveryTileOnceAndTheCornerTileLast) {
  for (uint32_t seed : {1u, 2u, 77u, 12345u, 0xDEADBEEFu}) {
    SCOPED_TRACE(seed);
    Bench b;
    platform::SetRandSeed(seed);
    TileDissolve(DissolveSound::Rising);
    const Log l = Calls(b.calls);
    ASSERT_EQ(l.size(), 252u);
    std::set<std::pair<int, int>> tiles;
    for (const auto& r : l) {
      ASSERT_EQ(r.command, kCopyRect);
      ASSERT_EQ(r.words.size(), 7u);
      const int x = r.words[0], y = r.words[1];
      EXPECT_EQ(r, Copy(x, y));
      EXPECT_EQ(x % 30, 0);
      EXPECT_EQ(y % 30, 0);
      EXPECT_LE(x, 600);
      EXPECT_LE(y, 330);
      tiles.insert({x, y});
    }
    EXPECT_EQ(tiles.size(), 252u);
    EXPECT_EQ(l.back(), Copy(600, 330));  // rows 350-359 land on 710-719
    for (auto tile : {Copy(0, 0), Copy(600, 0), Copy(0, 30)}) {
      EXPECT_NE(std::find(l.begin(), l.end(), tile), l.end()) << ShowLog(Log{tile});
    }
  }
}

// The seed is set once, so the second run goes on with the random sequence and gets another order.
TEST(Dissolve, OrdersDifferFromRunToRun) {
  Bench b;
  platform::SetRandSeed(1);
  TileDissolve(DissolveSound::Falling);
  const Log first = Calls(b.calls);
  b.calls.clear();
  TileDissolve(DissolveSound::Falling);
  EXPECT_NE(Calls(b.calls), first);
}

TEST(Dissolve, EachTileIsCopiedBeforeItsTwoNotes) {
  Bench b;
  std::vector<size_t> copiesAtDelay;
  // Notes the number of copies made by the time of each delay. Two delays belong to a tile, so
  // delays 2i and 2i + 1 must both see i + 1 copies.
  b.machine.onDelay = [&] { copiesAtDelay.push_back(b.calls.size()); };
  TileDissolve(DissolveSound::Rising);
  ASSERT_EQ(copiesAtDelay.size(), 504u);
  for (size_t i = 0; i < 252; ++i) {
    EXPECT_EQ(copiesAtDelay[2 * i], i + 1);
    EXPECT_EQ(copiesAtDelay[2 * i + 1], i + 1);
  }
  // 504 delays of 5 ms each.
  EXPECT_EQ(b.machine.now, 2520u);
}

TEST(Dissolve, RisingAndFallingNotes) {
  using Tone = FakeMachine::Tone;
  auto tones = [](DissolveSound s) {
    Bench b;
    TileDissolve(s);
    return b.machine.tones;
  };
  auto same = [](const Tone& a, const Tone& b) { return a.ms == b.ms && a.hz == b.hz; };

  // 10 Hz is below what the speaker can play: that request leaves it as it was.
  const auto up = tones(DissolveSound::Rising);
  ASSERT_EQ(up.size(), 504u);
  EXPECT_TRUE(same(up[0], {5, 20}));
  EXPECT_TRUE(same(up[1], {10, 20}));
  EXPECT_TRUE(same(up[2], {15, 40}));
  EXPECT_TRUE(same(up[501], {2510, 2520}));
  EXPECT_TRUE(same(up[502], {2515, 5040}));
  EXPECT_TRUE(same(up[503], {2520, 0}));  // silent afterwards

  // Falling uses 253 - n in place of n, so the 10 Hz request comes at tile 252, and the log jumps
  // from 2505 to 2515 ms.
  const auto down = tones(DissolveSound::Falling);
  ASSERT_EQ(down.size(), 504u);
  EXPECT_TRUE(same(down[0], {0, 2520}));
  EXPECT_TRUE(same(down[1], {5, 5040}));
  EXPECT_TRUE(same(down[501], {2505, 40}));
  EXPECT_TRUE(same(down[502], {2515, 20}));
  EXPECT_TRUE(same(down[503], {2520, 0}));
}

TEST(Dissolve, CopiesTheDrawnPageOntoThePageOnView) {
  RealScreen screen;
  ASSERT_TRUE(screen.Started());
  FakeMachine machine;
  platform::SetBackend(&machine);
  auto& v = platform::Video();
  // The colours run from 1 to 15, never 0, so a pixel that was not copied differs from one that
  // was.
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) v.Row(y)[x] = static_cast<uint8_t>(1 + (x * 7 + y * 3) % 15);
  TileDissolve(DissolveSound::Falling);
  // The backend is a pointer to the local machine and must be taken away before that object goes.
  platform::SetBackend(nullptr);
  int wrong = 0;
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The strip right of the grid is never copied; rows 350-359 go below the view.
      const uint8_t want = x < 630 ? v.Row(y)[x] : 0;
      // Wrong pixels are counted, so a fault gives one message instead of up to 230400.
      wrong += v.Row(y + 360)[x] != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(v.Row(715)[3], v.Row(355)[3]);
}

}  // namespace
}  // namespace viva
