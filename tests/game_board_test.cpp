// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board: where the cursor starts and walks, the key table, the mouse.
#include "game/board.h"

#include "game_support.h"

namespace viva {
namespace {

using gametest::CellX;
using gametest::CellY;

// Runs PickOnBoard against scripted keys and mouse events and checks what it leaves in the game's
// globals. A test marks letters in LetterUsed first, because the cursor's starting cell depends on
// them, then calls Start with the script and PickOnBoard with a mode. A PickResult of 1 or more is
// the index of a letter on a grid eight cells wide and four high; the other results are commands.
// The recorded driver commands, and the face colours that Faces takes from them, show what was
// redrawn on the way.
class Board : public gametest::GameTest {
 protected:
  void Used(std::initializer_list<int> letters) {
    for (int i : letters) LetterUsed[i] = 1;
  }
  // Both ends are included, so UsedRange(1, 32) leaves no free cell on the board.
  void UsedRange(int from, int to) {
    for (int i = from; i <= to; ++i) LetterUsed[i] = 1;
  }
};

struct KeyCase {
  const char* name;
  std::vector<int> used;
  // 1 is letter mode, where the word button can be reached; 0 is position mode, where it can't.
  uint8_t mode;
  const char* script;
  int16_t result;
};

TEST_F(Board, KeyTableAndCursorWalks) {
  // These are the other three rows of column 1. From cell 1, Up or Down finds none of them free
  // and must come back to 1 instead of searching for ever.
  std::vector<int> column1Used = {9, 17, 25};
  // Leaves only 2 and 32 free. The cursor starts on 2, one Right skips to 32, and a second wraps
  // past the end to 2.
  std::vector<int> allButTwo;
  for (int i = 1; i <= 32; ++i)
    if (i != 2 && i != 32) allButTwo.push_back(i);
  // In mode 1 the word button lies to the left of column 1, so Left from 1 lands on it and another
  // Left enters the row from its right end: 8, or 7 when 8 is used. In mode 0 the same first Left
  // goes straight from 1 to 8. Up and Down stay in their column, so Up from 1 gives 25.
  const KeyCase cases[] = {
      {"start after used A and B", {1, 2}, 1, "key Enter", 3},
      {"start on row 2 when row 1 is used", {1, 2, 3, 4, 5, 6, 7, 8}, 1, "key Enter", 9},
      {"down where only the cursor is free", column1Used, 1, "key Down\nkey Enter", 1},
      {"up where only the cursor is free", column1Used, 1, "key Up\nkey Enter", 1},
      {"down skips used", {9}, 1, "key Down\nkey Enter", 17},
      {"up wraps to row 4", {}, 1, "key Up\nkey Enter", 25},
      {"down wraps to row 1", {}, 1, "key Down\nkey Down\nkey Down\nkey Down\nkey Enter", 1},
      {"left from column 1 to the word button", {}, 1, "key Left\nkey Enter", PickWordButton},
      {"left from column 1 wraps in position mode", {}, 0, "key Left\nkey Enter", 8},
      {"left from the word button to the row's right end", {8}, 1,
       "key Left\nkey Left\nkey Enter", 7},
      {"left skips used letters", {2, 3}, 1,
       "key Right\nkey Left\nkey Enter", 1},
      {"right skips used letters", {2, 3}, 1, "key Right\nkey Enter", 4},
      {"right from the last letter wraps", allButTwo, 1, "key Right\nkey Right\nkey Enter", 2},
      {"right to the last letter", allButTwo, 1, "key Right\nkey Enter", 32},
      {"right from the word button on row 3", {}, 1,
       "key Down\nkey Down\nkey Left\nkey Right\nkey Enter", 17},
      {"up and down do nothing on the word button", {}, 1,
       "key Left\nkey Up\nkey Down\nkey Enter", PickWordButton},
      {"right from the word button never lands on it", {1, 2}, 1,
       "key Left\nkey Right\nkey Enter", 3},
      {"plain H moves up", {}, 1, "type H\nkey Enter", 25},
      {"plain P moves down", {}, 1, "type P\nkey Enter", 9},
      {"plain K moves left", {}, 1, "type K\nkey Enter", PickWordButton},
      {"plain M moves right", {}, 1, "type M\nkey Enter", 2},
      {"ctrl-R and the digit 1 do nothing", {}, 1, "byte 18\ntype 1\nkey Enter", 1},
      {"alt-E", {}, 1, "key Alt-E", PickExit},
      {"alt-N", {}, 1, "key Alt-N", PickNewGame},
      {"Esc", {}, 1, "key Esc", PickCancel},
      {"Esc in position mode", {}, 0, "key Esc", PickCancel},
      {"Esc on the word button", {}, 1, "key Left\nkey Esc", PickCancel},
      {"letters cannot be typed", {}, 1, "type Б\ntype b\nkey Enter", 1},
      {"position mode: left never reaches the word button", {}, 0,
       "key Left\nkey Left\nkey Enter", 7},
  };
  for (const KeyCase& c : cases) {
    // Each case needs fresh state, so the fixture is set up and torn down inside the loop. The
    // test framework also calls both around the whole test, so they must bear being run twice in a
    // row.
    SetUp();
    for (int i : c.used) LetterUsed[i] = 1;
    Start(c.script, /*mouse=*/false);
    PickOnBoard(c.mode);
    EXPECT_EQ(PickResult, c.result) << c.name;
    // Only a letter has an entry in Alphabet and a cell; for a command the result alone is
    // compared.
    if (c.result >= 1) {
      EXPECT_EQ(ChosenLetter, Alphabet[c.result]) << c.name;
      EXPECT_EQ(PickedCellX, CellX(c.result)) << c.name;
      EXPECT_EQ(PickedCellY, CellY(c.result)) << c.name;
    }
    TearDown();
  }
}

TEST_F(Board, SoundToggledByControlCharacterAndAltS) {
  // Three toggles take the sound off, on and off again. The closing Enter still gives 1, so none
  // of them moved the cursor or ended the pick.
  Start("byte 31\nkey Alt-S\nbyte 31\nkey Enter", false);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, 1);
  EXPECT_FALSE(SoundOn);
}

TEST_F(Board, CursorLooksAfterKeys) {
  // Down where only the cursor's letter is free: normal look, then cursor look again.
  Used({9, 17, 25});
  Start("key Down\nkey Enter", false);
  PickOnBoard(1);
  // Start: cursor; Down: normal, then cursor; Enter: normal (the caller redraws it).
  EXPECT_EQ(Faces(44, 160), (std::vector<int>{11, 7, 11, 7}));
  // No pointer commands without a mouse.
  EXPECT_EQ(Count("DrvPointer 1"), 0);
}

TEST_F(Board, WordButtonStaysPressedAfterEnter) {
  Start("key Left\nkey Enter", false);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, PickWordButton);
  // Left: cell normal, then the pressed word button (face 11); Enter releases nothing.
  EXPECT_EQ(Faces(12, 160, 28, 109), (std::vector<int>{11}));
}

