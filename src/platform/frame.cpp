/*
 * Turns the 350 visible rows of the surface into 32-bit pixels, or copies them as palette indexes.
 * Both ways find each row through VisibleRow, so a view that runs past row 818 goes on at row 0.
 */
#include "platform/frame.h"

#include <cstddef>
#include <cstring>

namespace viva::platform {

ArgbTable MakeArgbTable(const std::array<uint32_t, 16>& palette) {
  ArgbTable t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = 0xFF000000u | (palette[i & 15] & 0xFFFFFFu);
  return t;
}

int VisibleRow(const VideoMemory& video, int y) {
  int r = (video.origin + y) % kSurfaceRows;
  // % keeps the sign of the dividend: origin -1 with y 0 gives -1, hence row 818.
  return r < 0 ? r + kSurfaceRows : r;
}

void ConvertVisible(const VideoMemory& video, const ArgbTable& table, uint32_t* out,
                    int pitch) {
  // Two pixels a lookup: a table of the 256 pairs of colours, 2 KB, stays in cache.
  uint32_t pairs[256][2];
  for (int i = 0; i < 256; ++i) {
    pairs[i][0] = table[i & 15];
    pairs[i][1] = table[i >> 4];
  }
  auto* base = reinterpret_cast<uint8_t*>(out);
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* src = video.Row(VisibleRow(video, y));
    // pitch counts bytes, not pixels.
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kScreenWidth; x += 2) {
      // The left pixel is the low half: colours 1 and 2 give index 33.
      const uint32_t* p = pairs[(src[x] & 15) | ((src[x + 1] & 15) << 4)];
      std::memcpy(dst + x, p, 8);
    }
  }
}

void CopyVisible(const VideoMemory& video, uint8_t* out) {
  for (int y = 0; y < kScreenHeight; ++y) {
    std::memcpy(out + y * kScreenWidth, video.Row(VisibleRow(video, y)), kScreenWidth);
  }
}

}  // namespace viva::platform
