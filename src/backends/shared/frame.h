// SPDX-License-Identifier: GPL-3.0-or-later
// The visible screen as the window shows it: the 350 rows from the origin, turned from
// palette indices into 32-bit pixels. No window needed, so tests and benchmarks use it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine/video.h"

namespace viva::platform {

// 0xAARRGGBB (opaque) for each byte value; only the low four bits choose the colour.
using ArgbTable = std::array<uint32_t, 256>;
ArgbTable MakeArgbTable(const std::array<uint32_t, 16>& palette = kEgaPalette);

// The surface row shown on screen line y: rows wrap at the end of the adapter's memory.
int VisibleRow(const VideoMemory& video, int y);

// Writes the 640 x 350 visible pixels; pitch is in bytes between rows of out.
void ConvertVisible(const VideoMemory& video, const ArgbTable& table, uint32_t* out,
                    int pitch);

// Writes the visible pixels scaled to w x h, sharply: each output pixel takes the one or
// two source pixels it covers on each axis by their share of it, so pixels stay crisp at
// any size and uneven scales do not show as uneven rows. One pass, for the window.
// Only output rows first..end-1 when given; out is then output row first.
void ConvertScaled(const VideoMemory& video, const ArgbTable& table, uint32_t* out, int pitch,
                   int w, int h, int first = 0, int end = -1);

// The output rows of a screen scaled to h rows that show screen rows first..end-1.
struct RowSpan {
  int first, end;
};
RowSpan ScaledRows(int h, int first, int end);

// The first window's size as a multiple of the screen's shape (640 x 480, or 640 x 350
// with square pixels): the largest in quarter steps (640 x 480, 800 x 600, 960 x 720 ...)
// that fits the display's usable area with room for a title bar; at least 1.
double FirstWindowScale(int usableW, int usableH, double shapeW, double shapeH);

// The output rows of a screen scaled to h rows that show the screen rows where the
// 640 x 350 palette indices `now` differ from `shown`: bands in order, apart from each
// other, runs of fewer than kBandGap equal rows taken into the band around them. A
// dissolve's step changes tiles far apart; one span over all of them would send most of
// a large window at every frame.
constexpr int kBandGap = 16;
std::vector<RowSpan> ChangedBands(const uint8_t* now, const uint8_t* shown, int h);

// Copies the 640 x 350 visible palette indices (for screenshots).
void CopyVisible(const VideoMemory& video, uint8_t* out);

}  // namespace viva::platform
