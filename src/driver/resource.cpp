// SPDX-License-Identifier: GPL-3.0-or-later
// The driver file egac16.bin, our own format. All numbers little-endian.
//
//   offset  size  field
//        0     8  magic "VIVAEGA" followed by 0x1A
//        8     2  format version, 1
//       10     2  header size, 32
//       12     2  glyph count, 256 (CP866 order)
//       14     2  glyph height, 14 (glyphs are 8 pixels wide)
//       16     2  pointer width W, 1..32
//       18     2  pointer height H, 1..32
//       20     2  pointer hot spot x, 0..W-1
//       22     2  pointer hot spot y, 0..H-1
//       24     4  payload size P = 256 x 14 + W x H
//       28     4  CRC-32 of the payload
//       32  3584  font: glyph c, row r (top first) at 32 + 14c + r; bit 7 leftmost
//     3616   W*H  pointer, row by row: 0 transparent, else EGA colour + 1 (1..16)
//    32+P     ..  zero bytes up to a multiple of 128
//
// The program loads the file in whole 128-byte records, so the padding keeps the last
// record whole; whatever follows the payload is ignored.
#include <cstring>

#include "driver/driver.h"
#include "base/bytes.h"
#include "base/crc32.h"

namespace viva::driver {
namespace {

constexpr uint8_t kMagic[8] = {'V', 'I', 'V', 'A', 'E', 'G', 'A', 0x1A};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 32;
constexpr size_t kFontBytes = 256 * 14;
constexpr int kMaxPointer = 32;
constexpr size_t kRecord = 128;


uint32_t Crc(const uint8_t* p, size_t n) { return platform::Crc32(p, n); }

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

}  // namespace

bool ParseResource(const uint8_t* image, size_t size, Resource& out, std::string& error) {
  if (image == nullptr || size < kHeaderSize) return Fail(error, "file too short");
  if (std::memcmp(image, kMagic, sizeof kMagic) != 0) return Fail(error, "not a driver file");
  if (LoadLe16(image + 8) != kVersion) return Fail(error, "unknown format version");
  if (LoadLe16(image + 10) != kHeaderSize || LoadLe16(image + 12) != 256 || LoadLe16(image + 14) != 14)
    return Fail(error, "unexpected font layout");
  int w = LoadLe16(image + 16), h = LoadLe16(image + 18);
  int hx = LoadLe16(image + 20), hy = LoadLe16(image + 22);
  if (w < 1 || w > kMaxPointer || h < 1 || h > kMaxPointer || hx >= w || hy >= h)
    return Fail(error, "bad pointer size");
  size_t payload = kFontBytes + static_cast<size_t>(w) * static_cast<size_t>(h);
  if (LoadLe32(image + 24) != payload) return Fail(error, "bad payload size");
  if (size - kHeaderSize < payload) return Fail(error, "file too short");
  const uint8_t* data = image + kHeaderSize;
  if (Crc(data, payload) != LoadLe32(image + 28)) return Fail(error, "checksum mismatch");
  const uint8_t* ptr = data + kFontBytes;
  for (size_t i = 0; i < static_cast<size_t>(w * h); ++i)
    if (ptr[i] > 16) return Fail(error, "bad pointer colour");

  std::memcpy(out.font, data, kFontBytes);
  out.pointerWidth = w;
  out.pointerHeight = h;
  out.hotX = hx;
  out.hotY = hy;
  out.pointer.assign(ptr, ptr + w * h);
  error.clear();
  return true;
}

std::vector<uint8_t> BuildResource(const Resource& res) {
  auto dim = [](int d) { return d < 0 || d > kMaxPointer ? size_t{0} : static_cast<size_t>(d); };
  size_t pixels = dim(res.pointerWidth) * dim(res.pointerHeight);
  size_t payload = kFontBytes + pixels;
  size_t total = (kHeaderSize + payload + kRecord - 1) / kRecord * kRecord;
  std::vector<uint8_t> out(total, 0);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  StoreLe16(out, 8, kVersion);
  StoreLe16(out, 10, kHeaderSize);
  StoreLe16(out, 12, 256);
  StoreLe16(out, 14, 14);
  StoreLe16(out, 16, static_cast<uint32_t>(res.pointerWidth));
  StoreLe16(out, 18, static_cast<uint32_t>(res.pointerHeight));
  StoreLe16(out, 20, static_cast<uint32_t>(res.hotX));
  StoreLe16(out, 22, static_cast<uint32_t>(res.hotY));
  StoreLe32(out, 24, static_cast<uint32_t>(payload));
  std::memcpy(out.data() + kHeaderSize, res.font, kFontBytes);
  for (size_t i = 0; i < pixels && i < res.pointer.size(); ++i)
    out[kHeaderSize + kFontBytes + i] = res.pointer[i];
  StoreLe32(out, 28, Crc(out.data() + kHeaderSize, payload));
  return out;
}

}  // namespace viva::driver
