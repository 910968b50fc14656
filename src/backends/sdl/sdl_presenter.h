// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways the window shows the screen: written straight into the window's own
// surface (software, the default: a 640 x 350 picture needs no GPU), or through a
// streaming texture and a renderer (GL, or a surface in some other pixel format). Both
// write only the rows that changed since the frame they show.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/shared/frame.h"
#include "machine/video.h"

namespace viva::platform {

class Presenter {
 public:
  // aspect: 4:3 as on an EGA monitor, else square pixels.
  explicit Presenter(bool aspect) : aspect_(aspect), table_(MakeArgbTable()) {}
  virtual ~Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The window's size in pixels.
  virtual void OutputSize(int& w, int& h) const = 0;
  // Shows the screen; whole: the window needs all of it again (it was exposed).
  virtual void Draw(bool whole) = 0;
  // For benchmarks: the whole screen converted and scaled again, not shown.
  virtual void Upload() = 0;

  // The screen as shown differs from the adapter's memory.
  bool Stale() const;
  // What was shown is gone (a new size, a lost device): the next frame is written whole.
  void Lost() { valid_ = false; }
  bool WritesWhole() const { return !valid_; }
  void Reset() {
    valid_ = false;
    shownVersion_ = ~uint64_t{0};
  }
  // Where the screen lands in an output of w x h pixels.
  SDL_Rect ScreenRect(int w, int h) const;

 protected:
  // The rows of a frame of frameH rows to write: all, or the bands showing changed rows
  // (a dissolve's step changes a few tiles).
  std::vector<RowSpan> ChangedRows(int frameH);
  // Writes those rows at pixels (the first of them), converted and scaled to w x h; then
  // MarkShown once all are written.
  void WriteRows(void* pixels, int pitch, RowSpan rows, int w, int h);
  void MarkShown();

  bool valid_ = false;  // the frame shows shownPixels_
  uint64_t shownVersion_ = ~uint64_t{0};

 private:
  bool aspect_;
  ArgbTable table_;
  bool shownGraphics_ = false;
  std::vector<uint8_t> shownPixels_ = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
  std::vector<uint8_t> currentPixels_ = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
};

// The window's own surface, when it takes 0xFFRRGGBB pixels; nullptr otherwise.
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window, bool aspect);
// A renderer (GL when asked) with a streaming texture the size of the picture in the
// window; throws std::runtime_error when none can be made.
std::unique_ptr<Presenter> MakeTexturePresenter(SDL_Window* window, bool aspect, bool gl);

}  // namespace viva::platform
