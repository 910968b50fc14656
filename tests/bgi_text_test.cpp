// SPDX-License-Identifier: GPL-3.0-or-later
// The stroked text layer: the metrics the screens' placements rely on, the current
// position, clipping, the sizes, the font numbers and the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bgi/font.h"
#include "bgi_support.h"
#include "machine/platform.h"

namespace viva {
namespace {

using namespace bgitest;  // NOLINT: the test helpers

class BgiText : public TextTest {};

Box Drawn(int x, int y, const std::string& text) {
  platform::Video().Clear();
  bgi::OutTextXY(x, y, text);
  return InkBox();
}

// Text drawn at (x, y) in the normal style: capitals from row y + 10 down to y + 18
// (the baseline is the row under them, y + 19), descenders to y + 21, small letters
// from y + 13; about 8 pixels a letter.
TEST_F(BgiText, NormalStyleBoxes) {
  NormalStyle();
  struct Case {
    const char* text;
    int top, bottom;  // rows below y
  } cases[] = {
      {"Н", 10, 18}, {"Е", 10, 18}, {"Ж", 10, 18}, {"H", 10, 18}, {"E", 10, 18},
      {"а", 13, 18}, {"р", 13, 21}, {"у", 13, 21}, {"p", 13, 21}, {"g", 13, 21},
      {"Д", 10, 21}, {"Щ", 10, 21}, {"Й", 7, 18},  {"Ё", 8, 18},
  };
  for (const Case& c : cases) {
    const Box b = Drawn(100, 100, C(c.text));
    EXPECT_EQ(b.top - 100, c.top) << c.text;
    EXPECT_EQ(b.bottom - 100, c.bottom) << c.text;
    EXPECT_GE(b.left, 100) << c.text;
    EXPECT_LE(b.right - 100, 13) << c.text;
  }
  EXPECT_EQ(bgi::TextWidth(" "), 8);
  EXPECT_EQ(bgi::TextWidth(C("Н")), 8);
  // The game's spaced status texts come within a few pixels of 8 a character.
  for (const char* s : {"В ы б е р и т е    б у к в у .",
                        "Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у .",
                        "С д е л а н о     х о д о в"}) {
    const std::string t = C(s);
    EXPECT_NEAR(bgi::TextWidth(t), 8.0 * t.size(), 0.04 * 8 * t.size()) << s;
  }
}

// Every glyph of the normal style stays in the rows the layout leaves for text: a label
// at y - 4 in a tile's face, the status text at 318 in the bar 326 to 339.
TEST_F(BgiText, EveryGlyphStaysInTheTextRows) {
  NormalStyle();
  std::vector<int> codes;
  for (int c = 0x21; c <= 0x7E; ++c) codes.push_back(c);
  for (int c = 0x80; c <= 0xAF; ++c) codes.push_back(c);
  for (int c = 0xE0; c <= 0xF1; ++c) codes.push_back(c);
  for (int c : codes) {
    const Box b = Drawn(300, 318, std::string(1, static_cast<char>(c)));
    ASSERT_FALSE(b.empty()) << c;
    EXPECT_GE(b.top, 318 + 5) << c;      // rows 323.. ('(' and '[' reach highest)
    EXPECT_LE(b.bottom, 339) << c;       // the bar's last row
    EXPECT_GE(b.left, 300) << c;
    EXPECT_LE(b.right, 300 + 15) << c;
  }
  // Letters, the board's and the names', are inside the bar itself.
  for (int c = 0x80; c <= 0xAF; ++c) {
    const Box b = Drawn(300, 318, std::string(1, static_cast<char>(c)));
    EXPECT_GE(b.top, 325) << c;
  }
}

// The layout counts 8 pixels a character: every glyph of the normal style advances at
// most that, and its ink stays in its own 8 columns, so letters typed one by one into
// the name field's 10-pixel cells, or ten wide ones in the table's name column, never
// run into their neighbours.
TEST_F(BgiText, EveryGlyphFitsItsEightPixelCell) {
  NormalStyle();
  for (int c = 0x21; c <= 0xFF; ++c) {
    const std::string s(1, static_cast<char>(c));
    EXPECT_LE(bgi::TextWidth(s), 8) << c;
    const Box b = Drawn(300, 100, s);
    if (b.empty()) continue;
    EXPECT_GE(b.left, 300) << c;
    EXPECT_LE(b.right, 307) << c;
  }
  // The widest letters still show their stems apart: three ink runs across Ш's middle.
  const struct {
    const char* letter;
    int row;  // below the text position: the middle of a capital or of a small letter
  } wide[] = {{"Ш", 14}, {"Щ", 14}, {"ш", 16}, {"щ", 16}};
  for (const auto& w : wide) {
    Drawn(300, 100, C(w.letter));
    const uint8_t* row = platform::Video().Row(100 + w.row);
    int runs = 0;
    for (int x = 299; x <= 308; ++x) runs += row[x] != 0 && row[x - 1] == 0;
    EXPECT_EQ(runs, 3) << w.letter;
  }
}

// A letter in the normal style as its pixels: rows 7..21 below the text position,
// the 8 columns of its cell.
std::vector<bool> Pixels(const std::string& letter) {
  Drawn(300, 100, letter);
  std::vector<bool> px;
  for (int y = 107; y <= 121; ++y)
    for (int x = 300; x < 308; ++x) px.push_back(platform::Video().Row(y)[x] != 0);
  return px;
}

// Letters that read as one another once condensed into their 8 x 9 pixels (з as а,
// л as п, м as н or и, З as the digit 3, Ж and Ю as blots) differ in many pixels now.
TEST_F(BgiText, LettersTakenForOthersStayApart) {
  NormalStyle();
  const char* pairs[][2] = {{"з", "а"}, {"л", "п"}, {"м", "н"}, {"и", "н"},
                            {"к", "ж"}, {"и", "ы"}, {"с", "о"}, {"З", "3"}, {"М", "И"},
                            {"И", "Н"}, {"Ж", "Х"}, {"Ю", "Ы"}, {"6", "8"}};
  for (const auto& p : pairs) {
    const std::vector<bool> a = Pixels(C(p[0])), b = Pixels(C(p[1]));
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_GE(differ, 8) << p[0] << " and " << p[1];
  }
  // The counters of the wide letters stay open: the middle row of Ж and ж has ink
  // runs apart, not one blot.
  const struct {
    const char* letter;
    int row, runs;
  } open[] = {{"Ж", 12, 3}, {"ж", 14, 3}, {"Ю", 12, 3}, {"ю", 16, 3}, {"Ы", 16, 3}};
  for (const auto& o : open) {
    Drawn(300, 100, C(o.letter));
    const uint8_t* row = platform::Video().Row(100 + o.row);
    int runs = 0;
    for (int x = 299; x <= 308; ++x) runs += row[x] != 0 && row[x - 1] == 0;
    EXPECT_EQ(runs, o.runs) << o.letter;
  }
  auto rowInk = [](int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += platform::Video().Row(y)[x] != 0;
    return n;
  };
  // з is open at the left between its bowls, where а is closed.
  Drawn(300, 100, C("з"));
  EXPECT_EQ(rowInk(116, 300, 303), 0);
  // "!" keeps a clear row above its dot; "u" is open at the top between its stems.
  const Box bang = Drawn(300, 100, "!");
  int gaps = 0;
  for (int y = bang.top; y <= bang.bottom; ++y) gaps += rowInk(y, 300, 307) == 0;
  EXPECT_GE(gaps, 1);
  Drawn(300, 100, "u");
  EXPECT_LT(rowInk(113, 300, 307), 6);
}

// The big letter (TRIP 6 at (456, 10), drawn four times one pixel apart) stays in the
// picture frame's inside and above the word stack's top row (y 116).
TEST_F(BgiText, BigLetterFitsAboveTheWordStack) {
  for (int c = 0x80; c <= 0x9F; ++c) {
    platform::Video().Clear();
    bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 6);
    const std::string s(1, static_cast<char>(c));
    for (int i = 0; i < 4; ++i) bgi::OutTextXY(456 + i, 10 + i, s);
    const Box b = InkBox();
    EXPECT_GE(b.left, 319) << c;
    EXPECT_LE(b.right, 623) << c;
    EXPECT_GE(b.top, 21) << c;
    EXPECT_LT(b.bottom, 116) << c;
    // 1.5 times the design size: capitals 31 or 32 rows high.
    if (c == 0x8D) {
      EXPECT_EQ(b.height(), 32 + 3);  // Н with its three copies
    }
  }
}

TEST_F(BgiText, TitleTextsInTheirPlaces) {
  struct Case {
    int size, x, y;
    const char* text;
    Box want;  // left, top, right, bottom
  } cases[] = {
      {8, 150, 47, "V I V A", {150, 90, 490, 145}},
      {4, 260, 175, "Quorbel", {260, 195, 380, 230}},
      {3, 280, 205, "presents", {280, 220, 375, 247}},
  };
  for (const Case& c : cases) {
    bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, c.size);
    const Box b = Drawn(c.x, c.y, c.text);
    EXPECT_GE(b.left, c.want.left) << c.text;
    EXPECT_GE(b.top, c.want.top) << c.text;
    EXPECT_LE(b.right, c.want.right) << c.text;
    EXPECT_LE(b.bottom, c.want.bottom) << c.text;
  }
  // «Quorbel» with its shadow copy stays clear of «presents» and its copy below it.
  auto inkOf = [](auto draw) {
    platform::Video().Clear();
    draw();
    std::vector<bool> ink;
    for (int y = 0; y < platform::kScreenHeight; ++y)
      for (int x = 0; x < platform::kScreenWidth; ++x) ink.push_back(platform::Video().Row(y)[x]);
    return ink;
  };
  const std::vector<bool> maker = inkOf([] {
    bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
    bgi::OutTextXY(263, 178, "Quorbel");
    bgi::OutTextXY(260, 175, "Quorbel");
  });
  const std::vector<bool> presents = inkOf([] {
    bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 3);
    bgi::OutTextXY(283, 208, "presents");
    bgi::OutTextXY(280, 205, "presents");
  });
  int touching = 0;
  for (int y = 1; y + 1 < platform::kScreenHeight; ++y)
    for (int x = 1; x + 1 < platform::kScreenWidth; ++x)
      if (maker[static_cast<size_t>(y * platform::kScreenWidth + x)])
        for (int d : {-platform::kScreenWidth - 1, -platform::kScreenWidth, -platform::kScreenWidth + 1, -1, 0, 1,
                      platform::kScreenWidth - 1, platform::kScreenWidth, platform::kScreenWidth + 1})
          touching += presents[static_cast<size_t>(y * platform::kScreenWidth + x + d)];
  EXPECT_EQ(touching, 0);
  // The title's three copies, a pixel apart down the diagonal, close up into solid
  // letters: the pen's parallel lines left over a hundred pixels out between inked ones
  // along the rows, a hatching; only the few notches where strokes meet remain.
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 8);
  platform::Video().Clear();
  for (int k = 0; k < 3; ++k) bgi::OutTextXY(150 + k, 47 + k, "V I V A");
  int holes = 0;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    const uint8_t* r = platform::Video().Row(y);
    for (int x = 1; x + 1 < platform::kScreenWidth; ++x) holes += r[x - 1] && !r[x] && r[x + 1];
  }
  EXPECT_LE(holes, 10);
  // The title word is centred on the wall of tiles (x 0 to 630) within a few pixels.
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 8);
  const Box title = Drawn(150, 47, "V I V A");
  EXPECT_NEAR((title.left + title.right) / 2.0, 315, 6);
}

