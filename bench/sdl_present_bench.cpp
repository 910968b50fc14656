// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting one frame in the window back end: the whole screen converted and scaled into
// the window (its surface, or a texture with VIVA_RENDERER=gl), then the window shown
// again. Runs on SDL's dummy video driver unless one is set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/sdl_machine.h"
#include "machine/video.h"

namespace {

using namespace viva::platform;

std::unique_ptr<SdlMachine> OpenMachine() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SdlOptions o;
  o.volume = 0;
  o.scale = 2;
  if (const char* r = std::getenv("VIVA_RENDERER"); r && std::string(r) == "gl") o.gl = true;
  auto m = std::make_unique<SdlMachine>(o);
  VideoMemory& v = Video();
  for (size_t i = 0; i < v.pixels.size(); ++i) v.pixels[i] = static_cast<uint8_t>(i * 7 % 16);
  v.graphics = true;
  v.Touch();
  return m;
}

void BM_SdlUploadFrame(benchmark::State& state) {
  auto m = OpenMachine();
  for (auto _ : state) m->UploadFrameNow();
}
BENCHMARK(BM_SdlUploadFrame)->Unit(benchmark::kMicrosecond);

void BM_SdlDrawFrame(benchmark::State& state) {
  auto m = OpenMachine();
  m->UploadFrameNow();
  for (auto _ : state) m->DrawFrameNow();
}
BENCHMARK(BM_SdlDrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
