// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon: the desktop icon's 48 px rendering, built into the program.
#pragma once

struct SDL_Window;

namespace viva::platform {

void SetWindowIcon(SDL_Window* window);

}  // namespace viva::platform