TEST_F(BgiText, OutTextMovesOnAndOutTextXYDoesNot) {
  NormalStyle();
  bgi::MoveTo(40, 60);
  bgi::OutText("Sound");
  EXPECT_EQ(bgi::GetX(), 40 + bgi::TextWidth("Sound"));
  EXPECT_EQ(bgi::GetY(), 60);
  bgi::OutText(C("Ы"));
  EXPECT_EQ(bgi::GetX(), 40 + bgi::TextWidth("Sound") + bgi::TextWidth(C("Ы")));
  const int x = bgi::GetX();
  bgi::OutTextXY(300, 200, "New");
  EXPECT_EQ(bgi::GetX(), x);
  EXPECT_EQ(bgi::GetY(), 60);
  // A label drawn in pieces, as a button with a marked character draws it, ends where
  // the whole label would, give or take the rounding of each piece.
  bgi::MoveTo(0, 0);
  bgi::OutText("S");
  bgi::OutText("ound");
  EXPECT_NEAR(bgi::GetX(), bgi::TextWidth("Sound"), 1);
  // The empty text draws nothing and stays.
  platform::Video().Clear();
  bgi::MoveTo(10, 10);
  bgi::OutText("");
  EXPECT_EQ(bgi::GetX(), 10);
  EXPECT_EQ(CountInk(), 0);
}

