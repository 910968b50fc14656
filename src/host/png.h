// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files of palette pictures (snapshots, previews, golden frames).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace viva::platform {

// The shape of a pixel, as a PNG's pHYs chunk gives it: pixels per unit across and down.
struct PixelAspect {
  uint32_t across = 1, down = 1;
};
// The 640 x 350 screen shown at 4:3, as an EGA monitor showed it: 48 across for 35 down.
constexpr PixelAspect kEgaAspect{48, 35};

// Writes width x height palette indices (0-15) as an 8-bit palette PNG in the EGA colours;
// with an aspect, a viewer that reads pHYs shows the pixels in that shape.
bool WritePalettePng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const PixelAspect* aspect = nullptr);
// Writes RGB pixels (3 bytes each) as a PNG.
bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);
// Reads a PNG written by WritePalettePng back into palette indices; false on failure.
bool ReadPalettePng(const std::string& path, std::vector<uint8_t>& pixels, int& width,
                    int& height);

}  // namespace viva::platform
