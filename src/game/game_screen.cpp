// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen, the word stack and the setting up of each word.
#include "game/game_screen.h"

#include "dictionary/dictionary.h"
#include "game/letter_cell.h"
#include "game/state.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "machine/random.h"
#include "screen/dissolve.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/shared.h"
#include "screen/widgets.h"
#include "screens/help.h"

namespace viva {

namespace {

// Passed to DrawButton where the Sound button passes 0 while the sound is on.
constexpr int16_t kRaised = 1;

// A frame sunk into the panel: black outline and upper-left edge, white lower-right.
void SunkenBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrvSetColor(0);
  DrvFrame(x1, y1, x2, y2);
  DrawLine(x1 - 1, y1 - 1, x2 + 1, y1 - 1);
  DrawLine(x1 - 1, y1 - 1, x1 - 1, y2 + 1);
  // White is drawn second and so takes the two corners it shares with the black edges.
  DrvSetColor(15);
  DrawLine(x1 - 1, y2 + 1, x2 + 1, y2 + 1);
  DrawLine(x2 + 1, y2 + 1, x2 + 1, y1 - 1);
}

void DrawStaticParts() {
  // Background.
  DrvSetColor(2);
  DrvBar(0, 0, 640, 350);
  DrvSetColor(0);
  DrawLine(0, 0, 640, 0);
  // Left panel.
  DrvSetColor(7);
  DrvBar(18, 16, 290, 140);
  DrvSetColor(0);
  DrawLine(18, 141, 291, 141);
  DrawLine(291, 141, 291, 16);
  DrvSetColor(15);
  DrawLine(18, 16, 291, 16);
  DrawLine(18, 16, 18, 141);
  // Forecast bar, percent box, moves box.
  SunkenBox(30, 60, 280, 90);
  SunkenBox(135, 110, 175, 125);
  SunkenBox(135, 37, 175, 52);
  DrvSetColor(11);
  DrvBar(136, 38, 174, 51);
}

void DrawPanelLabels() {
  DrawShadowText(43, 13, Cp("С д е л а н о     х о д о в"), 1, false);
  DrawShadowText(45, 86, Cp("В таком темпе Вы увидите"), 1, false);
  DrawShadowText(70, 118, Cp("процентов картинки"), 1, false);
}

void DrawLetterBoard() {
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 8; ++c) {
      int k = (r - 1) * 8 + c;
      // The grid always has 32 places; those beyond the alphabet stay empty.
      if (k > AlphabetSize) continue;
      DrawLetterCell(CellX(c), CellY(r), k, CellLook::Normal);
    }
  }
}

void DrawSoundButton() {
  if (SoundOn)
    DrawButton(15, 290, 80, 20, 11, 0, 0, String255("Sound"), 1);
  else
    DrawButton(15, 290, 80, 20, 7, 0, kRaised, String255("Sound"), 1);
}

void DrawStatusBar() {
  // The outer edge is white at the upper left and black at the lower right, the inner one the
  // reverse, which makes a raised panel with a sunken text field.
  DrvSetColor(7);
  DrvBar(10, 320, 630, 345);
  DrvSetColor(15);
  DrawLine(10, 320, 630, 320);
  DrawLine(10, 320, 10, 345);
  DrawLine(18, 340, 622, 340);
  DrawLine(622, 340, 622, 325);
  DrvSetColor(0);
  DrawLine(10, 345, 630, 345);
  DrawLine(630, 345, 630, 320);
  DrawLine(18, 325, 18, 340);
  DrawLine(18, 325, 622, 325);
}

void DrawPictureFrame() {
  DrvSetColor(7);
  DrvBar(309, 14, 633, 316);
  DrvSetColor(0);
  DrvBar(319, 21, 623, 309);
  // The four slanting lines join the corners of the outer and inner frames. The picture area
  // inside is 319..623 by 21..309, the same bounds DrawGameScreen fills later.
  DrawLine(309, 14, 318, 20);
  DrawLine(309, 316, 318, 310);
  DrawLine(633, 14, 624, 20);
  DrawLine(633, 316, 624, 310);
  DrvFrame(309, 14, 633, 316);
  DrvSetColor(15);
  DrvFrame(318, 20, 624, 310);
}

// The rows of every word of the game, built below the view and raised into the frame.
void BuildAndRaiseStack() {
  // One row of blank tiles per word length, 22 rows apart with the shortest on top. For length 10
  // the row starts at 620.
  for (int a = MinWordLength; a <= 10; ++a)
    for (int j = 1; j <= a; ++j)
      DrawTile(static_cast<int16_t>(WordRowStart(a) + (j - 1) * 27),
               static_cast<int16_t>(400 + 22 * a), 2, 15, ' ');
  // Height of the stack without the 2-row gap after the last tiles. With a minimum length of 4 it
  // would be 7 * 22 - 2 = 152, and 640 - 152 = 488 is indeed 400 + 22 * 4, the top of the first
  // row.
  const int16_t h = static_cast<int16_t>((11 - MinWordLength) * 22 - 2);
  for (int16_t i = 1; i <= h; ++i) {
    // The copied height grows by one row per step while the bottom stays on row 289, just above
    // the heading strip.
    CopyRectPointerOff(338, static_cast<int16_t>(640 - h), 338, static_cast<int16_t>(290 - i),
                       270, i);
    platform::Delay(10);
  }
}

