// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/state.h"

namespace viva {

namespace {
// Holds the game's shared variables as globals with their starting values, and sets them back to
// those values on request. Alphabet is const, so the reset leaves it out.
constexpr std::array<uint8_t, 33> MakeAlphabet() {
  std::array<uint8_t, 33> a{};
  // Entry 0 stays 0 because letters are numbered from 1; entry 32 gets 0x80 + 31 = 0x9F.
  for (int i = 1; i <= 32; ++i) a[i] = static_cast<uint8_t>(0x80 + i - 1);
  return a;
}
}  // namespace

PString<10> SecretWord;
uint8_t WordLength = 10, PrevWordLength = 10;
int16_t MinWordLength = 3;
uint8_t AlphabetSize = 32;
const std::array<uint8_t, 33> Alphabet = MakeAlphabet();
std::array<uint8_t, 33> LetterUsed{};
uint8_t RevealedCount = 0;
std::array<bool, 11> PositionShown{};
int16_t MoveCount = 0;
int16_t TotalLetters = 52;
int16_t LettersFound = 0;
int16_t PictureMoveSpan = 40;
int16_t TurnResult = TurnNone;
int16_t PickResult = 0;
uint8_t ChosenLetter = 0;
int16_t PickedCellX = 0, PickedCellY = 0;
int16_t WordRowX = 338, WordRowY = 270;
bool FirstGame = true;
bool WinUnrecorded = false;
std::array<PString<12>, 21> PictureList{};
int16_t PictureCount = 0;

// Each starting value is written twice, in the definitions above and here, so a change to one must
// be made in the other too.
void ResetGameState() {
  SecretWord = PString<10>();
  WordLength = 10;
  PrevWordLength = 10;
  MinWordLength = 3;
  AlphabetSize = 32;
  LetterUsed.fill(0);
  RevealedCount = 0;
  PositionShown.fill(false);
  MoveCount = 0;
  TotalLetters = 52;
  LettersFound = 0;
  PictureMoveSpan = 40;
  TurnResult = TurnNone;
  PickResult = 0;
  ChosenLetter = 0;
  PickedCellX = 0;
  PickedCellY = 0;
  WordRowX = 338;
  WordRowY = 270;
  FirstGame = true;
  WinUnrecorded = false;
  PictureList.fill(PString<12>());
  PictureCount = 0;
}

}  // namespace viva
