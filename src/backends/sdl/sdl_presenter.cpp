// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/sdl_presenter.h"

#include <cstring>

#include "backends/shared/realtime_machine.h"

namespace viva::platform {

// Finds which rows of the frame are out of date and converts them. A presenter asks Stale, takes
// spans from ChangedRows, passes each to WriteRows and ends with MarkShown, which records the
// version and mode that Stale compares next time.
bool Presenter::Stale() const {
  const VideoMemory& v = Video();
  return v.version != shownVersion_ || v.graphics != shownGraphics_;
}

SDL_Rect Presenter::ScreenRect(int w, int h) const {
  const Box b = PictureBox(w, h, aspect_);
  return SDL_Rect{b.x, b.y, b.w, b.h};
}

std::vector<RowSpan> Presenter::ChangedRows(int frameH) {
  const VideoMemory& v = Video();
  CopyVisible(v, currentPixels_.data());
  std::vector<RowSpan> rows{{0, frameH}};
  if (shownGraphics_ && valid_)
    rows = ChangedBands(currentPixels_.data(), shownPixels_.data(), frameH);
  // This frame becomes the base of the next comparison before it is written, so a caller whose
  // write fails must clear valid_.
  shownPixels_.swap(currentPixels_);
  return rows;
}

void Presenter::WriteRows(void* pixels, int pitch, RowSpan rows, int w, int h) {
  const VideoMemory& v = Video();
  if (v.graphics) {
    ConvertScaled(v, table_, static_cast<uint32_t*>(pixels), pitch, w, h, rows.first, rows.end);
  } else {
    for (int y = 0; y < rows.end - rows.first; ++y) {
      std::memset(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, 0,
                  static_cast<size_t>(w) * 4);
    }
  }
}

void Presenter::MarkShown() {
  valid_ = true;
  shownVersion_ = Video().version;
  shownGraphics_ = Video().graphics;
}

}  // namespace viva::platform
