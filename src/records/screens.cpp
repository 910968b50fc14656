// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry in the status line and the best-ten table screen.
#include <cstdio>

#include "bgi/bgi.h"
#include "base/cp866.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/widgets.h"

namespace viva {

namespace {

// The characters a name may hold: Russian letters without Ё, Latin letters, digits,
// space, comma, minus, full stop, underscore.
bool Accepted(uint8_t c) {
  // CP866 keeps the Russian letters in two runs, А to п at 0x80-0xAF and р to я at 0xE0-0xEF.
  // Shading and box-drawing characters lie between them, so one joined range would let those into
  // a name.
  return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) || (c >= 0x41 && c <= 0x5A) ||
         (c >= 0x61 && c <= 0x7A) || (c >= 0x30 && c <= 0x39) || c == 0x20 || c == 0x2C ||
         c == 0x2D || c == 0x2E || c == 0x5F;
}

// Cells count from 1: cell 1 starts at 460 and cell 10 at 550, the last to fit the field.
int16_t CellX(int p) { return static_cast<int16_t>(460 + 10 * (p - 1)); }

void DriverTextAt(int16_t x, int16_t y, const String255& s) {
  DrvMoveTo(x, y);
  DrvText(s);
}

}  // namespace

void EnterName() {
  // ShowStatus centres by length, so the trailing spaces push the words left and leave room for
  // the field at 459.
  ShowStatus(Cp("Вы хорошо играли, введите Ваше имя :           "));

  // The sunken field.
  DrvSetColor(0);
  DrvFrame(459, 326, 561, 339);
  DrawLine(458, 325, 562, 325);
  DrawLine(458, 325, 458, 340);
  DrvSetColor(15);
  DrawLine(458, 340, 562, 340);
  DrawLine(562, 340, 562, 326);
  DrvSetColor(11);
  DrvBar(460, 327, 560, 338);

  NameEntry.Assign("          ");
  NameEntryOpen = true;
  int p = 1;
  bgi::SetColor(0);
  DrvSetColor(11);

  do {
    LastKey = ReadKey();
    // An extended key is judged by its scan code.
    if (LastKey == 0) LastKey = ReadKey();
    // p is the cell the next letter goes to: after two letters it is 3, so Backspace steps to 2
    // and blanks the second. With ten letters p is still 10, and only once cell 10 is blank does
    // Backspace step to 9.
    if (LastKey == 8) {
      // At 10 the first Backspace clears the last character in place.
      if (p > 1 && (p < 10 || NameEntry[10] == ' ')) --p;
      NameEntry[p] = ' ';
      const int16_t x = CellX(p);
      DrvBar(x, 327, static_cast<int16_t>(x + 10), 338);
    } else if (Accepted(LastKey)) {
      // Cells are overwritten in place, so NameEntry stays ten characters long, padded with
      // spaces; once p is 10, further letters replace the tenth.
      NameEntry[p] = LastKey;
      const int16_t x = CellX(p);
      DrvBar(x, 327, static_cast<int16_t>(x + 9), 338);
      const char ch = static_cast<char>(LastKey);
      bgi::MoveTo(x, 318);
      bgi::OutText(std::string_view(&ch, 1));
      if (p < 10) ++p;
    }
  } while (LastKey != 13);
  NameEntryOpen = false;
}

void ShowRecords() {
  const int n = RecordCount;
  // Nothing here shows the pointer again; PollPointer, called from WaitInput, redraws it when the
  // mouse moves.
  if (MousePresent) HidePointer();

  DrvSetColor(12);
  DrvBar(337, 62, 608, static_cast<int16_t>(150 + 13 * n));
  DrvSetColor(15);
  DrvBar(345, 68, 600, static_cast<int16_t>(144 + 13 * n));

  DrvSetColor(0);
  DrvTextBackground(0, 15);
  bgi::SetColor(0);
  bgi::OutTextXY(345, 69, Cp("        Лучшая десятка  "));

  DriverTextAt(345, 91, Cp("┌───────┬──────────────┬───────┐"));
  DriverTextAt(345, 105, Cp("│       │              │       │"));
  DriverTextAt(345, 119, Cp("├───────┼──────────────┼───────┤"));
  bgi::OutTextXY(355, 96, Cp("Место"));
  bgi::OutTextXY(435, 96, Cp("Имя"));
  bgi::OutTextXY(541, 96, Cp("Ходы"));

  for (int i = 1; i <= n; ++i) {
    const auto y = static_cast<int16_t>(119 + 13 * i);
    DriverTextAt(345, y, Cp("│       │              │       │"));
    if (i == 1) {  // the best row in red
      DrvSetColor(4);
      bgi::SetColor(4);
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", i);
    DriverTextAt(371, y, String255(buf));
    // Stroked text is placed 9 rows above the driver's text to share its line, as in the heading
    // (96 against 105).
    bgi::OutTextXY(421, y - 9, RecordTable[i].Name);
    std::snprintf(buf, sizeof buf, "%3d", RecordTable[i].Moves);
    DriverTextAt(545, y, String255(buf));
    // Back to black before the next row's frame; the first row's own frame was drawn before the
    // red was set.
    DrvSetColor(0);
    bgi::SetColor(0);
  }

  DriverTextAt(345, static_cast<int16_t>(131 + 13 * n),
               Cp("└───────┴──────────────┴───────┘"));
  WaitInput(false);
}

}  // namespace viva
