// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/window_icon.h"

#include <SDL.h>

#include "window_icon_pixels.h"  // kIconSize, kIconRgba: generated from dist/icons/

namespace viva::platform {

void SetWindowIcon(SDL_Window* window) {
  // SDL copies the pixels; the surface only borrows them.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconRgba), kIconSize,
                                         kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace viva::platform
