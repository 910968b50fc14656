// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets the game screen is built from. Lines and bars go to the display driver,
// text to the stroked-font layer in whatever style the caller has set.
#include "screen/widgets.h"

#include "bgi/bgi.h"
#include "base/cp866.h"
#include "screen/driver_interface.h"
#include "screen/input.h"

namespace viva {

// DrawButton and DrawTile take the pointer off, draw face and edges through the driver, write the
// label over them and put the pointer back if it is enabled. The word, sound, exit and new buttons
// are DrawButton with set places and colours, where style 1 looks raised and style 0 pressed.
// ToggleSound and the click functions hold until the mouse button is up, so one press acts once.
bool SoundOn = true;

namespace {

// The pointer goes before a widget draws and comes back only while the board is open.
void PointerOff() {
  if (MousePresent) HidePointer();
}
void PointerOn() {
  if (MousePresent && PointerEnabled) ShowPointer(PointerX, PointerY);
}

// The letters of the word button, top to bottom; the second stands a pixel left.
void WordButtonLetters() {
  static constexpr struct { int x, y; String255 letter; } kLetters[] = {
      {23, 165, Cp("С")}, {22, 183, Cp("Л")}, {23, 201, Cp("О")},
      {23, 219, Cp("В")}, {23, 237, Cp("О")},
  };
  for (const auto& l : kLetters) {
    bgi::MoveTo(l.x, l.y);
    bgi::OutText(l.letter);
  }
}

}  // namespace

void DrawButton(int16_t x, int16_t y, int16_t width, int16_t height, int16_t face,
                int16_t labelColour, int16_t style, const String255& label, uint8_t mark) {
  const int w = width, h = height;
  PointerOff();
  DrvSetColor(face);
  // The far edges lie at x + width and y + height: x 15 and width 80 give column 95.
  DrvBar(x, y, static_cast<int16_t>(x + w), static_cast<int16_t>(y + h));

  DrvSetColor(0);
  DrawLine(x, y + h, x + w, y + h);
  DrawLine(x + 1, y + h - 1, x + w, y + h - 1);
  DrawLine(x + w, y + h, x + w, y);
  DrawLine(x + w - 1, y + h, x + w - 1, y + 1);

  // Raised buttons get a white upper edge; pressed ones stay black all round.
  if (style == 1) DrvSetColor(15);
  // These lines stop short of the black right and lower edges, so the corners meet on a slant.
  DrawLine(x, y, x + w - 1, y);
  DrawLine(x, y, x, y + h - 1);
  DrawLine(x + 1, y + 1, x + w - 2, y + 1);
  DrawLine(x + 1, y + 1, x + 1, y + h - 2);

  const int n = label.length();
  // Centred at 8 pixels a character: Sound on the button at 15, 80 wide, starts at 15 + (80 - 40)
  // / 2 = 35, and at 37 when pressed.
  int lx = x + (w - n * 8) / 2;
  if (style != 1) lx += 2;
  const int ly = y + (h - 12) / 2 - 8;
  bgi::SetColor(labelColour);
  bgi::MoveTo(lx, ly);
  // mark counts from 1; 0, or the label's last position and beyond, draws it in one colour. For
  // Sound, mark 1 gives S in colour 4 and the rest in labelColour.
  if (mark >= 1 && mark <= n - 1) {
    if (mark > 1) bgi::OutText(label.Sub(1, mark - 1));
    bgi::SetColor(4);
    bgi::OutText(label.Sub(mark, mark));
    bgi::SetColor(labelColour);
    bgi::OutText(label.Sub(mark + 1, n));
  } else {
    bgi::OutText(label);
  }
  PointerOn();
}

void DrawTile(int16_t x, int16_t y, int16_t face, int16_t letterColour, uint8_t letter) {
  PointerOff();
  DrvSetColor(15);
  DrawLine(x, y, x + 25, y);
  DrawLine(x + 1, y + 1, x + 24, y + 1);
  DrvSetColor(11);
  DrawLine(x, y, x, y + 20);
  DrawLine(x + 1, y + 1, x + 1, y + 19);
  DrvSetColor(8);
  DrawLine(x, y + 20, x + 25, y + 20);
  DrawLine(x + 1, y + 19, x + 24, y + 19);
  DrvSetColor(3);
  DrawLine(x + 25, y, x + 25, y + 20);
  DrawLine(x + 24, y + 1, x + 24, y + 19);
  DrvSetColor(face);
  // The two-pixel edges leave columns 2 to 23 and rows 2 to 18 of the tile for the face.
  DrvBar(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2),
         static_cast<int16_t>(x + 23), static_cast<int16_t>(y + 18));
  if (letter != ' ') {
    const char ch = static_cast<char>(letter);
    bgi::SetColor(letterColour);
    bgi::OutTextXY(x + 8, y - 4, std::string_view(&ch, 1));
  }
  PointerOn();
}

void DrawShadowText(int16_t x, int16_t y, const String255& text, uint8_t colour, bool shadow) {
  // The shadow goes down first so that the text covers it where they overlap.
  if (shadow) {
    bgi::MoveTo(x + 2, y + 2);
    bgi::SetColor(0);
    bgi::OutText(text);
  }
  bgi::MoveTo(x, y);
  bgi::SetColor(colour);
  bgi::OutText(text);
}

void ShowStatus(const String255& text) {
  DrvSetColor(7);
  // The bar wipes the last message, so an empty text just clears the line.
  DrvBar(20, 326, 610, 339);
  if (!text.empty()) {
    DrawShadowText(static_cast<int16_t>((640 - text.length() * 8) / 2), 318, text, 1, false);
  }
}

void PressWordButton() {
  DrawButton(12, 160, 28, 109, 11, 0, 0, String255(), 0);
  // DrawButton may have put the pointer back, so it goes again before the letters are drawn.
  if (MousePresent) HidePointer();
  bgi::SetColor(0);
  DrvTextBackground(0, 11);
  WordButtonLetters();
  if (MousePresent) ShowPointer(PointerX, PointerY);
}

void ReleaseWordButton() {
  DrawButton(12, 160, 28, 109, 7, 15, 1, String255(), 0);
  if (MousePresent) HidePointer();
  bgi::SetColor(15);
  DrvTextBackground(0, 7);
  WordButtonLetters();
  if (MousePresent) ShowPointer(PointerX, PointerY);
}

void ToggleSound() {
  // The pressed look stands for sound on.
  if (SoundOn) {
    DrawButton(15, 290, 80, 20, 7, 0, 1, String255("Sound"), 1);
    SoundOn = false;
  } else {
    DrawButton(15, 290, 80, 20, 11, 0, 0, String255("Sound"), 1);
    SoundOn = true;
  }
  WaitRelease();
}

void ClickExitButton() {
  DrawButton(215, 290, 80, 20, 12, 0, 0, String255("Exit"), 0);
  WaitRelease();
  DrawButton(215, 290, 80, 20, 12, 0, 1, String255("Exit"), 0);
}

void ClickNewButton() {
  DrawButton(115, 290, 80, 20, 7, 0, 0, String255("New"), 1);
  WaitRelease();
  DrawButton(115, 290, 80, 20, 7, 0, 1, String255("New"), 1);
}

}  // namespace viva