TEST_F(Board, NoFreeLetterCancelsAtOnce) {
  UsedRange(1, 32);
  // With no script to answer it, the pick has to end by itself. The mouse is on, so the checks
  // below also show that the pointer is not left enabled and nothing is drawn.
  Start("", true);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, PickCancel);
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(PointerEnabled);
}

TEST_F(Board, ClickInTheGapChoosesTheCellLeftAndAbove) {
  // Cell 1 starts at 44, 160 and the cells repeat every 32 by 28 pixels. The click is 29 and 26
  // pixels in, past the button's edge but short of the neighbours at 76 and 188, so it still
  // counts as cell 1.
  Start("wait 10\nclick 73 186", true);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, 1);
  EXPECT_EQ(ChosenLetter, Alphabet[1]);
  EXPECT_FALSE(PointerEnabled);
  EXPECT_EQ(MouseButtons, 0);
  // The pointer was shown at the start and removed at the end.
  auto c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), "DrvPointer 1");
}

TEST_F(Board, ClickOnALetterMovesTheCursorThere) {
  Used({1});
  // Cell 20 is the fourth in row 3, at 140, 216, so the click lands on 145, 221. No Enter follows:
  // the click both moves the cursor and chooses.
  Start("wait 10\nclick " + std::to_string(CellX(20) + 5) + " " + std::to_string(CellY(20) + 5),
        true);
  PickOnBoard(0);
  EXPECT_EQ(PickResult, 20);
  EXPECT_EQ(PickedCellX, CellX(20));
  EXPECT_EQ(PickedCellY, CellY(20));
  // The cursor left Б for the clicked cell, which keeps the cursor look.
  EXPECT_EQ(Faces(CellX(2), CellY(2)), (std::vector<int>{11, 7}));
  EXPECT_EQ(Faces(CellX(20), CellY(20)), (std::vector<int>{11}));
}

