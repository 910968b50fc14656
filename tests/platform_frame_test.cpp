// The visible screen as the window shows it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/frame.h"

using namespace viva::platform;

TEST(Frame, ArgbTableIsOpaqueEgaAndIgnoresHighBits) {
  ArgbTable t = MakeArgbTable();
  EXPECT_EQ(t[0], 0xFF000000u);
  EXPECT_EQ(t[6], 0xFFAA5500u);
  EXPECT_EQ(t[15], 0xFFFFFFFFu);
  EXPECT_EQ(t[0x1E], t[14]);
  EXPECT_EQ(t[0xF1], t[1]);
}

TEST(Frame, ShowsTheRowsFromTheOriginWrappingAtTheEndOfMemory) {
  auto video = std::make_unique<VideoMemory>();
  for (int y = 0; y < kSurfaceRows; ++y) video->Row(y)[0] = static_cast<uint8_t>(y % 16);
  video->Row(5)[639] = 12;
  struct Case {
    int origin, screenLine, surfaceRow;
  };
  for (const auto& c : std::vector<Case>{{0, 0, 0}, {0, 349, 349}, {360, 0, 360}, {360, 349, 709},
                                         {469, 349, 818}, {600, 218, 818}, {600, 219, 0},
                                         {600, 349, 130}}) {
    video->origin = c.origin;
    EXPECT_EQ(VisibleRow(*video, c.screenLine), c.surfaceRow) << c.origin << " " << c.screenLine;
  }

  video->origin = 700;  // lines 119.. come from the start of memory
  std::vector<uint32_t> argb(kScreenWidth * kScreenHeight + 8, 0x12345678u);
  ArgbTable t = MakeArgbTable();
  ConvertVisible(*video, t, argb.data(), kScreenWidth * 4);
  EXPECT_EQ(argb[0], t[700 % 16]);
  EXPECT_EQ(argb[118 * kScreenWidth], t[818 % 16]);
  EXPECT_EQ(argb[119 * kScreenWidth], t[0]);
  EXPECT_EQ(argb[124 * kScreenWidth + 639], t[12]);  // surface row 5
  EXPECT_EQ(argb[kScreenWidth * kScreenHeight], 0x12345678u) << "wrote past the frame";

  // A padded pitch leaves the padding alone.
  const int padded = kScreenWidth + 16;
  std::vector<uint32_t> wide(padded * kScreenHeight, 0xDEADBEEFu);
  ConvertVisible(*video, t, wide.data(), padded * 4);
  EXPECT_EQ(wide[1 * padded], t[701 % 16]);
  EXPECT_EQ(wide[kScreenWidth], 0xDEADBEEFu);

  std::vector<uint8_t> idx(kScreenWidth * kScreenHeight);
  CopyVisible(*video, idx.data());
  EXPECT_EQ(idx[118 * kScreenWidth], 818 % 16);
  EXPECT_EQ(idx[124 * kScreenWidth + 639], 12);
}
