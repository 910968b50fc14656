// SPDX-License-Identifier: GPL-3.0-or-later
// The least a window program does before its first frame: start SDL's video, open a
// window of the game's default size, draw it once through the window's surface and show
// it. tools/measure-window.sh times its first frame next to the game's, on the same
// display in the same run, so the game's figure reads against what SDL itself costs.
// It then waits for the window to be closed (or SIGTERM).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  int w = argc > 1 ? std::atoi(argv[1]) : 1280;
  int h = argc > 2 ? std::atoi(argv[2]) : 960;
  if (w <= 0 || h <= 0) {
    std::fprintf(stderr, "usage: viva-minimal-window [WIDTH HEIGHT]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "viva-minimal-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "viva-minimal-window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // Two colours: a window of one colour is taken for the X server's fill of an exposure.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_Rect band{0, h / 3, w, h / 3};
  SDL_FillRect(surface, &band, SDL_MapRGB(surface->format, 170, 170, 170));
  SDL_UpdateWindowSurface(window);
  for (SDL_Event ev; SDL_WaitEvent(&ev) && ev.type != SDL_QUIT;) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
