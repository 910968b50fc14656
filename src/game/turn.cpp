// SPDX-License-Identifier: GPL-3.0-or-later
// One move: a letter tried against the word, or the whole word guessed.
#include "game/turn.h"

#include "bgi/bgi.h"
#include "game/board.h"
#include "game/letter_cell.h"
#include "game/state.h"
#include "base/cp866.h"
#include "screen/input.h"
#include "screen/shared.h"
#include "screen/widgets.h"

namespace viva {

namespace {

// Plays one move of the game and leaves its outcome in TurnResult. PlayTurn asks the board for a
// pick and either tries the chosen letter against SecretWord or hands over to GuessWord, which
// asks for the open positions one by one. Both work on the shared game state: the picker's answer
// arrives in PickResult and ChosenLetter, and PositionShown decides which tiles of the word row
// show a letter.
constexpr auto kChooseLetter = Cp("В ы б е р и т е    б у к в у .");
constexpr auto kFound = Cp("Е с т ь .   Н а ж м и т е   л ю б у ю   к л а в и ш у .");
constexpr auto kNotFound = Cp("Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у .");
constexpr auto kShowLetter = Cp("Покажите,какая буква в этом месте моего слова.");
constexpr auto kRight =
    Cp("П р а в и л ь н о !   Н а ж м и т е   л ю б у ю   к л а в и ш у ");
constexpr auto kWrong = Cp("Н е в е р н о !    В з г л я н и т е !");
// The lengths are checked while compiling, so an edit that adds or drops a character in a message
// stops the build.
static_assert(kChooseLetter.length() == 30);
static_assert(kFound.length() == 55);
static_assert(kNotFound.length() == 53);
static_assert(kShowLetter.length() == 46);
static_assert(kRight.length() == 64);
static_assert(kWrong.length() == 38);

constexpr int kBigLetterSize = 6;


// Positions count from 1, 27 pixels apart: with WordRowX at 338, position 10 is at 338 + 9 * 27 =
// 581.
int16_t TileX(int i) { return static_cast<int16_t>(WordRowX + (i - 1) * 27); }

void BlankTile(int i) { DrawTile(TileX(i), WordRowY, 1, 15, ' '); }
void RevealedTile(int i, uint8_t letter) { DrawTile(TileX(i), WordRowY, 11, 0, letter); }

// The word row as the turn knows it: revealed positions with their letters.
void DrawWordRow() {
  for (int i = 1; i <= WordLength; ++i) {
    if (PositionShown[i])
      RevealedTile(i, SecretWord[i]);
    else
      BlankTile(i);
  }
}

}  // namespace

// Uses the same font, size and four offsets as DrawBigLetter, so it must be given the letter now
// on screen; a change to one needs the same change in the other.
void EraseBigLetter(uint8_t letter) {
  // Painted over in the frame's light blue, shadow included.
  const String255 big = OneLetter(letter);
  bgi::SetColor(9);
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, kBigLetterSize);
  bgi::OutTextXY(456, 10, big);
  bgi::OutTextXY(457, 11, big);
  bgi::OutTextXY(458, 12, big);
  bgi::OutTextXY(459, 13, big);
  NormalTextStyle();
}

void DrawBigLetter(uint8_t letter) {
  const String255 big = OneLetter(letter);
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, kBigLetterSize);
  // The shadow goes first, so that the yellow strokes cover it where they overlap.
  bgi::SetColor(0);
  bgi::OutTextXY(458, 12, big);
  bgi::OutTextXY(459, 13, big);
  bgi::SetColor(14);
  bgi::OutTextXY(456, 10, big);
  bgi::OutTextXY(457, 11, big);
  NormalTextStyle();
}