TEST_F(BgiText, ClippedToTheScreen) {
  NormalStyle();
  struct Case {
    int x, y;
  } cases[] = {{100, 340}, {100, 345}, {630, 100}, {-5, 100}, {100, -15}, {-3, -12}, {635, 335}};
  const std::string text = C("ЖрyЩ");
  for (const Case& c : cases) {
    const Box b = Drawn(c.x, c.y, text);
    EXPECT_LE(b.bottom, 349) << c.x << "," << c.y;
    // Nothing wraps into the neighbouring row's other end.
    if (c.x > 600) {
      EXPECT_GE(b.left, 600) << c.x << "," << c.y;
    }
    if (c.x < 0) {
      EXPECT_LE(b.right, 60) << c.x << "," << c.y;
    }
  }
  // What stays on the screen is what the text shows away from the edges: the rows of
  // text at 335 above 350 are those of the same text 100 rows higher, and the columns of
  // text at 620 left of 640 those of the same text 300 columns further left.
  auto rows = [](int from, int to) {
    return std::vector<uint8_t>(platform::Video().Row(from), platform::Video().Row(to));
  };
  Drawn(100, 335, text);
  const auto atEdge = rows(335, 350);
  Drawn(100, 235, text);
  EXPECT_EQ(rows(235, 250), atEdge);
  auto columns = [](int from, int to) {
    std::vector<uint8_t> v;
    for (int y = 0; y < 350; ++y)
      for (int x = from; x < to; ++x) v.push_back(platform::Video().Row(y)[x]);
    return v;
  };
  Drawn(620, 100, text);
  const auto atRight = columns(620, 640);
  Drawn(320, 100, text);
  EXPECT_EQ(columns(320, 340), atRight);
  // Far away or huge: nothing drawn and no hang.
  EXPECT_TRUE(Drawn(30000, 100, text).empty());
  EXPECT_TRUE(Drawn(100, -30000, text).empty());
  bgi::SetUserCharSize(32767, 1, 32767, 1);
  platform::Video().Clear();
  bgi::OutTextXY(-1000000, -1000000, text);
  EXPECT_LE(InkBox().bottom, 349);
}

