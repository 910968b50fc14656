// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels of the driver's figures, worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <utility>

#include "driver_support.h"
#include "machine/platform.h"

namespace viva {
namespace {

using drivertest::Driver;
using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the surface that is not colour 0.
Pixels Lit() {
  // Drawing in colour 0 would not show here, so the tests draw in other colours on a surface of
  // zeros. The scan covers every surface row, not just the 350 on view, and so catches stray
  // pixels on the lower page too.
  Pixels out;
  auto& v = platform::Video();
  for (int y = 0; y < platform::kSurfaceRows; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x)
      if (v.Row(y)[x] != 0) out.insert({x, y});
  return out;
}

// The expected set holds only pixels on the surface; the end points may lie outside it.
struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  Pixels expected;
};

// Both ends are drawn, and a line gives the same pixels in either direction. For "shallow", y is
// 2x/5 rounded: 0, 0.4, 0.8, 1.2, 1.6, 2 become rows 0, 0, 1, 1, 2, 2.
TEST(DriverLine, HandWorkedPixels) {
  const LineCase cases[] = {
      {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"shallow reversed", 5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {"steep reversed", 2, 5, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {"rising diagonal", 10, 10, 13, 7, {{10, 10}, {11, 9}, {12, 8}, {13, 7}}},
      {"a point", 3, 3, 3, 3, {{3, 3}}},
      {"vertical up", 7, 4, 7, 1, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
      {"horizontal to the right edge", 636, 5, 640, 5, {{636, 5}, {637, 5}, {638, 5}, {639, 5}}},
      {"from negative coordinates", -3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {"past the last row", 1, 816, 1, 900, {{1, 816}, {1, 817}, {1, 818}}},
      {"wholly off the surface", -20, -5, -1, 400, {}},
  };
  // A new Driver for each case keeps one line's pixels out of the next comparison.
  for (const auto& c : cases) {
    Driver d;
    d.Send(driver::kDrvSetColor, {12});
    d.Send(driver::kDrvMoveTo, {c.x0, c.y0});
    d.Send(driver::kDrvLineTo, {c.x1, c.y1});
    EXPECT_EQ(Lit(), c.expected) << c.name;
  }
}

TEST(DriverLine, CurrentPositionMovesToTheEndPoint) {
  Driver d;
  d.Send(driver::kDrvSetColor, {1});
  d.Send(driver::kDrvMoveTo, {10, 10});
  d.Send(driver::kDrvLineTo, {12, 10});
  // No MoveTo comes between the two lines, so this one must start at (12, 10), where the first
  // ended. The shared corner counts once, which makes five pixels.
  d.Send(driver::kDrvLineTo, {12, 12});
  EXPECT_EQ(Lit(), (Pixels{{10, 10}, {11, 10}, {12, 10}, {12, 11}, {12, 12}}));
}

TEST(DriverLine, TextLayerLineKeepsToItsRows) {
  Driver d;
  // The last two arguments are the first and last row that may be drawn, both included, and the 9
  // before them is the colour. Of rows 0 to 20 only 5, 6 and 7 remain.
  driver::DrawLine(0, 0, 0, 20, 9, 5, 7);
  EXPECT_EQ(Lit(), (Pixels{{0, 5}, {0, 6}, {0, 7}}));
  EXPECT_EQ(Driver::At(0, 6), 9);
  Driver::Fill(0);
  driver::DrawLine(0, 0, 5, 2, 3, 0, 818);  // the same rule as DrvLineTo
  EXPECT_EQ(Lit(), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
}

struct RectCase {
  const char* name;
  int x1, y1, x2, y2;
  int left, top, right, bottom;  // the clipped rectangle expected
};

// Both corners belong to the bar, so "plain" is 24 by 29 pixels, 696 in all. "Whole range" is
// 65536 columns wide before clipping, more than 16 bits can count.
TEST(DriverBar, InclusiveCornersAnyOrderClipped) {
  const RectCase cases[] = {
      {"plain", 31, 61, 54, 89, 31, 61, 54, 89},
      {"corners swapped", 54, 89, 31, 61, 31, 61, 54, 89},
      {"one pixel", 5, 5, 5, 5, 5, 5, 5, 5},
      {"to x 640", 600, 0, 640, 10, 600, 0, 639, 10},
      {"negative corner", -10, -10, 3, 2, 0, 0, 3, 2},
      {"whole range", -32768, -32768, 32767, 32767, 0, 0, 639, 818},
  };
  for (const auto& c : cases) {
    Driver d;
    d.Send(driver::kDrvSetColor, {14});
    d.Send(driver::kDrvBar, {c.x1, c.y1, c.x2, c.y2});
    Pixels lit = Lit();
    // The pixel count together with two lit opposite corners stands in for listing every pixel of
    // the rectangle.
    ASSERT_EQ(lit.size(), size_t(c.right - c.left + 1) * size_t(c.bottom - c.top + 1)) << c.name;
    EXPECT_TRUE(lit.count({c.left, c.top}) && lit.count({c.right, c.bottom})) << c.name;
    EXPECT_EQ(Driver::At(c.right, c.bottom), 14) << c.name;
  }
}

TEST(DriverFrame, OutlineOnlyAndClipped) {
  Driver d;
  d.Send(driver::kDrvSetColor, {7});
  d.Send(driver::kDrvFrame, {20, 15, 10, 10});
  Pixels lit = Lit();
  // The corners span 11 columns and 6 rows: two full rows of 11, then two sides of 4, since the
  // corner pixels already belong to the rows.
  EXPECT_EQ(lit.size(), 2u * 11 + 2u * 4);
  for (auto p : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}, {15, 10}, {10, 12}})
    EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(lit.count({11, 11}));

  Driver::Fill(0);
  d.Send(driver::kDrvFrame, {630, -5, 640, 5});  // right side off the surface
  lit = Lit();
  EXPECT_EQ(lit.size(), 10u + 5u);  // bottom row 630..639, left side rows 0..4 above it
  // Column 640 of row 0 would land at column 0 of row 1 if the side were not clipped.
  EXPECT_EQ(Driver::At(0, 1), 0);   // nothing wrapped onto the next row
}

TEST(DriverPolygon, TriangleCoversItsInsideAndOutline) {
  Driver d;
  d.Send(driver::kDrvSetColor, {2});
  // The outline is closed by repeating its first point. The pixels on the slanted edge, where x +
  // y is 4, belong to the figure, which gives 15 in all.
  d.Polygon({0, 0, 4, 0, 0, 4, 0, 0});
  Pixels expected;
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 4 - y; ++x) expected.insert({x, y});
  EXPECT_EQ(Lit(), expected);
}

// Four faces sharing edges must tile a 31 by 31 square, whichever face wins a shared pixel. The
// third position pushes the right part past column 639, to check clipping as well.
TEST(DriverPolygon, PyramidFacesLeaveNoGap) {
  for (auto at : {std::pair{0, 0}, {300, 200}, {630, 330}}) {
    // Plain variables: clang 14 cannot capture structured bindings in the lambda.
    const int x = at.first, y = at.second;
    Driver d;
    Driver::Fill(5);  // no face has colour 5
    auto face = [&](int colour, std::initializer_list<std::pair<int, int>> pts) {
      d.Send(driver::kDrvSetColor, {colour});
      std::vector<int> xy;
      for (auto [px, py] : pts) { xy.push_back(x + px); xy.push_back(y + py); }
      // The count is in points while the parameter block holds single coordinates, so twice as
      // many words are filled as the count says.
      driver::CommandBlock cmd{driver::kDrvFillPolygon, static_cast<uint16_t>(pts.size())};
      driver::ParamBlock p;
      for (size_t i = 0; i < xy.size(); ++i) p.w[i] = static_cast<uint16_t>(xy[i]);
      auto bin = driver::BuildResource(drivertest::TestResource());
      drivertest::Image img(bin);
      driver::Entry(img.data, img.size, cmd, p);
    };
    face(11, {{0, 0}, {15, 7}, {30, 0}, {0, 0}});
    face(9, {{0, 0}, {15, 7}, {15, 23}, {0, 30}, {0, 0}});
    face(8, {{0, 30}, {15, 23}, {30, 30}, {0, 30}});
    face(1, {{30, 30}, {15, 23}, {15, 7}, {30, 0}, {30, 30}});
    // The scan runs one pixel beyond the square on each side, so that spill shows as well as gaps.
    for (int yy = y - 1; yy <= y + 31; ++yy)
      for (int xx = x - 1; xx <= x + 31; ++xx) {
        if (xx < 0 || xx > 639 || yy < 0 || yy > 818) continue;
        bool inside = xx >= x && xx <= x + 30 && yy >= y && yy <= y + 30;
        if (inside)
          EXPECT_NE(Driver::At(xx, yy), 5) << "gap at " << xx - x << "," << yy - y;
        else
          EXPECT_EQ(Driver::At(xx, yy), 5) << "spill at " << xx - x << "," << yy - y;
      }
    // The colour samples, one well inside each face, are taken only when the whole square is on
    // the surface; at x 630 the sample at x + 27 would be column 657.
    if (x + 30 <= 639) {
      EXPECT_EQ(Driver::At(x + 15, y + 3), 11);
      EXPECT_EQ(Driver::At(x + 3, y + 15), 9);
      EXPECT_EQ(Driver::At(x + 15, y + 27), 8);
      EXPECT_EQ(Driver::At(x + 27, y + 15), 1);
    }
  }
}

TEST(DriverPolygon, HostileCountsAndCoordinatesDoNotCrash) {
  Driver d;
  d.Send(driver::kDrvSetColor, {3});
  driver::CommandBlock cmd{driver::kDrvFillPolygon, 65535};
  driver::ParamBlock p;
  // The product is cut to 16 bits and read as signed: i = 1 gives -25033, i = 2 gives 15470.
  for (int i = 0; i < 256; ++i) p.w[i] = static_cast<uint16_t>(i * 40503u);  // all over int16
  auto bin = driver::BuildResource(drivertest::TestResource());
  drivertest::Image img(bin);
  // For this call and the two with counts 1 and 0, it is enough that they return; no pixels are
  // compared.
  driver::Entry(img.data, img.size, cmd, p);
  cmd.count = 1;
  driver::Entry(img.data, img.size, cmd, p);
  cmd.count = 0;
  driver::Entry(img.data, img.size, cmd, p);
  // After the odd calls a proper polygon must still work. Its corners are the extremes of the
  // 16-bit range, so clipping leaves the full surface of 640 by 819.
  d.Polygon({-32768, -32768, 32767, -32768, 32767, 32767, -32768, 32767, -32768, -32768});
  EXPECT_EQ(Lit().size(), size_t(640) * 819);
}

TEST(DriverImage, NibblesHighFirstRowsUnpadded) {
  Driver d;
  const uint8_t px[] = {0x12, 0x34, 0x56};  // 3 x 2: rows 1 2 3 / 4 5 6
  d.Send(driver::kDrvMoveTo, {10, 20});
  d.Send(driver::kDrvPutImage, {3, 2, 0}, 0, px);
  EXPECT_EQ(Lit(), (Pixels{{10, 20}, {11, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}}));
  // A row does not start on a new byte: in 0x34 the 3 ends the first row and the 4 begins the
  // second. Pixel i therefore has colour i + 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Driver::At(10 + i % 3, 20 + i / 3), i + 1);

  // Clipped on the left and the top: what shows is the picture's lower right part.
  Driver::Fill(0);
  // Row 0 and column 0 of the picture fall outside, which leaves its colours 5 and 6 at the
  // surface corner.
  d.Send(driver::kDrvMoveTo, {-1, -1});
  d.Send(driver::kDrvPutImage, {3, 2, 0}, 0, px);
  EXPECT_EQ(Lit(), (Pixels{{0, 0}, {1, 0}}));
  EXPECT_EQ(Driver::At(0, 0), 5);
  EXPECT_EQ(Driver::At(1, 0), 6);

  // Only the bytes that are there are read.
  Driver::Fill(0);
  d.Send(driver::kDrvMoveTo, {0, 0});
  // Two bytes hold four pixels, so the picture stops after the first pixel of its second row.
  d.Send(driver::kDrvPutImage, {3, 2, 0}, 0, px, 2);
  EXPECT_EQ(Lit(), (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 1}}));

  // Right edge: a 3-wide picture at x 638 keeps to its row.
  Driver::Fill(0);
  d.Send(driver::kDrvMoveTo, {638, 0});
  d.Send(driver::kDrvPutImage, {3, 2, 0}, 0, px);
  EXPECT_EQ(Lit(), (Pixels{{638, 0}, {639, 0}, {638, 1}, {639, 1}}));

  // Nothing for empty, negative or missing pictures.
  Driver::Fill(0);
  d.Send(driver::kDrvMoveTo, {0, 0});
  d.Send(driver::kDrvPutImage, {0, 5, 0}, 0, px);
  d.Send(driver::kDrvPutImage, {-3, 2, 0}, 0, px);
  d.Send(driver::kDrvPutImage, {30000, 30000, 0}, 0, nullptr);
  d.Send(driver::kDrvPutImage, {32767, 32767, 0}, 0, px, sizeof px);
  EXPECT_EQ(Lit().size(), 6u);  // the last one: its first six pixels, then the bytes end
}

// The expected surface is worked out from a snapshot, so an overlap can't disturb it, and
// comparing all pixels also reveals writes outside the target. The model doesn't clip: both blocks
// must lie wholly on the surface.
void CheckCopy(int sx, int sy, int tx, int ty, int w, int h) {
  Driver d;
  Driver::Pattern();
  auto before = platform::Video().pixels;
  d.Send(driver::kDrvCopyRect, {sx, sy, tx, ty, w, h, 0});
  auto expected = before;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      expected[(ty + r) * 640 + tx + c] = before[(sy + r) * 640 + sx + c];
  EXPECT_TRUE(platform::Video().pixels == expected)
      << sx << "," << sy << " -> " << tx << "," << ty << " " << w << "x" << h;
}

// With an overlap the copying order matters: moving down by one row from the top would overwrite
// rows before they are read, and moving up has the same trouble from the bottom. Hence both
// directions, straight and diagonal.
TEST(DriverCopyRect, OverlappingBlocksMoveWhole) {
  CheckCopy(320, 99, 320, 100, 300, 190);  // one row down, as the word stack moves
  CheckCopy(320, 100, 320, 99, 300, 190);  // one row up
  CheckCopy(10, 10, 13, 12, 50, 40);       // down and right
  CheckCopy(13, 12, 10, 10, 50, 40);       // up and left
  CheckCopy(0, 0, 0, 360, 640, 350);       // a whole page, no overlap
  CheckCopy(338, 500, 338, 200, 270, 140);
}

TEST(DriverCopyRect, ClippedToTheSurface) {
  Driver d;
  Driver::Pattern();
  auto before = platform::Video().pixels;
  // Source hangs off the left: only its on-surface part moves, in step with the target.
  d.Send(driver::kDrvCopyRect, {-2, 0, 100, 0, 4, 1, 0});
  EXPECT_EQ(Driver::At(102, 0), before[0]);
  EXPECT_EQ(Driver::At(103, 0), before[1]);
  EXPECT_EQ(Driver::At(101, 0), before[101]);
  // Target past the right edge and the last row: nothing wraps.
  before = platform::Video().pixels;
  // Only a 2 by 2 corner of the block fits. Without clipping, source pixel (2, 0) would wrap to
  // column 0 of row 818.
  d.Send(driver::kDrvCopyRect, {0, 0, 638, 817, 10, 10, 0});
  auto& now = platform::Video().pixels;
  EXPECT_EQ(now[817 * 640 + 638], before[0]);
  EXPECT_EQ(now[818 * 640 + 639], before[640 + 1]);
  EXPECT_EQ(now[818 * 640 + 0], before[818 * 640 + 0]);
  // These must change nothing: a negative width, a zero height, a block that lies off the surface
  // at both ends, and a source that starts right of column 639.
  for (auto args : {std::array{0, 0, 0, 0, -5, 10}, {0, 0, 0, 0, 10, 0},
                    {-32768, -32768, 32767, 32767, 32767, 32767}, {700, 0, 0, 0, 10, 10}}) {
    before = platform::Video().pixels;
    d.Send(driver::kDrvCopyRect, {args[0], args[1], args[2], args[3], args[4], args[5], 0});
    EXPECT_TRUE(platform::Video().pixels == before);
  }
}

TEST(DriverText, CellsWithGroundColourAndAdvance) {
  Driver d;
  Driver::Fill(0);
  d.Send(driver::kDrvSetColor, {14});
  // The 4 is the ground colour, painted wherever a glyph has no pixel set.
  d.Send(driver::kDrvTextBackground, {0, 4});
  d.Send(driver::kDrvMoveTo, {10, 20});
  d.Text("\xF0\x01");  // glyph rows 0xF0 (left half set) and 0x01 (last column set)
  for (int r = 0; r < 14; ++r) {
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(Driver::At(10 + c, 20 + r), c < 4 ? 14 : 4);
      EXPECT_EQ(Driver::At(18 + c, 20 + r), c == 7 ? 14 : 4);
    }
  }
  // The ground colour isn't 0 either, so whole cells count as lit: two cells of 8 by 14.
  EXPECT_EQ(Lit().size(), 2u * 8 * 14);
  d.Text(" ");  // the test font's space (0x20) has one column set
  // The third cell starts at 26, which is 10 plus two cells of 8, so the position carries over
  // from one text command to the next.
  EXPECT_EQ(Driver::At(26 + 2, 20), 14);
  EXPECT_EQ(Driver::At(26 + 0, 33), 4);