void LoadHiddenPicture() {
  // The picture list is counted from 1.
  const int n = platform::Random(PictureCount) + 1;
  platform::DosFile f;
  f.OpenRead(PictureList[n].view());
  f.ReadExact(PictureBuffer.data(), kPictureBytes);
  f.Close();
  // The picture takes rows 350..639 below the view. EndGame reads from 351, which leaves the 289
  // rows it can reveal.
  DrvMoveTo(320, 350);
  DrvPutImage(305, 290, 0, PictureBuffer.data());
}

}  // namespace

// Centres a words of 27-pixel tiles on the ten-tile row at 338. Multiplying before halving keeps
// the half tile: a = 7 gives 81 / 2 = 40, so 378.
int16_t WordRowStart(int a) { return static_cast<int16_t>((10 - a) * 27 / 2 + 338); }

// Panels, labels, the dissolve and the help screen belong to the first game; later games repaint
// just the parts that play has changed.
void DrawGameScreen() {
  if (MousePresent) HidePointer();
  if (FirstGame) DrawStaticParts();

  DrvSetColor(14);
  DrvBar(31, 61, 279, 89);
  DrvSetColor(0);
  DrvTextBackground(0, 11);
  DrvMoveTo(140, 38);
  DrvText("  0");
  DrvSetColor(11);
  DrvBar(136, 111, 174, 124);

  if (FirstGame) DrawPanelLabels();

  DrawLetterBoard();
  ReleaseWordButton();
  DrawButton(215, 290, 80, 20, 12, 15, kRaised, String255("Exit"), 0);
  DrawButton(115, 290, 80, 20, 7, 0, kRaised, String255("New"), 1);
  DrawSoundButton();
  DrawStatusBar();
  DrawPictureFrame();

  if (FirstGame) {
    TileDissolve(DissolveSound::Falling);
    DrvSetOrigin(0);
    HelpScreen();
  }

  // The frame fills from its middle with a growing square.
  DrvSetColor(9);
  // The last step reaches 327..615 by 21..309, full height but not full width, so the bar after
  // the loop fills the sides.
  for (int16_t i = 1; i <= 36; ++i)
    DrvBar(static_cast<int16_t>(471 - 4 * i), static_cast<int16_t>(165 - 4 * i),
           static_cast<int16_t>(471 + 4 * i), static_cast<int16_t>(165 + 4 * i));
  DrvBar(319, 21, 623, 309);
  // Clears the area below the view, where the stack and then the picture are prepared.
  DrvBar(0, 351, 640, 700);

  DrvSetColor(6);
  DrvBar(319, 290, 623, 309);
  DrawShadowText(443, 285, Cp("С л о в а"), 14, true);

  // The order matters: the tiles and the picture use the same rows below the view, so the stack
  // must be raised before the picture is loaded over it.
  BuildAndRaiseStack();
  LoadHiddenPicture();
}

void NewWord(uint8_t L) {
  // Sum of the lengths already solved, 10 down to L + 1: for L = 8 it is 2 * 19 / 2 = 19 = 10 + 9.
  // At L = 10 it is 0, the case ComputeForecast treats apart.
  LettersFound = static_cast<int16_t>((10 - L) * (L + 11) / 2);
  // A further word of the same length leaves the stack where it is.
  if (L != PrevWordLength) ShiftWordStack();
  PrevWordLength = L;
  WordRowX = WordRowStart(L);
  // The current word always sits at row 270; ShiftWordStack brings the next row of tiles down to
  // it.
  WordRowY = 270;
  for (int j = 1; j <= L; ++j)
    DrawTile(static_cast<int16_t>(WordRowX + (j - 1) * 27), 270, 1, 15, ' ');
  LetterUsed.fill(0);
  for (int j = 1; j <= L && j <= 10; ++j) PositionShown[j] = false;
  RevealedCount = 0;
  DrawLetterBoard();
  // FetchWord receives just a number from 1 to c, so the length has to be selected before it.
  const int32_t c = SelectLength(L);
  const int32_t k = platform::Random(c) + 1;
  SecretWord = FetchWord(k);
}

// Lowers the stack by 22 rows, one tile row with its gap, over the word just finished. Each step
// shifts the block down by one while its bottom stays on row 289.
void ShiftWordStack() {
  static constexpr unsigned kNotes[7] = {131, 147, 165, 175, 196, 220, 247};
  for (int16_t i = 1; i <= 22; ++i) {
    // The pointer may stand over the stack: the block moves without it.
    CopyRectPointerOff(320, static_cast<int16_t>(99 + i), 320, static_cast<int16_t>(100 + i), 300,
                       static_cast<int16_t>(190 - i));
    for (unsigned f : kNotes) {
      if (SoundOn) platform::Sound(f);
      // The delay runs with the sound off too, so a step takes seven times 10 ms either way and
      // the speed does not depend on the setting.
      platform::Delay(10);
    }
  }
  platform::NoSound();
}

}  // namespace viva
