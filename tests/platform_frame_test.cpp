// SPDX-License-Identifier: GPL-3.0-or-later
// The visible screen as the window shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "backends/shared/frame.h"

using namespace viva::platform;

// The table turns a pixel byte into an opaque ARGB word. Only the low four bits choose the colour:
// 0x1E gives 14 and 0xF1 gives 1, so stray high bits in a pixel can't select anything outside the
// 16 colours.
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
  // Column 0 tags each row with its number modulo 16, so a converted line reveals which row it
  // came from. The 12 in row 5 marks the last column.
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
  // Eight extra words after the frame act as a guard against writing too far.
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
  // The pitch is in bytes, hence the 4 for each pixel, while the vector is indexed in pixels.
  ConvertVisible(*video, t, wide.data(), padded * 4);
  EXPECT_EQ(wide[1 * padded], t[701 % 16]);
  EXPECT_EQ(wide[kScreenWidth], 0xDEADBEEFu);

  std::vector<uint8_t> idx(kScreenWidth * kScreenHeight);
  CopyVisible(*video, idx.data());
  EXPECT_EQ(idx[118 * kScreenWidth], 818 % 16);
  EXPECT_EQ(idx[124 * kScreenWidth + 639], 12);
}

namespace {

// A screen of vertical and horizontal stripes of every colour, from a wrapped origin.
std::unique_ptr<VideoMemory> Stripes() {
  auto video = std::make_unique<VideoMemory>();
  for (int y = 0; y < kSurfaceRows; ++y) {
    // Stripes are three pixels wide and move on one colour per row, so a picture shifted by one
    // row differs in its pixels instead of passing unnoticed.
    for (int x = 0; x < kScreenWidth; ++x) video->Row(y)[x] = static_cast<uint8_t>((x / 3 + y) % 16);
  }
  video->origin = 700;
  return video;
}

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

}  // namespace

TEST(Frame, ScaledToWholeMultiplesEachPixelIsABlock) {
  auto video = Stripes();
  ArgbTable t = MakeArgbTable();
  std::vector<uint32_t> plain(kScreenWidth * kScreenHeight);
  ConvertVisible(*video, t, plain.data(), kScreenWidth * 4);
  struct Case {
    int fx, fy;
  };
  for (const auto& c : std::vector<Case>{{1, 1}, {2, 2}, {3, 3}, {2, 1}, {1, 3}}) {
    const int w = kScreenWidth * c.fx, h = kScreenHeight * c.fy;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    ConvertScaled(*video, t, out.data(), w * 4, w, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Integer division finds the source pixel of a block: at 3 x 3, output pixel (7, 4) comes
        // from source pixel (2, 1). Mismatches are counted, so a bad size gives one message and
        // not thousands.
        wrong += out[static_cast<size_t>(y) * w + x] != plain[(y / c.fy) * kScreenWidth + x / c.fx];
      }
    }
    EXPECT_EQ(wrong, 0) << c.fx << " x " << c.fy;
  }
}