TEST_F(BgiText, TextAtTheLowestRowsShowsItsTop) {
  NormalStyle();
  const Box b = Drawn(100, 335, C("Н"));
  EXPECT_EQ(b.top, 345);
  EXPECT_EQ(b.bottom, 349);
}

TEST_F(BgiText, UserSizeAfterStyleReplacesTheSize) {
  auto box = [&](auto setStyle) {
    setStyle();
    return Drawn(100, 100, C("Н"));
  };
  const Box normal = box([] { NormalStyle(); });
  // Whatever size came before, the user size is relative to the design size.
  const Box fromSize4 = box([] {
    bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 4);
    bgi::SetUserCharSize(2, 4, 2, 5);
  });
  EXPECT_EQ(fromSize4.top, normal.top);
  EXPECT_EQ(fromSize4.bottom, normal.bottom);
  EXPECT_EQ(fromSize4.width(), normal.width());
  const Box design = box([] { bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 4); });
  const Box unit = box([] { bgi::SetUserCharSize(1, 1, 1, 1); });
  EXPECT_EQ(unit.top, design.top);
  EXPECT_EQ(unit.bottom, design.bottom);
  EXPECT_EQ(unit.width(), design.width());
  // Size 0 is the user size; a later size replaces it.
  bgi::SetUserCharSize(2, 4, 2, 5);
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 0);
  const Box zero = Drawn(100, 100, C("Н"));
  EXPECT_EQ(zero.height(), normal.height());
  const Box eight = box([] { bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 8); });
  EXPECT_NEAR(eight.height(), 2 * design.height(), 1);
  EXPECT_EQ(bgi::TextWidth(C("Н")), 32);  // 20 Hershey units, 16 pixels at size 4
  // Only the width changes with the width's factor.
  bgi::SetUserCharSize(1, 1, 2, 5);
  EXPECT_EQ(Drawn(100, 100, C("Н")).height(), normal.height());
  EXPECT_EQ(bgi::TextWidth(C("Н")), 16);
  // Sizes it cannot mean leave the size as it was.
  bgi::SetUserCharSize(1, 0, 1, 1);
  bgi::SetUserCharSize(-1, 1, 1, 1);
  EXPECT_EQ(bgi::TextWidth(C("Н")), 16);
}

