// SPDX-License-Identifier: GPL-3.0-or-later
// The driver file's checksum: the standard CRC-32, in one piece or continued.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "base/crc32.h"

namespace viva::platform {
namespace {

TEST(Crc32, KnownValuesAndZlibAgree) {
  const auto* check = reinterpret_cast<const uint8_t*>("123456789");
  EXPECT_EQ(Crc32(check, 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  std::vector<uint8_t> data(5000);
  uint32_t x = 12345;
  for (auto& b : data) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  const uint32_t z = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(Crc32(data.data(), data.size()), z);
  // Continued over two pieces, as over one.
  EXPECT_EQ(Crc32(data.data() + 1234, data.size() - 1234, Crc32(data.data(), 1234)), z);
}

}  // namespace
}  // namespace viva::platform
