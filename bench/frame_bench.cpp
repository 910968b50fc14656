// SPDX-License-Identifier: GPL-3.0-or-later
// The window's per-frame work without a window: 350 rows of palette indices to ARGB.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "backends/shared/frame.h"

namespace {

using namespace viva::platform;

// Measures turning palette indices into 32-bit pixels in plain memory, at the screen's own size
// and scaled to three larger or smaller outputs. The video memory, colour table and output buffer
// are made before the timed loop, so only the conversion counts. Each pass overwrites the same
// buffer.
void BM_ConvertVisible(benchmark::State& state) {
  auto video = std::make_unique<VideoMemory>();
  // 7 and 16 share no factor, so 16 pixels in a row take 16 different indices: 0, 7, 14, 5 and so
  // on.
  for (size_t i = 0; i < video->pixels.size(); ++i) video->pixels[i] = static_cast<uint8_t>(i * 7 % 16);
  video->origin = 360;
  ArgbTable table = MakeArgbTable();
  std::vector<uint32_t> out(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    ConvertVisible(*video, table, out.data(), kScreenWidth * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_ConvertVisible)->Unit(benchmark::kMicrosecond);

// The window's frame at its size, sharply scaled in the same pass.
void BM_ConvertScaled(benchmark::State& state) {
  auto video = std::make_unique<VideoMemory>();
  for (size_t i = 0; i < video->pixels.size(); ++i) video->pixels[i] = static_cast<uint8_t>(i * 7 % 16);
  video->origin = 360;
  ArgbTable table = MakeArgbTable();
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    ConvertScaled(*video, table, out.data(), w * 4, w, h);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Counted in output pixels, so the rates of the three sizes compare: 1280 by 960 is 1228800 a
  // pass.
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_ConvertScaled)->Args({640, 480})->Args({1280, 960})->Args({1920, 1440})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