  // Cells clip at every edge.
  Driver::Fill(0);
  d.Send(driver::kDrvMoveTo, {636, 815});
  d.Text("\xFF\xFF");
  // Columns 636 to 639 and rows 815 to 818 of the first cell remain; the second starts at 644 and
  // shows nothing.
  EXPECT_EQ(Lit().size(), 4u * 4);
  d.Send(driver::kDrvMoveTo, {-4, -10});
  d.Text("\xFF");
  // This cell covers columns -4 to 3 and rows -10 to 3, so another 4 by 4 pixels appear in the
  // opposite corner.
  EXPECT_EQ(Lit().size(), 4u * 4 + 4u * 4);
}

// A second draw without a removal must first put back what the first one covered. Otherwise the
// pixels it saves would include the old pointer, and removal would leave traces of it.
TEST(DriverPointer, RemoveRestoresExactly) {
  struct Case {
    const char* name;
    int origin;
    std::vector<std::pair<int, int>> draws;
  };
  const Case cases[] = {
      {"middle", 0, {{100, 100}}},
      {"top-left corner", 0, {{0, 0}}},
      {"right and bottom edges", 0, {{639, 349}}},
      {"off the surface", 0, {{-10, -10}, {5000, 5000}}},
      {"two draws in a row", 0, {{100, 100}, {101, 100}}},
      {"overlapping draws", 0, {{100, 100}, {101, 101}, {200, 7}}},
      {"lower page", 469, {{320, 349}, {2, 2}}},
  };
  for (const auto& c : cases) {
    Driver d;
    // Pointer coordinates count from the page on view. With origin 469, the largest allowed, row
    // 349 is surface row 818, the last one.
    d.Send(driver::kDrvSetOrigin, {0, c.origin});
    Driver::Pattern();
    auto before = platform::Video().pixels;
    for (auto [x, y] : c.draws) d.Send(driver::kDrvPointer, {0, x, y});
    d.Send(driver::kDrvPointer, {1});
    EXPECT_TRUE(platform::Video().pixels == before) << c.name;
    d.Send(driver::kDrvPointer, {1});  // removing again changes nothing
    EXPECT_TRUE(platform::Video().pixels == before) << c.name;
  }
}