TEST_F(BgiText, ColourIsItsOwn) {
  NormalStyle();
  bgi::SetColor(14);
  EXPECT_EQ(bgi::GetColor(), 14);
  bgi::OutTextXY(10, 10, "A");
  std::vector<int> seen(16);
  for (uint8_t p : platform::Video().pixels) ++seen[p];
  EXPECT_GT(seen[14], 0);
  for (int c = 1; c < 16; ++c) {
    if (c != 14) {
      EXPECT_EQ(seen[c], 0) << c;
    }
  }
  bgi::SetColor(0x1C);  // only the low four bits are colours
  EXPECT_EQ(bgi::GetColor(), 12);
}

TEST_F(BgiText, FontNumbers) {
  EXPECT_EQ(bgi::InstallUserFont("trip"), bgi::kTripFont);
  EXPECT_EQ(bgi::InstallUserFont("TRIP"), bgi::kTripFont);
  EXPECT_EQ(bgi::InstallUserFont("Trip.CHR"), bgi::kTripFont);
  EXPECT_EQ(bgi::InstallUserFont("goth"), bgi::kGothFont);
  const int a = bgi::InstallUserFont("mine");
  EXPECT_GT(a, bgi::kGothFont);
  EXPECT_EQ(bgi::InstallUserFont("MINE"), a);
  EXPECT_EQ(bgi::InstallUserFont("other"), a + 1);
}

TEST_F(BgiText, CodesWithoutGlyphAdvanceLikeTheSpace) {
  NormalStyle();
  for (int c : {0x00, 0x0D, 0x7F, 0xB3, 0xC4, 0xDB, 0xF2, 0xFF}) {
    const std::string s(1, static_cast<char>(c));
    EXPECT_TRUE(Drawn(100, 100, s).empty()) << c;
    EXPECT_EQ(bgi::TextWidth(s), bgi::TextWidth(" ")) << c;
  }
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
  for (int c : {0x80, 0xAF, 0xE0, 0xF1}) {
    EXPECT_TRUE(Drawn(100, 100, std::string(1, static_cast<char>(c))).empty()) << c;
  }
}

TEST_F(BgiText, EveryCharacterTheGameDrawsHasAGlyph) {
  for (const char* name : {"trip.chr", "goth.chr"}) {
    const std::vector<uint8_t> bytes = platform::ReadWholeFile(name);
    bgi::FontData f;
    std::string error;
    ASSERT_TRUE(bgi::ParseFont(bytes.data(), bytes.size(), f, error)) << error;
    std::vector<int> codes;
    for (int c = 0x21; c <= 0x7E; ++c) codes.push_back(c);
    if (std::string(name) == "trip.chr") {
      for (int c = 0x80; c <= 0xAF; ++c) codes.push_back(c);
      for (int c = 0xE0; c <= 0xF1; ++c) codes.push_back(c);
    }
    for (int c : codes) {
      EXPECT_FALSE(f.glyphs[c].moves.empty()) << name << " " << c;
      EXPECT_GT(f.glyphs[c].advance, 0) << name << " " << c;
    }
    // The triplex J had no advance in its source.
    EXPECT_GT(f.glyphs['J'].advance, f.glyphs['I'].advance / 2) << name;
  }
}

TEST_F(BgiText, TraceOfEveryCall) {
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  platform::SetTraceSink(sink);
  bgi::InstallUserFont("trip");
  bgi::SetTextStyle(1, 0, 6);
  bgi::SetUserCharSize(2, 4, 2, 5);
  bgi::SetColor(14);
  bgi::MoveTo(23, 165);
  bgi::OutText(C("Сл\"ово"));
  bgi::OutTextXY(456, 10, C("А"));
  bgi::TextWidth("not traced");
  platform::SetTraceSink(nullptr);
  std::rewind(sink);
  std::vector<std::string> lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, sink)) {
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    lines.push_back(l.substr(l.find(' ') + 1));  // after the time
  }
  std::fclose(sink);
  const std::vector<std::string> want = {
      "InstallUserFont \"trip\"", "SetTextStyle 1 0 6",  "SetUserCharSize 2 4 2 5",
      "SetColor 14",              "MoveTo 23 165",       "OutText \"Сл\\\"ово\"",
      "OutTextXY 456 10 \"А\"",
  };
  EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace viva