TEST(Frame, ScaledUnevenlyOnlyTheEdgesBetweenPixelsMix) {
  // At 4:3 (and smaller or larger) every output pixel is a source pixel it covers or a
  // mix of two neighbours, and each source row keeps its share of the picture.
  auto video = Stripes();
  ArgbTable t = MakeArgbTable();
  struct Case {
    int w, h;
  };
  for (const auto& c : std::vector<Case>{{640, 480}, {1280, 960}, {1920, 1440}, {853, 480},
                                         {320, 175}, {331, 181}}) {
    const int pad = 7;
    // The extra words at the end lie beyond the last row and its padding, so out.back() catches an
    // overrun.
    std::vector<uint32_t> out(static_cast<size_t>(c.w + pad) * c.h + pad, 0xDEADBEEFu);
    ConvertScaled(*video, t, out.data(), (c.w + pad) * 4, c.w, c.h);
    EXPECT_EQ(out[c.w], 0xDEADBEEFu) << "the pitch's padding";
    EXPECT_EQ(out.back(), 0xDEADBEEFu) << "past the last row";
    // Column 0 runs down the colours of source column 0: each row's red lies between the
    // reds of the two source rows around it.
    int bad = 0;
    for (int y = 0; y < c.h; ++y) {
      // The middle of the output row, measured in source rows. Source row n has its middle at n +
      // 0.5, hence the 0.5 taken off next. For y = 100 at height 480 the centre is 73.28, so r0 is
      // 72 and r1 is 73. The clamp keeps both inside the picture at its edges.
      double centre = (y + 0.5) * kScreenHeight / c.h;
      int r0 = std::clamp(static_cast<int>(centre - 0.5), 0, kScreenHeight - 1);
      int r1 = std::min(r0 + 1, kScreenHeight - 1);
      uint32_t a = Channel(t[video->Row(VisibleRow(*video, r0))[0]], 16);
      uint32_t b = Channel(t[video->Row(VisibleRow(*video, r1))[0]], 16);
      uint32_t got = Channel(out[static_cast<size_t>(y) * (c.w + pad)], 16);
      bad += got < std::min(a, b) || got > std::max(a, b);
    }
    EXPECT_EQ(bad, 0) << c.w << " x " << c.h;
  }
  // The smallest output, a single pixel. Its colour may be a mix, so only its opacity is checked,
  // and the second word guards against writing past it.
  uint32_t one[2] = {0, 0xDEADBEEFu};
  ConvertScaled(*video, t, one, 4, 1, 1);
  EXPECT_EQ(one[0] >> 24, 0xFFu);
  EXPECT_EQ(one[1], 0xDEADBEEFu);
  // Enlarged, the mixed rows are the few at the edges: at 4:3 from 350 rows to 480, at
  // most one output row per source edge, so at least 480 - 349 rows are pure.
  std::vector<uint32_t> out(640 * 480);
  ConvertScaled(*video, t, out.data(), 640 * 4, 640, 480);
  int pure = 0;
  for (int y = 0; y < 480; ++y) {
    uint32_t p = out[static_cast<size_t>(y) * 640];
    // The 16 colours are distinct, so a row adds at most one. Enlarging 350 rows to 480 leaves 349
    // edges and so at least 131 pure rows; the upper check demands that some row is mixed.
    for (int k = 0; k < 16; ++k) pure += p == t[k];
  }
  EXPECT_GE(pure, 480 - 349);
  EXPECT_LT(pure, 480);
}

TEST(Frame, RewritingTheRowsOfAChangeGivesTheWholeNewFrame) {
  // The window converts only the output rows that show changed screen rows.
  ArgbTable t = MakeArgbTable();
  struct Case {
    int w, h, first, end;
  };
  for (const auto& c : std::vector<Case>{{640, 480, 100, 121}, {1280, 960, 0, 1},
                                         {1280, 960, 349, 350}, {1920, 1440, 17, 18},
                                         {320, 175, 40, 90}, {853, 480, 0, 350}}) {
    auto video = Stripes();
    std::vector<uint32_t> before(static_cast<size_t>(c.w) * c.h);
    ConvertScaled(*video, t, before.data(), c.w * 4, c.w, c.h);
    for (int y = c.first; y < c.end; ++y) {
      uint8_t* row = video->Row(VisibleRow(*video, y));
      // 15 - c differs from c for all whole colour numbers, so each pixel of these rows really
      // changes.
      for (int x = 0; x < kScreenWidth; ++x) row[x] = static_cast<uint8_t>(15 - row[x]);
    }
    std::vector<uint32_t> after(before.size());
    ConvertScaled(*video, t, after.data(), c.w * 4, c.w, c.h);
    // Takes a half-open range of screen rows and returns the half-open range of output rows they
    // affect. Rows mixed with a changed neighbour must be included: at height 1440, screen row 17
    // alone covers about 69.9 to 74.1.
    RowSpan span = ScaledRows(c.h, c.first, c.end);
    ASSERT_LT(span.first, span.end);
    // The pointer is to the first row being rewritten, not to the start of the frame, while the
    // width and height still describe the whole output so that the scaling stays the same.
    ConvertScaled(*video, t, before.data() + static_cast<size_t>(span.first) * c.w, c.w * 4, c.w,
                  c.h, span.first, span.end);
    EXPECT_TRUE(before == after) << c.w << " x " << c.h << " rows " << c.first << ".." << c.end;
  }
  EXPECT_EQ(ScaledRows(480, 5, 5).end, 0) << "nothing changed";
}