TEST(DriverPointer, DrawnAtTheHotSpotOnThePageOnView) {
  Driver d;
  Driver::Fill(5);
  d.Send(driver::kDrvPointer, {0, 50, 60});  // hot spot (1, 1): top-left at (49, 59)
  // The table begins at surface row 59 and column 48; a 5 is untouched ground. The rows just above
  // and below the pointer, 58 and 63, are checked separately.
  const int expected[4][5] = {
      {5, 15, 15, 5, 5},   // row 58 .. 63, columns 48 .. 52
      {5, 0, 15, 0, 5},
      {5, 5, 15, 5, 5},
      {5, 12, 12, 12, 5},
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Driver::At(48 + c, 59 + r), expected[r][c]) << r << "," << c;
  for (int c = 48; c <= 52; ++c) {
    EXPECT_EQ(Driver::At(c, 58), 5);
    EXPECT_EQ(Driver::At(c, 63), 5);
  }
  d.Send(driver::kDrvPointer, {1});
  d.Send(driver::kDrvSetOrigin, {0, 360});
  d.Send(driver::kDrvPointer, {0, 50, 60});
  // Row 59 of the view is surface row 419 with origin 360, and the same place on the upper page
  // must stay ground.
  EXPECT_EQ(Driver::At(49, 419), 15);
  EXPECT_EQ(Driver::At(49, 59), 5);
}

