// PNG files of palette pictures (snapshots, previews, golden frames).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace viva::platform {

// Writes width x height palette indices (0-15) as an 8-bit palette PNG in the EGA colours.
bool WritePalettePng(const std::string& path, const uint8_t* pixels, int width, int height);
// Writes RGB pixels (3 bytes each) as a PNG.
bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);
// Reads a PNG written by WritePalettePng back into palette indices; false on failure.
bool ReadPalettePng(const std::string& path, std::vector<uint8_t>& pixels, int& width,
                    int& height);

}  // namespace viva::platform
