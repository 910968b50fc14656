// SPDX-License-Identifier: GPL-3.0-or-later
// The frame in a streaming texture at its size in the window (scaled on upload), copied
// one to one into the window by a renderer.
#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "backends/sdl/sdl_presenter.h"

namespace viva::platform {

namespace {

class TexturePresenter : public Presenter {
 public:
  TexturePresenter(SDL_Window* window, bool aspect, bool gl) : Presenter(aspect) {
    renderer_ =
        SDL_CreateRenderer(window, -1, gl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (!renderer_)
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // In the window's own pixel format the software renderer's copy is a plain one.
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (!gl && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)) {
      format_ = format;
    }
  }
  ~TexturePresenter() override {
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
  }

  void OutputSize(int& w, int& h) const override { SDL_GetRendererOutputSize(renderer_, &w, &h); }

  // The frame copied one to one into the window; only a letterboxed window is cleared.
  void Draw(bool) override {
    int outW = 0, outH = 0;
    const SDL_Rect dst = FrameRect(outW, outH);
    if (!Sized(dst.w, dst.h)) return;
    if (Stale()) Write();
    if (dst.w != outW || dst.h != outH) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  void Upload() override {
    valid_ = false;  // the whole screen, as after a change of window size
    int outW = 0, outH = 0;
    const SDL_Rect dst = FrameRect(outW, outH);
    if (Sized(dst.w, dst.h)) Write();
  }

 private:
  SDL_Rect FrameRect(int& outW, int& outH) const {
    OutputSize(outW, outH);
    return ScreenRect(std::max(outW, 1), std::max(outH, 1));
  }

  // A frame texture of w x h; false when none can be made.
  bool Sized(int w, int h) {
    if (frame_ && frameW_ == w && frameH_ == h) return true;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!frame_) {
      frameW_ = frameH_ = 0;
      return false;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    frameW_ = w;
    frameH_ = h;
    Reset();  // its pixels are new
    return true;
  }

  // The texture brought up to date.
  void Write() {
    for (const RowSpan rows : ChangedRows(frameH_)) {
      SDL_Rect r{0, rows.first, frameW_, rows.end - rows.first};
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(frame_, &r, &pixels, &pitch) != 0) {
        valid_ = false;  // written whole next time
        return;
      }
      WriteRows(pixels, pitch, rows, frameW_, frameH_);
      SDL_UnlockTexture(frame_);
    }
    MarkShown();
  }

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  int frameW_ = 0, frameH_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeTexturePresenter(SDL_Window* window, bool aspect, bool gl) {
  return std::make_unique<TexturePresenter>(window, aspect, gl);
}

}  // namespace viva::platform
