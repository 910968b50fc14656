// SPDX-License-Identifier: GPL-3.0-or-later
// The frame written into the window's own surface, and only the bands of changed rows
// sent to the display.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "backends/sdl/sdl_presenter.h"

namespace viva::platform {

namespace {

// The frame is written as 0xFFRRGGBB: a surface of 32-bit pixels in that order takes it.
bool Writable(const SDL_Surface* s) {
  const Uint32 f = s->format->format;
  return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

class SurfacePresenter : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, bool aspect) : Presenter(aspect), window_(window) {}

  void OutputSize(int& w, int& h) const override {
    if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
      w = s->w;
      h = s->h;
    } else {
      SDL_GetWindowSize(window_, &w, &h);
    }
  }

  void Draw(bool whole) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew when the size changed
    if (!surface || !Writable(surface)) return;
    const SDL_Rect dst = ScreenRect(std::max(surface->w, 1), std::max(surface->h, 1));
    if (surface != shown_ || dst.w != frameW_ || dst.h != frameH_) {
      shown_ = surface;
      frameW_ = dst.w;
      frameH_ = dst.h;
      valid_ = false;
    }
    whole = whole || !valid_;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (!valid_ && (dst.w != surface->w || dst.h != surface->h)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    std::vector<SDL_Rect> sent;
    if (!valid_ || Stale()) {
      for (const RowSpan rows : ChangedRows(frameH_)) {
        auto* at = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<ptrdiff_t>(dst.y + rows.first) * surface->pitch + dst.x * 4;
        WriteRows(at, surface->pitch, rows, frameW_, frameH_);
        sent.push_back(SDL_Rect{dst.x, dst.y + rows.first, dst.w, rows.end - rows.first});
      }
      MarkShown();
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (!sent.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    }
  }

  void Upload() override {
    valid_ = false;  // the whole screen, as after a change of window size
    Draw(false);
  }

 private:
  SDL_Window* window_;
  SDL_Surface* shown_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window, bool aspect) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || !Writable(surface)) return nullptr;
  return std::make_unique<SurfacePresenter>(window, aspect);
}

}  // namespace viva::platform
