// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry and the best-ten table screen.
#include <gtest/gtest.h>

#include "bgi/bgi.h"
#include "fake_machine.h"
#include "base/cp866.h"
#include "records/records.h"
#include "screen/input.h"

namespace viva {
namespace {

using namespace testing;  // NOLINT: the test helpers
using Log = std::vector<DriverRecord>;

// The expected record for a drawn string, with one word per byte, so texts are compared in the
// program's own encoding and not in UTF-8.
DriverRecord Text(const String255& s) {
  DriverRecord r{kText, {}};
  for (uint8_t c : s.view()) r.words.push_back(c);
  return r;
}

// The name, the records and the mouse flag are globals that outlive a test, so SetUp sets them
// again; the Bench is new for each test.
class NameEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MousePresent = true;
    ResetRecordsForTests();
  }
  // Types the keys, then Enter; returns the commands after the field was drawn.
  Log Enter(std::initializer_list<uint8_t> keys) {
    // The keys are queued before the call, because EnterName reads them itself and returns only
    // after the Enter.
    b_.machine.Type(keys);
    b_.machine.Type({13});
    EnterName();
    Log l = Calls(b_.calls);
    b_.calls.clear();
    EXPECT_GE(l.size(), 16u);
    // The 16 skipped commands are the ones PromptAndSunkenField lists. The min keeps the iterator
    // within the log when fewer came and the check above has failed.
    return Log(l.begin() + static_cast<long>(std::min<size_t>(16, l.size())), l.end());
  }
  Bench b_;
};

TEST_F(NameEntryTest, PromptAndSunkenField) {
  b_.machine.Type({13});
  EnterName();
  // Colour 0 along the top and left and colour 15 along the bottom and right make the field look
  // sunken. Inside, x runs from 460 to 560: ten cells of 10 pixels, one for each character of the
  // name.
  const Log want = {
      Cmd(kSetColor, {7}), Cmd(kBar, {20, 326, 610, 339}),
      Cmd(kSetColor, {0}), Cmd(kFrame, {459, 326, 561, 339}),
      Cmd(kMoveTo, {458, 325}), Cmd(kLineTo, {562, 325}),
      Cmd(kMoveTo, {458, 325}), Cmd(kLineTo, {458, 340}),
      Cmd(kSetColor, {15}),
      Cmd(kMoveTo, {458, 340}), Cmd(kLineTo, {562, 340}),
      Cmd(kMoveTo, {562, 340}), Cmd(kLineTo, {562, 326}),
      Cmd(kSetColor, {11}), Cmd(kBar, {460, 327, 560, 338}),
      Cmd(kSetColor, {11}),
  };
  // 16 commands so far; the Enter key adds none.
  EXPECT_EQ(Calls(b_.calls), want);
  EXPECT_EQ(NameEntry.str(), "          ");
  EXPECT_EQ(LastKey, 13);
  // The prompt is centred as 47 characters, so its text stands left of the field.
  const String255 prompt = Cp("Вы хорошо играли, введите Ваше имя :           ");
  EXPECT_EQ(prompt.length(), 47);
}

// The keys are given without the final Enter, which the test adds. The name is always padded with
// spaces to 10 characters.
struct Case {
  const char* what;
  std::vector<uint8_t> keys;
  const char* name;
};

