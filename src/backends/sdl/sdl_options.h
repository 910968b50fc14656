// SPDX-License-Identifier: GPL-3.0-or-later
// The window's settings, from the environment or the settings file (the command line
// belongs to the game).
#pragma once
#include <string>

namespace viva::platform {

struct SdlOptions {
  double scale = 0;  // window size as a multiple of the display shape; 0: fit
  bool fullscreen = false;
  bool aspect = true;      // 4:3 as on an EGA monitor; false: square pixels
  int volume = 50;         // 0..100
  bool mouse = true;       // false: no mouse driver
  bool gl = false;         // draw with GL (for a machine with a GPU); else in software
  std::string recordPath;  // the player's input as a viva-headless script
  std::string replayArgs;  // the game's arguments, for the replay hint

  // VIVA_SCALE, VIVA_FULLSCREEN, VIVA_ASPECT, VIVA_VOLUME, VIVA_NOMOUSE, VIVA_RECORD,
  // VIVA_RENDERER (gl or software); all but VIVA_RECORD also from the settings file. A
  // bad setting is reported and left at its default.
  static SdlOptions FromEnvironment();
};

}  // namespace viva::platform
