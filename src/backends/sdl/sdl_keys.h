// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's key presses in the terms of the host key rule (backends/shared/host_keys.h).
#pragma once
#include <SDL.h>

#include "backends/shared/host_keys.h"

namespace viva::platform {

// What a key press means: bytes for the game, full screen, a screenshot, or that its
// character comes as typed text (SDL_TEXTINPUT) and is the game's.
HostKeyAction MapSdlKey(const SDL_Keysym& key);

}  // namespace viva::platform
