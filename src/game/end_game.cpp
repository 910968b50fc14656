// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: the best-ten table, the picture rising into the frame, the tunes.
#include "game/end_game.h"

#include "game/game_screen.h"
#include "game/state.h"
#include "base/cp866.h"
#include "machine/platform.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/widgets.h"

namespace viva {

namespace {

constexpr auto kLookAtPicture = Cp("Теперь можете посмотреть картинку");
// Counts characters after conversion by Cp, spaces included, not the bytes of the source text.
static_assert(kLookAtPicture.length() == 33);

constexpr int16_t kPictureRows = 289;

struct Note {
  unsigned hz, ms, silenceMs;
};

// Blocks until the tune is over. A note with silenceMs 0 runs straight into the next one; the
// speaker is switched off at a gap and after the last note.
void PlayNotes(const Note* notes, int count) {
  for (int i = 0; i < count; ++i) {
    platform::Sound(notes[i].hz);
    platform::Delay(notes[i].ms);
    if (notes[i].silenceMs > 0 || i == count - 1) {
      platform::NoSound();
      if (notes[i].silenceMs > 0) platform::Delay(notes[i].silenceMs);
    }
  }
}

}  // namespace

int16_t RevealRowsFor(int16_t moves) {
  // Falls linearly from the full picture at 100 - PictureMoveSpan moves to nothing at 100.
  // Multiplying before dividing keeps the fraction, and the clamps cover results outside the
  // picture.
  int16_t rows = static_cast<int16_t>((100 - moves) * kPictureRows / PictureMoveSpan);
  if (rows > kPictureRows) rows = kPictureRows;
  if (rows < 0) rows = 0;
  return rows;
}

void PlayFanfare() {
  static constexpr Note kFanfare[] = {
      {523, 100, 0}, {659, 100, 0}, {784, 100, 0}, {1030, 200, 40}, {784, 100, 0}, {1030, 300, 0},
  };
  // The count is passed by hand and has to match the table.
  PlayNotes(kFanfare, 6);
}

void PlaySadTune() {
  static constexpr Note kSad[] = {
      {156, 300, 10}, {147, 300, 10}, {156, 300, 10}, {185, 400, 40}, {156, 300, 10},
      {147, 300, 10}, {156, 300, 10}, {262, 300, 10}, {233, 300, 10}, {220, 400, 10},
  };
  PlayNotes(kSad, 10);
}

void EnterUnfinishedWin() {
  if (!WinUnrecorded) return;
  // Cleared before the insertion, so a second call does nothing.
  WinUnrecorded = false;
  if (FindRecordRow(MoveCount) > 0) InsertRecord(NameTypedSoFar(), MoveCount);
}

void EndGame() {
  if (MousePresent) HidePointer();
  ShiftWordStack();

  // Words get shorter as the game goes on, so solving one of the minimum length wins it.
  const bool won = TurnResult == TurnWordSolved && WordLength == MinWordLength;
  if (won) {
    InsertPosition = FindRecordRow(MoveCount);
    if (InsertPosition > 0) {
      EnterName();
      InsertRecord(NameEntry, MoveCount);
    }
    // Cleared only once the name is entered and stored: until then EnterUnfinishedWin can still
    // record the result on a quit.
    WinUnrecorded = false;
    ShowStatus(kLookAtPicture);
    if (SoundOn) PlayFanfare();
    if (MousePresent) HidePointer();

    const int16_t RevealRows = RevealRowsFor(MoveCount);
    for (int16_t i = 1; i <= RevealRows; ++i) {
      // Copies the top i rows of the hidden picture so that the lowest lands on row 309. At i = 1
      // one row shows; at 289 the copy fills rows 21..309. The source is left intact.
      CopyRectPointerOff(320, 351, 320, static_cast<int16_t>(310 - i), 295, i);
      platform::Delay(20);
    }
    WaitInput(false);
    if (MousePresent) ShowPointer(MouseX, MouseY);
  } else {
    WinUnrecorded = false;
    if (SoundOn) PlaySadTune();
  }

  ShowStatus(String255(" "));
  ShowRecords();
  if (MousePresent) ShowPointer(MouseX, MouseY);
}

}  // namespace viva
