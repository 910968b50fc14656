// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's heaviest commands: a whole page moved (the dissolve's pages, the word
// stack) and a picture put.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "driver/driver.h"
#include "machine/video.h"

namespace {

using namespace viva;

// Times single driver commands sent straight to driver::Entry. Each benchmark constructs Loaded
// before its timed loop, so building the resource, the reset and kDrvInit stay out of the figures.
// The loop then repeats one command on the global driver and video state the last pass left.
// Filling a fresh ParamBlock is part of each pass and so is timed.
struct Loaded {
  std::vector<uint8_t> bin;
  Loaded() {
    driver::Resource r;
    r.pointerWidth = r.pointerHeight = 1;
    r.pointer = {16};
    bin = driver::BuildResource(r);
    driver::Reset();
    Send(driver::kDrvInit, {1, 0});
  }
  void Send(uint16_t command, std::initializer_list<int> words, const uint8_t* image = nullptr,
            size_t bytes = 0) {
    driver::CommandBlock cmd{command, 0};
    driver::ParamBlock p;
    int i = 0;
    for (int w : words) p.w[i++] = static_cast<uint16_t>(w);
    p.image = image;
    p.imageBytes = bytes;
    driver::Entry(bin.data(), bin.size(), cmd, p);
  }
};

void BM_CopyRectFullPage(benchmark::State& state) {
  Loaded d;
  for (auto _ : state) {
    // Blocks of 350 rows starting at rows 0 and 360: the first ends at row 349, so the two share
    // no row.
    d.Send(driver::kDrvCopyRect, {0, 0, 0, 360, 640, 350, 0});
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_CopyRectFullPage)->Unit(benchmark::kMicrosecond);

// Overlapping by one row: the block is moved from the bottom up.
void BM_CopyRectOverlapDown(benchmark::State& state) {
  Loaded d;
  for (auto _ : state) {
    d.Send(driver::kDrvCopyRect, {0, 0, 0, 1, 640, 350, 0});
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_CopyRectOverlapDown)->Unit(benchmark::kMicrosecond);

void BM_PutImagePicture(benchmark::State& state) {
  Loaded d;
  // Two pixels to a byte: 305 * 290 = 88450 pixels fill 44225 bytes, and one more is added.
  std::vector<uint8_t> pic(305 * 290 / 2 + 1);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<uint8_t>(i * 37);
  d.Send(driver::kDrvMoveTo, {320, 350});
  for (auto _ : state) {
    d.Send(driver::kDrvPutImage, {305, 290, 0}, pic.data(), pic.size());
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_PutImagePicture)->Unit(benchmark::kMicrosecond);

void BM_PyramidTile(benchmark::State& state) {
  Loaded d;
  for (auto _ : state) {
    // The count is in points, not words: 5 points take 10 words of p.w, the last point repeating
    // the first to close the outline.
    driver::CommandBlock cmd{driver::kDrvFillPolygon, 5};
    driver::ParamBlock p;
    const int xy[] = {0, 0, 15, 7, 15, 23, 0, 30, 0, 0};
    for (int i = 0; i < 10; ++i) p.w[i] = static_cast<uint16_t>(xy[i] + 300);
    driver::Entry(d.bin.data(), d.bin.size(), cmd, p);
  }
}
BENCHMARK(BM_PyramidTile)->Unit(benchmark::kMicrosecond);

}  // namespace