TEST_F(NameEntryTest, Keys) {
  // At the tenth cell typing goes on in place: after A to J, K replaces J and L replaces K. An
  // extended key arrives as two separate bytes: the 0 does nothing, then 0x4B is taken as the
  // letter K, while 0x3B is a semicolon, which is not accepted.
  const Case cases[] = {
      {"Enter first", {}, "          "},
      {"12 letters: the last ones replace character 10",
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'}, "ABCDEFGHIL"},
      {"Backspace twice after 10 clears 10 and 9, leaves p at 9",
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 8, 8, 'Z'}, "ABCDEFGHZ "},
      {"Backspace after 3 clears 3", {'A', 'B', 'C', 8, 'Z'}, "ABZ       "},
      {"Backspace at 1 clears 1 and stays", {'A', 8, 8, 'Z'}, "Z         "},
      {"Esc, Tab, Yo, ! do nothing", {'A', 27, 9, 0xF0, 0xF1, '!', 'B'}, "AB        "},
      {"cursor left enters K, F1 nothing", {0, 0x4B, 0, 0x3B}, "K         "},
      {"the accepted punctuation", {' ', ',', '-', '.', '_', '0', '9'}, " ,-._09   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // assign replaces the whole queue, so nothing left over from one case reaches the next.
    b_.machine.keys.assign(c.keys.begin(), c.keys.end());
    b_.machine.Type({13});
    EnterName();
    b_.calls.clear();
    EXPECT_EQ(NameEntry.str(), c.name);
    EXPECT_EQ(NameEntry.length(), 10);
    EXPECT_EQ(LastKey, 13);
  }
}

TEST_F(NameEntryTest, AcceptedCharacters) {
  for (int c = 1; c < 256; ++c) {
    // Backspace and Enter edit or end the entry, so they are no candidates for a character.
    if (c == 8 || c == 13) continue;
    b_.machine.Type({static_cast<uint8_t>(c)});
    b_.machine.Type({13});
    EnterName();
    b_.calls.clear();
    // The two upper ranges are the Russian letters of CP866. The box-drawing characters between
    // them are refused, and so are 0xF0 and 0xF1, the two forms of Yo.
    const bool accepted = (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) ||
                          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '-' ||
                          c == '.' || c == '_';
    // Index 1 is the first character; a refused key leaves the space that was there.
    EXPECT_EQ(NameEntry[1], accepted ? c : ' ') << c;
  }
}

TEST_F(NameEntryTest, CellsAreClearedAndDrawn) {
  Log l = Enter({'A', 'B'});
  // Cell n starts at 460 + 10 * (n - 1) and is cleared 10 pixels wide before its letter, so B in
  // cell 2 clears 470 to 479.
  EXPECT_EQ(l, (Log{Cmd(kBar, {460, 327, 469, 338}), Cmd(kBar, {470, 327, 479, 338})}));
  // The letters leave no command in this log, so their place is read back from the BGI state.
  // Drawing B moved x on by its width; taking that off gives the left edge of cell 2.
  EXPECT_EQ(bgi::GetX() - bgi::TextWidth("B"), 470);
  EXPECT_EQ(bgi::GetY(), 318);
  EXPECT_EQ(bgi::GetColor(), 0);

  // Backspace clears a cell one pixel wider.
  l = Enter({'A', 'B', 8});
  EXPECT_EQ(l.back(), Cmd(kBar, {470, 327, 480, 338}));
  l = Enter({8});
  EXPECT_EQ(l, (Log{Cmd(kBar, {460, 327, 470, 338})}));
  l = Enter({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 8, 8});
  // K clears cell 10 again before it is drawn there, the first Backspace clears the same cell, and
  // only the second one moves back to cell 9.
  EXPECT_EQ(Log(l.end() - 3, l.end()),
            (Log{Cmd(kBar, {550, 327, 559, 338}), Cmd(kBar, {550, 327, 560, 338}),
                 Cmd(kBar, {540, 327, 550, 338})}));
  EXPECT_TRUE(Only(l, kPointer).empty());
}

class RecordsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecordsForTests();
    MousePresent = true;
    MouseButtons = 0;
    PointerX = 10;
    PointerY = 20;
  }
  // Fills the table from index 1 with 10 * i moves in row i, except row 1, which gets firstMoves.
  // The key is queued first because ShowRecords waits for one before it returns.
  Log Show(int rows, int16_t firstMoves = 7) {
    RecordCount = static_cast<int16_t>(rows);
    for (int i = 1; i <= rows; ++i) {
      RecordTable[i].Name.Assign("NAME" + std::to_string(i));
      RecordTable[i].Moves = static_cast<int16_t>(i == 1 ? firstMoves : 10 * i);
    }
    b_.machine.Type({'q'});
    ShowRecords();
    Log l = Calls(b_.calls);
    b_.calls.clear();
    return l;
  }
  Bench b_;
};