void PlayTurn() {
  for (;;) {
    TurnResult = TurnNone;

    EraseBigLetter(ChosenLetter);

    ShowStatus(kChooseLetter);
    PickOnBoard(1);
    ShowStatus(String255());

    if (PickResult == PickWordButton) {
      GuessWord();
      if (TurnResult == TurnRepeat) continue;
      return;
    }

    // The negative picks become a turn result here, which keeps them out of the block below, where
    // PickResult is an array index.
    if (PickResult == PickExit) TurnResult = TurnExit;
    if (PickResult == PickNewGame) TurnResult = TurnNewGame;
    if (PickResult == PickCancel) TurnResult = TurnRepeat;

    if (TurnResult == TurnNone) {
      DrawBigLetter(ChosenLetter);

      LetterUsed[PickResult] = 1;
      DrawLetterCell(PickedCellX, PickedCellY, PickResult, CellLook::Used);

      bool found = false;
      // The loop does not stop at the first match: a letter that occurs twice in the word raises
      // both counts by 2.
      for (int i = 1; i <= WordLength; ++i) {
        if (SecretWord[i] == ChosenLetter) {
          found = true;
          ++RevealedCount;
          ++LettersFound;
          DrawTile(TileX(i), WordRowY, 12, 15, SecretWord[i]);
          PositionShown[i] = true;
        }
      }
      ShowStatus(found ? kFound : kNotFound);
      // Set before the wait, so the win is already marked if the player quits while the message is
      // up.
      if (RevealedCount == WordLength && WordLength == MinWordLength) WinUnrecorded = true;
      WaitInput(true);
      if (RevealedCount == WordLength) TurnResult = TurnWordSolved;
    }

    // Repaints the tiles just found from their highlight to the normal revealed colours.
    DrawWordRow();
    ShowStatus(String255());
    return;
  }
}

void GuessWord() {
restart:
  // Starting from the secret word makes the revealed positions right already; only the open ones
  // are overwritten with picks before the comparison.
  PString<10> GuessCopy = SecretWord;
  ShowStatus(kShowLetter);
  DrawWordRow();

  int FirstOpen = 1;
  while (FirstOpen <= WordLength && PositionShown[FirstOpen]) ++FirstOpen;

  bool complete = true;
  for (int i = FirstOpen; i <= WordLength; ++i) {
    if (PositionShown[i]) continue;
    DrawTile(TileX(i), WordRowY, 12, 15, ' ');
    PickOnBoard(0);
    if (PickResult == PickExit) TurnResult = TurnExit;
    if (PickResult == PickNewGame) TurnResult = TurnNewGame;
    if (PickResult == PickCancel) {
      // With position 1 shown, a cancel at position 3 starts the guess afresh, while one at
      // position 2, the first open, leaves with TurnRepeat and PlayTurn asks for a new pick.
      if (i > FirstOpen) goto restart;
      TurnResult = TurnRepeat;
      BlankTile(i);
      complete = false;
      break;
    }
    if (PickResult < 0) {
      complete = false;
      break;
    }
    // A guessed letter is not marked in LetterUsed, so its cell goes back to the normal look.
    DrawLetterCell(PickedCellX, PickedCellY, PickResult, CellLook::Normal);
    GuessCopy[i] = ChosenLetter;
    RevealedTile(i, GuessCopy[i]);
  }

  if (complete) {
    if (GuessCopy == SecretWord) {
      ShowStatus(kRight);
      if (WordLength == MinWordLength) WinUnrecorded = true;
      WaitInput(true);
      TurnResult = TurnWordSolved;
      // The sum of the word lengths from 10 down to this one: for length 8, 3 * 18 / 2 = 27 = 10 +
      // 9 + 8.
      LettersFound = static_cast<int16_t>((10 - WordLength + 1) * (WordLength + 10) / 2);
    } else {
      // The same sum without this word, so letters already found in it no longer count: for length
      // 8, 2 * 19 / 2 = 19 = 10 + 9.
      LettersFound = static_cast<int16_t>((10 - WordLength) * (WordLength + 11) / 2);
      ShowStatus(kWrong);
      for (int i = 1; i <= WordLength; ++i) DrawTile(TileX(i), WordRowY, 12, 15, SecretWord[i]);
      TurnResult = TurnWordFailed;
    }
  }

  if (MousePresent) HidePointer();
  ReleaseWordButton();
}

}  // namespace viva