// Moved where time passes, the pointer on view looks as if the program had hidden it and
// shown it at the new place; a hidden pointer, or one drawn over, stays as it is.
TEST(DriverPointer, FollowsTheMouseAsTheProgramWouldMoveIt) {
  struct Case {
    const char* what;
    std::function<void(Driver&)> before;  // after the pointer is shown at (100, 100)
    bool moves;
  } cases[] = {
      {"shown", [](Driver&) {}, true},
      {"hidden", [](Driver& d) { d.Send(driver::kDrvPointer, {1}); }, false},
      {"drawn over",
       [](Driver& d) {
         d.Send(driver::kDrvBar, {95, 95, 120, 120});
       },
       false},
      {"scrolled under",
       [](Driver& d) {
         d.Send(driver::kDrvSetOrigin, {0, 100});
       },
       false},
  };
  for (const Case& c : cases) {
    // Each run starts from the same pattern and pointer and returns a copy of the pixels, so the
    // runs differ only in what the last step does.
    auto play = [&](const std::function<void(Driver&)>& then) {
      Driver d;
      Driver::Pattern();
      d.Send(driver::kDrvPointer, {0, 100, 100});
      c.before(d);
      then(d);
      return platform::Video().pixels;
    };
    const auto untouched = play([](Driver&) {});
    // What the program's own move would show: hide, then show at the new place.
    const auto moved = play([](Driver& d) { d.Send(driver::kDrvPointer, {0, 200, 150}); });
    bool touched = false;
    const auto followed = play([&](Driver&) {
      // The version tells whether MovePointer touched the surface at all, which equal pixels alone
      // would not prove.
      const uint64_t version = platform::Video().version;
      platform::MovePointer(200, 150);
      touched = platform::Video().version != version;
    });
    EXPECT_TRUE(followed == (c.moves ? moved : untouched)) << c.what;
    EXPECT_EQ(touched, c.moves) << c.what;
  }
}