// A step that fills the screen's height exactly isn't taken: 2.25 x 480 is 1080, yet a 1080-high
// screen gets 2. The result doesn't drop below 1, even where 480 rows exceed a 400-high screen.
// Quarter steps are exact in a double, so comparing with equality is sound here.
TEST(FirstWindow, LargestQuarterStepThatFits) {
  const struct {
    int w, h;
    double shapeH;
    double want;
  } cases[] = {
      {1366, 768, 480, 1.5},   // 960 x 720
      {1920, 1080, 480, 2},    // 1280 x 960
      {1920, 1040, 480, 2},    // a panel below: still 1280 x 960
      {1440, 900, 480, 1.75},  // 1120 x 840
      {3840, 2160, 480, 4.25}, // 2720 x 2040
      {1024, 768, 480, 1.5},
      {800, 600, 480, 1},      // 640 x 480 does not fit under a title bar; never smaller
      {640, 400, 480, 1},
      {1000, 2000, 480, 1.5},  // a tall screen: the width decides
      {1366, 768, 350, 2},     // square pixels: 1280 x 700
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_EQ(viva::platform::FirstWindowScale(c.w, c.h, 640, c.shapeH), c.want);
  }
}

TEST(Frame, ChangedBandsKeepTilesFarApartApartAndRewriteTheWholeNewFrame) {
  ArgbTable t = MakeArgbTable();
  struct Change {
    int first, end;  // screen rows made different
  };
  struct Case {
    const char* what;
    int w, h;
    std::vector<Change> changes;
    size_t bands;
  };
  // The gap cases are written in terms of kBandGap, so they follow the constant, but it must stay
  // below 20 or the second range, which ends at 130, holds no rows.
  for (const auto& c : std::vector<Case>{
           {"nothing changed", 640, 480, {}, 0},
           {"two tiles far apart: two bands", 1920, 1440, {{0, 25}, {300, 325}}, 2},
           {"a short gap is taken in", 1280, 960, {{100, 110}, {110 + kBandGap - 1, 130}}, 1},
           {"a gap of kBandGap rows parts them", 1280, 960, {{100, 110}, {110 + kBandGap, 130}}, 2},
           {"three, at both edges too", 640, 480, {{0, 1}, {170, 180}, {349, 350}}, 3},
           {"shrunk: screen rows share output rows", 320, 175, {{40, 41}, {58, 60}}, 2},
       }) {
    auto video = Stripes();
    // shown is the screen as last drawn and now the screen after the changes, both as colour
    // numbers. ChangedBands compares them and answers in output rows for the given height.
    std::vector<uint8_t> shown(kScreenWidth * kScreenHeight), now(shown.size());
    CopyVisible(*video, shown.data());
    std::vector<uint32_t> before(static_cast<size_t>(c.w) * c.h), after(before.size());
    ConvertScaled(*video, t, before.data(), c.w * 4, c.w, c.h);
    for (const Change& ch : c.changes) {
      for (int y = ch.first; y < ch.end; ++y) {
        uint8_t* row = video->Row(VisibleRow(*video, y));
        for (int x = 0; x < kScreenWidth; ++x) row[x] = static_cast<uint8_t>(15 - row[x]);
      }
    }
    CopyVisible(*video, now.data());
    ConvertScaled(*video, t, after.data(), c.w * 4, c.w, c.h);
    std::vector<RowSpan> bands = ChangedBands(now.data(), shown.data(), c.h);
    EXPECT_EQ(bands.size(), c.bands) << c.what;
    int rows = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
      ASSERT_LT(bands[i].first, bands[i].end) << c.what;
      // Strictly less: two bands that merely touch should have been joined into one.
      if (i) {
        EXPECT_LT(bands[i - 1].end, bands[i].first) << c.what << ": in order, apart";
      }
      rows += bands[i].end - bands[i].first;
      // Patches the old frame band by band; a changed output row that no band covers would keep
      // its old pixels and fail the comparison below.
      ConvertScaled(*video, t, before.data() + static_cast<size_t>(bands[i].first) * c.w, c.w * 4,
                    c.w, c.h, bands[i].first, bands[i].end);
    }
    EXPECT_TRUE(before == after) << c.what;
    if (c.bands == 2 && c.w == 1920) {
      // The two tiles are 50 of 350 screen rows, about 206 of 1440 output rows, under the limit of
      // 360. One band spanning both would take about 1337.
      EXPECT_LT(rows, c.h / 4) << "only the tiles' rows are sent";
    }
  }
}
