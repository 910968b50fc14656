// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board: the cursor, the mouse and the keys, until a choice is made.
#include "game/board.h"

#include <array>

#include "game/letter_cell.h"
#include "game/state.h"
#include "screen/input.h"
#include "screen/widgets.h"

namespace viva {

namespace {

enum class Look { Normal, Cursor };

// Needs col 1..8. Column 0 would compute the index of the last cell in the row above, so callers
// test for the word button first.
void DrawCell(int row, int col, Look look) {
  DrawLetterCell(CellX(col), CellY(row), (row - 1) * 8 + col,
                 look == Look::Cursor ? CellLook::Cursor : CellLook::Normal);
}

struct Cursor {
  int row = 1, col = 1;  // col 0: the word button
  // Cells count from 1 along the rows: row 2, col 3 is 11. On the word button of row 2 the result
  // is 8, so a search starting at Index() + 1 begins with the first cell of that row.
  int Index() const { return (row - 1) * 8 + col; }
  void SetIndex(int i) {
    // Subtracting 1 first keeps cell 8 in row 1 and puts 9 at row 2, col 1. An index from 1 up
    // does not produce column 0.
    row = (i - 1) / 8 + 1;
    col = i - (row - 1) * 8;
  }
};

}  // namespace

// Runs until PickResult becomes nonzero and leaves the outcome in globals: PickResult is a cell
// number 1..32 or one of the Pick codes, and ChosenLetter is set when a cell was chosen. The word
// button can be reached in letter mode alone.
void PickOnBoard(uint8_t mode) {
  const bool letterMode = mode != 0;
  const std::array<uint8_t, 33> UsedCopy = LetterUsed;

  int firstFree = 0;
  for (int i = 1; i <= 32; ++i) {
    if (!UsedCopy[i]) {
      firstFree = i;
      break;
    }
  }
  // Nothing left to choose: the callers take this as a cancel.
  if (firstFree == 0) {
    PickResult = PickCancel;
    return;
  }

  if (MousePresent) {
    PointerEnabled = true;
    ShowPointer(MouseX, MouseY);
  }

  Cursor cur;
  cur.SetIndex(firstFree);
  PickedCellX = CellX(cur.col);
  PickedCellY = CellY(cur.row);
  DrawCell(cur.row, cur.col, Look::Cursor);
  PickResult = 0;
  // Set when a key was handled, so that the next pass redraws the cursor at its new place.
  bool KeyFlag = false;

  auto removeCursor = [&] {
    if (cur.col >= 1)
      DrawCell(cur.row, cur.col, Look::Normal);
    else if (LastKey != 13)
      ReleaseWordButton();
  };
  auto used = [&](int row, int col) { return UsedCopy[(row - 1) * 8 + col] != 0; };

  for (;;) {
    if (PickResult != 0) break;

    if (MousePresent) {
      PollPointer();
      if (MouseButtons == 2) PickResult = PickCancel;
      if (MouseButtons == 1 && PointIn(215, 290, 295, 310)) {
        PickResult = PickExit;
        ClickExitButton();
      }
      if (MouseButtons == 1 && PointIn(115, 290, 195, 310)) {
        PickResult = PickNewGame;
        ClickNewButton();
      }
      if (MouseButtons == 1 && PointIn(15, 290, 95, 310)) ToggleSound();
      if (MouseButtons == 1 && letterMode && PointIn(12, 160, 40, 269)) {
        PickResult = PickWordButton;
        PressWordButton();
      }
      if (MouseButtons == 1 && PointIn(44, 160, 296, 269)) {
        // Cells are 32 by 28 pixels. Even at the far corner, x = 296 and y = 269, the divisions
        // give column 8 and row 4, so i stays within 1..32.
        const int c = (MouseX - 44) / 32 + 1;
        const int r = (MouseY - 160) / 28 + 1;
        const int i = (r - 1) * 8 + c;
        if (!UsedCopy[i]) {
          PickResult = static_cast<int16_t>(i);
          ChosenLetter = Alphabet[i];
          // Must come before cur changes, because it repaints the cell the cursor is leaving.
          removeCursor();
          cur.row = r;
          cur.col = c;
          PickedCellX = CellX(c);
          PickedCellY = CellY(r);
          DrawCell(r, c, Look::Cursor);
          WaitRelease();
        }
      }
    }

    PickedCellX = CellX(cur.col);
    PickedCellY = CellY(cur.row);
    // A key that made a choice does not get here, as the loop ends at its top first; the cursor is
    // redrawn after moves and ignored keys.
    if (KeyFlag) {
      if (cur.col >= 1 && PickResult == 0) DrawCell(cur.row, cur.col, Look::Cursor);
      if (cur.col == 0) PressWordButton();
    }
    KeyFlag = false;

    if (!KeyPressed()) continue;
    KeyFlag = true;
    uint8_t b = ReadKey();
    const bool extended = b == 0;
    // A zero byte announces an extended key, whose scan code follows as a second byte.
    if (extended) b = ReadKey();
    LastKey = b;
    removeCursor();

    switch (LastKey) {
      case 13:
        if (cur.col == 0) {
          PickResult = PickWordButton;
        } else {
          PickResult = static_cast<int16_t>(cur.Index());
          ChosenLetter = Alphabet[cur.Index()];
        }
        break;
      case 27:
        PickResult = PickCancel;
        break;
      case 31:
        ToggleSound();
        break;
      case 18:
        if (extended) PickResult = PickExit;
        break;
      case 49:
        // The same number is the character '1' when it arrives without the zero prefix, hence the
        // test.
        if (extended) PickResult = PickNewGame;
        break;
      case 72:  // up
        if (cur.col != 0) {
          // Wraps within the column past used cells. The cursor stands on a free cell, so the loop
          // ends there at the latest.
          do {
            cur.row = cur.row == 1 ? 4 : cur.row - 1;
          } while (used(cur.row, cur.col));
        }
        break;
      case 80:  // down
        if (cur.col != 0) {
          do {
            cur.row = cur.row == 4 ? 1 : cur.row + 1;
          } while (used(cur.row, cur.col));
        }
        break;
      case 75:  // left
        if (letterMode) {
          // Column 0 stops the search too, so in letter mode the word button lies between columns
          // 1 and 8 of the row.
          do {
            cur.col = cur.col == 0 ? 8 : cur.col - 1;
          } while (cur.col >= 1 && used(cur.row, cur.col));
        } else {
          do {
            cur.col = cur.col == 1 ? 8 : cur.col - 1;
          } while (used(cur.row, cur.col));
        }
        break;
      case 77: {  // right
        int found = 0;
        // Unlike the left key, this searches on through the following rows, then from cell 1. At
        // least one cell is free, so the second loop finds one, if need be the current cell.
        for (int i = cur.Index() + 1; i <= 32 && !found; ++i)
          if (!UsedCopy[i]) found = i;
        for (int i = 1; i <= 32 && !found; ++i)
          if (!UsedCopy[i]) found = i;
        if (found) cur.SetIndex(found);
        break;
      }
      default:
        break;
    }
  }

  if (MousePresent) {
    WaitRelease();
    PointerEnabled = false;
    HidePointer();
  }
}

}  // namespace viva
