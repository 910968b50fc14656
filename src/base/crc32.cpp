// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/crc32.h"

#include <array>

namespace viva::platform {

namespace {

// Computes CRC-32 a byte at a time from a table of 256 single-byte remainders built at compile
// time.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc) {
  // This undoes the inversion at the end of the previous call, so results chain; with n 0 crc
  // comes back unchanged.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace viva::platform
