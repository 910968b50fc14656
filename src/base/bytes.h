// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian numbers in the game's files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace viva {

// Reads and writes 16- and 32-bit numbers one byte at a time, low byte first, so neither the
// host's byte order nor the pointer's alignment matters; the 32-bit forms are two 16-bit halves,
// low half first.
inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(LoadLe16(p)) | static_cast<uint32_t>(LoadLe16(p + 2)) << 16;
}
inline void StoreLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  StoreLe16(p, v & 0xFFFF);
  StoreLe16(p + 2, v >> 16);
}
// The vector is not grown: at + 2 must not pass out.size().
inline void StoreLe16(std::vector<uint8_t>& out, size_t at, uint32_t v) { StoreLe16(out.data() + at, v); }
inline void StoreLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) { StoreLe32(out.data() + at, v); }

}  // namespace viva