TEST_F(Board, ClickOnAUsedLetterChangesNothing) {
  Used({5});
  // The Enter after the ignored click ends the pick and shows where the cursor is: still on 1, not
  // on 5.
  Start("wait 10\nclick " + std::to_string(CellX(5) + 3) + " " + std::to_string(CellY(5) + 3) +
            "\nwait 10\nkey Enter",
        true);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, 1);
  EXPECT_TRUE(Faces(CellX(5), CellY(5)).empty());
}

TEST_F(Board, MouseCommands) {
  struct MouseCase {
    const char* name;
    uint8_t mode;
    std::string script;
    int16_t result;
  };
  // Where the click should be ignored, the script goes on to Enter and expects 1, the untouched
  // starting cell. The others must end on the click alone.
  const MouseCase cases[] = {
      {"right button cancels", 1, "wait 10\nclick 100 100 right", PickCancel},
      {"exit button", 1, "wait 10\nclick 250 300", PickExit},
      {"new button", 0, "wait 10\nclick 150 300", PickNewGame},
      {"word button in letter mode", 1, "wait 10\nclick 25 200", PickWordButton},
      {"word button does nothing in position mode", 0,
       "wait 10\nclick 25 200\nwait 10\nkey Enter", 1},
      {"middle button does nothing", 1, "wait 10\nclick 60 170 middle\nwait 10\nkey Enter", 1},
  };
  for (const MouseCase& c : cases) {
    SetUp();
    Start(c.script, true);
    PickOnBoard(c.mode);
    EXPECT_EQ(PickResult, c.result) << c.name;
    // Whichever way the pick ends, no button may remain recorded as down and the pointer must be
    // off.
    EXPECT_EQ(MouseButtons, 0) << c.name;
    EXPECT_FALSE(PointerEnabled) << c.name;
    TearDown();
  }
}

TEST_F(Board, BothButtonsTogetherDoNothing) {
  // Both held over Б: neither a click nor a cancel; Enter then chooses А.
  Start("wait 20\nkey Enter\nwait 20\nup left\nup right\n", true);
  // Both buttons are already down when the pick begins, and the script releases them only after
  // Enter.
  machine_->SetMouse(CellX(2) + 5, CellY(2) + 5, 3);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, 1);
  EXPECT_EQ(MouseButtons, 0);
}

TEST_F(Board, SoundButtonTogglesOncePerClick) {
  // The button is held for half a second to show that holding doesn't repeat the toggle. An even
  // number of toggles would leave the sound on, and the single face in the last check rules out
  // further redraws.
  Start("wait 10\nmove 50 300\ndown left\nwait 500\nup left\nwait 10\nkey Enter", true);
  PickOnBoard(1);
  EXPECT_EQ(PickResult, 1);
  EXPECT_FALSE(SoundOn);
  EXPECT_EQ(Faces(15, 290, 80, 20), (std::vector<int>{7}));
}

}  // namespace
}  // namespace viva
