// SPDX-License-Identifier: GPL-3.0-or-later
// The game state shared by program control and game play.
#pragma once
#include <array>
#include <cstdint>

#include "base/pstring.h"

namespace viva {

constexpr int16_t MoveLimit = 100;

enum : int16_t {
  TurnNone = 0,
  TurnNewGame = 1,
  TurnWordSolved = 2,
  TurnWordFailed = 3,
  TurnRepeat = 5,
  TurnExit = -2,
};
enum : int16_t {
  PickCancel = -1,
  PickNewGame = -2,
  PickExit = -3,
  PickWordButton = -4,
};

extern PString<10> SecretWord;
extern uint8_t WordLength, PrevWordLength;
extern int16_t MinWordLength;
extern uint8_t AlphabetSize;
extern const std::array<uint8_t, 33> Alphabet;      // [1..32]: CP866 0x80..0x9F
extern std::array<uint8_t, 33> LetterUsed;          // [1..32]
extern uint8_t RevealedCount;
extern std::array<bool, 11> PositionShown;          // [1..10]
extern int16_t MoveCount;
extern int16_t TotalLetters;
extern int16_t LettersFound;
extern int16_t PictureMoveSpan;
extern int16_t TurnResult;
extern int16_t PickResult;
extern uint8_t ChosenLetter;
extern int16_t PickedCellX, PickedCellY;
extern int16_t WordRowX, WordRowY;
extern bool FirstGame;
// The last word of this game is solved and its result not yet in the best-ten table: a
// quit before EndGame has entered it still enters it.
extern bool WinUnrecorded;
extern std::array<PString<12>, 21> PictureList;     // [1..20]
extern int16_t PictureCount;

// Back to the values before start-up, for tests.
void ResetGameState();

}  // namespace viva
