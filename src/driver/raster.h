// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel work of the display driver on the adapter's memory. Everything clips to the
// surface (x 0..639, rows 0..818); none of it bumps the video version (the caller does,
// once a command).
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/video.h"

namespace viva::driver::raster {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kRows = platform::kSurfaceRows;

// Rows first..last of the surface that a primitive may touch.
struct Clip {
  int top = 0;
  int bottom = kRows - 1;
};

// The one line rule: Bresenham, both end points included, and the same pixels whichever
// end it starts from (so faces that share an edge agree on it).
template <typename Plot>
void LinePixels(int x0, int y0, int x1, int y1, Plot plot) {
  int dx = x1 > x0 ? x1 - x0 : x0 - x1;
  int dy = y1 > y0 ? y1 - y0 : y0 - y1;
  bool shallow = dx >= dy;
  if (shallow ? x0 > x1 : y0 > y1) {
    int t = x0; x0 = x1; x1 = t;
    t = y0; y0 = y1; y1 = t;
  }
  if (shallow) {
    int sy = y1 >= y0 ? 1 : -1;
    int err = 2 * dy - dx;
    for (int x = x0, y = y0; x <= x1; ++x) {
      plot(x, y);
      if (err > 0) { y += sy; err -= 2 * dx; }
      err += 2 * dy;
    }
  } else {
    int sx = x1 >= x0 ? 1 : -1;
    int err = 2 * dx - dy;
    for (int y = y0, x = x0; y <= y1; ++y) {
      plot(x, y);
      if (err > 0) { x += sx; err -= 2 * dy; }
      err += 2 * dx;
    }
  }
}

void Line(platform::VideoMemory& v, int x0, int y0, int x1, int y1, uint8_t colour,
          Clip clip = {});
// Filled rectangle, corners inclusive and in any order.
void Bar(platform::VideoMemory& v, int x1, int y1, int x2, int y2, uint8_t colour);
// Rectangle outline, corners inclusive and in any order.
void Frame(platform::VideoMemory& v, int x1, int y1, int x2, int y2, uint8_t colour);
// Even-odd scanline fill of the closed polygon xy[0..2n) plus its outline by the line
// rule, so the outline belongs to the polygon.
void FillPolygon(platform::VideoMemory& v, const int* xy, int n, uint8_t colour);
// Moves a width x height block; overlapping blocks are moved whole.
void CopyRect(platform::VideoMemory& v, int sx, int sy, int tx, int ty, int w, int h);
// A stream of 4-bit pixels, high nibble first, rows unpadded; at most `bytes` bytes are
// read (pixels beyond them are not drawn). Modes: 0 copy, 1 xor, 2 or, 3 and, 4 not.
void PutImage(platform::VideoMemory& v, int x, int y, int w, int h, int mode,
              const uint8_t* pixels, size_t bytes);
// One 8 x 14 cell: bit 7 of each row leftmost, set bits fg, clear bits bg.
void Glyph(platform::VideoMemory& v, int x, int y, const uint8_t rows[14], uint8_t fg,
           uint8_t bg);

}  // namespace viva::driver::raster
