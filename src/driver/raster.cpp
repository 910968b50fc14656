// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace viva::driver::raster {
namespace {

// Floor and ceiling of n / d for d > 0.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
// Truncating division already rounds a negative quotient up, so the adjustment sits on the
// positive side here and on the negative side in FloorDiv. For 7 / 2 the pair gives floor 3 and
// ceiling 4, for -7 / 2 floor -4 and ceiling -3.
int64_t CeilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// Both ends are inclusive and x1 must not exceed x2: a reversed pair draws nothing, so callers
// order the ends first. Clipping to the surface happens here, which lets Bar and Frame pass
// columns unclipped.
void Span(platform::VideoMemory& v, int y, int x1, int x2, uint8_t colour) {
  if (y < 0 || y >= kRows) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  if (x1 > x2) return;
  std::memset(v.Row(y) + x1, colour, static_cast<size_t>(x2 - x1 + 1));
}

}  // namespace

void Line(platform::VideoMemory& v, int x0, int y0, int x1, int y1, uint8_t colour,
          Clip clip) {
  // The caller's clip can narrow the surface but not widen it, so a row that passes the clip test
  // is also valid for v.Row.
  clip.top = std::max(clip.top, 0);
  clip.bottom = std::min(clip.bottom, kRows - 1);
  if (clip.top > clip.bottom) return;
  // Wholly outside on one side: nothing to walk.
  if ((x0 < 0 && x1 < 0) || (x0 >= kWidth && x1 >= kWidth) ||
      (y0 < clip.top && y1 < clip.top) || (y0 > clip.bottom && y1 > clip.bottom))
    return;
  // Span knows nothing of clip. The rejection above has already returned for a row outside it, so
  // y0 lies within the clip here.
  if (y0 == y1) {
    Span(v, y0, std::min(x0, x1), std::max(x0, x1), colour);
    return;
  }
  // The walk covers the whole line and tests each pixel. Cutting the end points to the clip first
  // would change the error term and so the pixels chosen.
  LinePixels(x0, y0, x1, y1, [&](int x, int y) {
    if (x >= 0 && x < kWidth && y >= clip.top && y <= clip.bottom) v.Row(y)[x] = colour;
  });
}

void Bar(platform::VideoMemory& v, int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Rows are clamped before the loop so that a far-off corner costs no empty passes; columns are
  // left to Span.
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kRows - 1);
  for (int y = y1; y <= y2; ++y) Span(v, y, x1, x2, colour);
}

void Frame(platform::VideoMemory& v, int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Span(v, y1, x1, x2, colour);
  Span(v, y2, x1, x2, colour);
  Line(v, x1, y1, x1, y2, colour);
  Line(v, x2, y1, x2, y2, colour);
}

void FillPolygon(platform::VideoMemory& v, const int* xy, int n, uint8_t colour) {
  // Has to precede the read of xy[1], which needs at least one point.
  if (n <= 0) return;
  int minY = xy[1], maxY = xy[1];
  for (int i = 1; i < n; ++i) {
    minY = std::min(minY, xy[2 * i + 1]);
    maxY = std::max(maxY, xy[2 * i + 1]);
  }
  minY = std::max(minY, 0);
  maxY = std::min(maxY, kRows - 1);

  // A crossing of an edge with a row: x = num / den, den > 0.
  struct Cross {
    // Keeping the fraction unrounded lets each crossing be rounded according to the side of the
    // span it ends up on. den is positive because horizontal edges are skipped and the rest are
    // turned to run downwards.
    int64_t num, den;
  };
  std::vector<Cross> cross;
  // An edge adds at most one crossing per row, so this reservation holds for every row and the
  // vector does not grow inside the loops.
  cross.reserve(static_cast<size_t>(n) + 1);
  for (int y = minY; y <= maxY; ++y) {
    cross.clear();
    for (int i = 0; i < n; ++i) {
      int j = i + 1 == n ? 0 : i + 1;
      int64_t xa = xy[2 * i], ya = xy[2 * i + 1], xb = xy[2 * j], yb = xy[2 * j + 1];
      if (ya == yb) continue;
      if (ya > yb) { std::swap(xa, xb); std::swap(ya, yb); }
      if (y < ya || y >= yb) continue;  // half-open, so a vertex counts once
      // For the edge (0,0)-(3,2) at y = 1 this gives num = 0 * 2 + 1 * 3 = 3 and den = 2, that is
      // x = 1.5.
      cross.push_back({xa * (yb - ya) + (y - ya) * (xb - xa), yb - ya});
    }
    std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) {
      // Compares a.num / a.den with b.num / b.den by cross-multiplying, which keeps the order
      // exact; it is valid because both denominators are positive.
      return a.num * b.den < b.num * a.den;
    });
    for (size_t k = 0; k + 1 < cross.size(); k += 2) {
      // Rounding goes inwards, so only pixels within the two edges are filled: crossings at 1.5
      // and 4.5 fill columns 2 to 4. The clamps come before the casts to int.
      int64_t left = CeilDiv(cross[k].num, cross[k].den);
      int64_t right = FloorDiv(cross[k + 1].num, cross[k + 1].den);
      left = std::max<int64_t>(left, 0);
      right = std::min<int64_t>(right, kWidth - 1);
      if (left <= right) Span(v, y, static_cast<int>(left), static_cast<int>(right), colour);
    }
  }
  // The outline adds what the fill leaves out: horizontal edges, the bottom row lost to the
  // half-open test and the fractions rounded inwards. With n = 1 the point joins to itself and
  // gives one pixel.
  for (int i = 0; i < n; ++i) {
    int j = i + 1 == n ? 0 : i + 1;
    Line(v, xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], colour);
  }
}