TEST_F(RecordsScreen, EmptyTable) {
  const Log want = {
      PointerHideCmd(),
      Cmd(kSetColor, {12}), Cmd(kBar, {337, 62, 608, 150}),
      Cmd(kSetColor, {15}), Cmd(kBar, {345, 68, 600, 144}),
      Cmd(kSetColor, {0}), Cmd(kTextBg, {0, 15}),
      Cmd(kMoveTo, {345, 91}), Text(Cp("┌───────┬──────────────┬───────┐")),
      Cmd(kMoveTo, {345, 105}), Text(Cp("│       │              │       │")),
      Cmd(kMoveTo, {345, 119}), Text(Cp("├───────┼──────────────┼───────┤")),
      Cmd(kMoveTo, {345, 131}), Text(Cp("└───────┴──────────────┴───────┘")),
  };
  EXPECT_EQ(Show(0), want) << ShowLog(want);
  // The queued key is gone, so the screen did wait for it.
  EXPECT_TRUE(b_.machine.keys.empty());
}

TEST_F(RecordsScreen, RowsWithTheBestInRed) {
  const Log l = Show(10, 1000);
  // Each row adds 13 pixels: the empty table's box ends at 150, and ten rows take it to 280.
  EXPECT_EQ(l[2], Cmd(kBar, {337, 62, 608, 280}));
  EXPECT_EQ(l[4], Cmd(kBar, {345, 68, 600, 274}));
  // 13 commands come before the first row: the pointer, the two boxes, the text colours and three
  // lines of the frame. Row i stands at y = 119 + 13 * i, so row 1 is at 132 and row 10 at 249.
  const Log row1(l.begin() + 13, l.begin() + 23);
  EXPECT_EQ(row1, (Log{Cmd(kMoveTo, {345, 132}), Text(Cp("│       │              │       │")),
                       Cmd(kSetColor, {4}), Cmd(kMoveTo, {371, 132}), Text(String255("1")),
                       Cmd(kMoveTo, {545, 132}), Text(String255("1000")),
                       Cmd(kSetColor, {0}), Cmd(kMoveTo, {345, 145}),
                       Text(Cp("│       │              │       │"))}));
  const Log row10(l.end() - 9, l.end());
  EXPECT_EQ(row10, (Log{Cmd(kMoveTo, {345, 249}), Text(Cp("│       │              │       │")),
                        Cmd(kMoveTo, {371, 249}), Text(String255("10")),
                        Cmd(kMoveTo, {545, 249}), Text(String255("100")), Cmd(kSetColor, {0}),
                        Cmd(kMoveTo, {345, 261}),
                        Text(Cp("└───────┴──────────────┴───────┘"))}));
  // Three before the frame, one back to colour 0 after each of the ten rows, and the red of row 1.
  EXPECT_EQ(Only(l, kSetColor).size(), 3u + 10u + 1u);
  EXPECT_EQ(Only(l, kPointer), Log{PointerHideCmd()});  // not restored here
}

TEST_F(RecordsScreen, MovesAreRightAlignedInThree) {
  // Shorter numbers are padded on the left to three characters, the minus sign included; longer
  // ones are written whole.
  for (auto [moves, text] : {std::pair<int16_t, const char*>{42, " 42"}, {7, "  7"},
                             {100, "100"}, {12345, "12345"}, {-5, " -5"}}) {
    const Log l = Show(1, moves);
    // 13 commands before the row, then its seventh is the text of the moves.
    EXPECT_EQ(l[19], Text(String255(text))) << moves;
  }
}

TEST_F(RecordsScreen, WithoutAMouseNoPointerCommand) {
  MousePresent = false;
  // The program's flag and the fake machine's mouse are switched off together, so the two agree.
  b_.machine.mouseInstalled = false;
  EXPECT_EQ(Only(Show(3), kPointer), Log{});
}

}  // namespace
}  // namespace viva
