// SPDX-License-Identifier: GPL-3.0-or-later
// The display adapter's memory: 640 pixels across, 819 rows (what EGA memory holds at
// 4 bits a pixel), one palette index a byte. The display driver draws here; the back
// ends show the 350 rows from Origin.
#pragma once
#include <array>
#include <cstdint>

namespace viva::platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kSurfaceRows = 819;

struct VideoMemory {
  std::array<uint8_t, kScreenWidth * kSurfaceRows> pixels{};
  int origin = 0;          // surface row at the top of the screen
  uint64_t version = 0;    // bumped by every change of pixels or origin
  bool graphics = false;   // false until the driver starts, and again after text mode 3

  uint8_t* Row(int y) { return pixels.data() + y * kScreenWidth; }
  const uint8_t* Row(int y) const { return pixels.data() + y * kScreenWidth; }
  void Touch() { ++version; }
  void Clear() { pixels.fill(0); origin = 0; Touch(); }
};

VideoMemory& Video();

// The 16 EGA colours as 0xRRGGBB.
constexpr std::array<uint32_t, 16> kEgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace viva::platform