void CopyRect(platform::VideoMemory& v, int sx, int sy, int tx, int ty, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // Trim so that both blocks lie on the surface, keeping them in step.
  auto trim = [](int& s, int& t, int& len, int limit) {
    // Moving one start moves the other by the same amount: s = -5, t = 10, len = 20 becomes s = 0,
    // t = 15, len = 15. len may go negative here, which the check after both trims catches.
    if (s < 0) { t -= s; len += s; s = 0; }
    if (t < 0) { s -= t; len += t; t = 0; }
    len = std::min({len, limit - s, limit - t});
  };
  trim(sx, tx, w, kWidth);
  trim(sy, ty, h, kRows);
  if (w <= 0 || h <= 0) return;
  auto row = [&](int i) {
    // memmove, since source and target share bytes when a block shifts sideways within its own
    // rows.
    std::memmove(v.Row(ty + i) + tx, v.Row(sy + i) + sx, static_cast<size_t>(w));
  };
  // When moving down, the bottom row goes first; top-down order would overwrite source rows before
  // they were read.
  if (ty > sy) {
    for (int i = h - 1; i >= 0; --i) row(i);
  } else {
    for (int i = 0; i < h; ++i) row(i);
  }
}

namespace {

// Columns c0..c1 and rows r0..r1 are half-open and already clipped by PutImage; limit counts
// nibbles, not bytes. Op is a template parameter, so the mode is chosen once per picture and not
// per pixel.
template <typename Op>
void PutRows(platform::VideoMemory& v, int x, int y, int w, int c0, int c1, int r0, int r1,
             const uint8_t* pixels, uint64_t limit, Op op) {
  for (int r = r0; r < r1; ++r) {
    uint8_t* __restrict dst = v.Row(y + r) + x;  // pictures never lie on the surface
    // Index of the row's first visible nibble. Rows are unpadded, so with an odd width the phase
    // alternates: for w = 5 and c0 = 0, row 1 starts at nibble 5, the low half of byte 2.
    uint64_t k = static_cast<uint64_t>(r) * static_cast<uint64_t>(w) + c0;
    if (k >= limit) return;
    // Cuts the row where the data runs out. Later rows start further on in the stream, hence the
    // return above instead of a skip.
    int end = static_cast<int>(std::min<uint64_t>(c1, c0 + (limit - k)));
    int c = c0;
    if ((k & 1) && c < end) {  // the row starts on a low nibble
      op(dst[c++], pixels[k >> 1] & 0x0F);
      ++k;
    }
    const uint8_t* __restrict src = pixels + (k >> 1);
    int pairs = (end - c) / 2;
    for (int i = 0; i < pairs; ++i) {
      op(dst[c + 2 * i], src[i] >> 4);
      op(dst[c + 2 * i + 1], src[i] & 0x0F);
    }
    c += 2 * pairs;
    // A single pixel left after the pairs is the high nibble of the next byte.
    if (c < end) op(dst[c], src[pairs] >> 4);
  }
}

}  // namespace

void PutImage(platform::VideoMemory& v, int x, int y, int w, int h, int mode,
              const uint8_t* pixels, size_t bytes) {
  if (pixels == nullptr || w <= 0 || h <= 0 || bytes == 0) return;
  // With x = -10 and w = 50 the visible columns are 10..49; the skipped ones still count in the
  // nibble index.
  int c0 = std::max(0, -x), c1 = std::min(w, kWidth - x);    // visible columns
  int r0 = std::max(0, -y), r1 = std::min(h, kRows - y);     // visible rows
  if (c0 >= c1 || r0 >= r1) return;
  uint64_t limit = static_cast<uint64_t>(bytes) * 2;         // nibbles available
  auto put = [&](auto op) { PutRows(v, x, y, w, c0, c1, r0, r1, pixels, limit, op); };
  switch (mode) {
    case 1: put([](uint8_t& d, int p) { d = static_cast<uint8_t>(d ^ p); }); break;
    case 2: put([](uint8_t& d, int p) { d = static_cast<uint8_t>(d | p); }); break;
    case 3: put([](uint8_t& d, int p) { d = static_cast<uint8_t>(d & p); }); break;
    // The mask is needed because ~p on an int sets the upper bits as well: p = 5 gives 10.
    case 4: put([](uint8_t& d, int p) { d = static_cast<uint8_t>(~p & 0x0F); }); break;
    default: put([](uint8_t& d, int p) { d = static_cast<uint8_t>(p); }); break;
  }
}

void Glyph(platform::VideoMemory& v, int x, int y, const uint8_t rows[14], uint8_t fg,
           uint8_t bg) {
  // At x = -8 the cell covers columns -8..-1 and at y = -14 rows -14..-1, so both are wholly off
  // the surface. A partly visible cell is clipped pixel by pixel below.
  if (x <= -8 || x >= kWidth || y <= -14 || y >= kRows) return;
  for (int r = 0; r < 14; ++r) {
    int yy = y + r;
    if (yy < 0 || yy >= kRows) continue;
    uint8_t* dst = v.Row(yy);
    uint8_t bits = rows[r];
    for (int c = 0; c < 8; ++c) {
      int xx = x + c;
      if (xx >= 0 && xx < kWidth) dst[xx] = (bits & (0x80 >> c)) ? fg : bg;
    }
  }
}

}  // namespace viva::driver::raster
