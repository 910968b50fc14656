// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 as zip and PNG use it (reflected polynomial 0xEDB88320), for the driver file's
// checksum; small enough that no build needs a compression library for it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace viva::platform {

// The CRC of n bytes; pass the previous result as crc to continue over more bytes.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0);

}  // namespace viva::platform