TEST(DriverInit, StartsTheSurfaceClearedOnce) {
  // Entry is called directly here, after a reset, so that the test itself sets the state Init
  // finds: graphics off, pixels of 9 and a shifted origin.
  driver::Reset();
  auto bin = driver::BuildResource(drivertest::TestResource());
  drivertest::Image img(bin);
  auto& v = platform::Video();
  v.graphics = false;
  v.pixels.fill(9);
  v.origin = 100;
  driver::CommandBlock cmd{driver::kDrvInit, 0};
  driver::ParamBlock p;
  p.w[0] = 1;
  uint64_t version = v.version;
  driver::Entry(img.data, img.size, cmd, p);
  EXPECT_TRUE(v.graphics);
  EXPECT_EQ(v.origin, 0);
  EXPECT_EQ(v.Row(818)[639], 0);
  EXPECT_GT(v.version, version);
  // This mark shows whether the second Init clears the surface again.
  v.Row(0)[0] = 3;
  driver::Entry(img.data, img.size, cmd, p);  // already running: the surface stays
  EXPECT_EQ(v.Row(0)[0], 3);
  driver::Reset();
}

TEST(DriverOrigin, SetAndKeptInRange) {
  Driver d;
  auto& v = platform::Video();
  uint64_t version = v.version;
  d.Send(driver::kDrvSetOrigin, {0, 360});
  EXPECT_EQ(v.origin, 360);
  EXPECT_GT(v.version, version);
  // The view is 350 rows high, so the origin can't go beyond 819 - 350 = 469: 600 is cut to 469
  // and -1 to 0.
  d.Send(driver::kDrvSetOrigin, {0, 600});
  EXPECT_EQ(v.origin, 819 - 350);
  d.Send(driver::kDrvSetOrigin, {0, -1});
  EXPECT_EQ(v.origin, 0);
}

// One Driver serves all the commands, so positions, colours and origins left by earlier ones feed
// into later ones. The extremes are the ends of the 16-bit range and the values on either side of
// the surface edges.
TEST(DriverEntry, EveryCommandSurvivesHostileParameters) {
  Driver d;
  const int extremes[] = {-32768, -1, 0, 1, 639, 640, 818, 819, 32767};
  for (uint16_t command = 0; command < 40; ++command) {
    for (int a : extremes)
      for (int b : extremes) {
        // Init is left out; the surface is meant to be running throughout.
        if (command == driver::kDrvInit) continue;
        // The first value is also passed as an unsigned 16-bit argument, where -1 becomes 65535.
        d.Send(command, {a, b, b, a, a, b, 0}, static_cast<uint16_t>(a));
      }
  }
  // No result is compared; reaching this line is the test.
  SUCCEED();
}

}  // namespace
}  // namespace viva
