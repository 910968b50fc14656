// SPDX-License-Identifier: GPL-3.0-or-later
// The help picture: put out of sight, then raised into the picture frame row by row
// until the player presses a key or a button.
#include "screens/help.h"

#include "machine/files.h"
#include "machine/platform.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/shared.h"

namespace viva {

void HelpScreen() {
  {
    platform::DosFile f;
    f.OpenRead("help.pct");
    f.ReadExact(PictureBuffer.data(), kHelpBytes);
    f.Close();
  }

  DrvSetColor(9);
  DrvBar(0, 351, 640, 700);
  DrvMoveTo(320, 350);
  DrvPutImage(300, 290, 0, PictureBuffer.data());

  for (int i = 1; i <= 36; ++i) {
    DrvBar(static_cast<int16_t>(471 - 4 * i), static_cast<int16_t>(165 - 4 * i),
           static_cast<int16_t>(471 + 4 * i), static_cast<int16_t>(165 + 4 * i));
  }
  DrvBar(319, 21, 623, 309);

  for (int i = 1; i <= 289; ++i) {
    if (KeyPressed()) break;
    if (MousePresent) {
      ReadMouse(MouseButtons, MouseX, MouseY);
      PointerX = MouseX;
      PointerY = MouseY;
      if (MouseButtons != 0) {
        WaitRelease();
        break;
      }
    }
    // The whole risen part is copied again each step: picture rows 2..i+1.
    CopyRectPointerOff(320, 351, 320, static_cast<int16_t>(310 - i), 295,
                       static_cast<int16_t>(i));
    platform::Delay(10);
    if (i == 289) WaitInput(false);
  }

  // The key that stopped the reveal must not reach the letter board.
  while (KeyPressed()) ReadKey();
  if (MousePresent) HidePointer();
}

}  // namespace viva
