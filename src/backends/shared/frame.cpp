// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/frame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace viva::platform {

ArgbTable MakeArgbTable(const std::array<uint32_t, 16>& palette) {
  ArgbTable t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = 0xFF000000u | (palette[i & 15] & 0xFFFFFFu);
  return t;
}

int VisibleRow(const VideoMemory& video, int y) {
  int r = (video.origin + y) % kSurfaceRows;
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
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kScreenWidth; x += 2) {
      const uint32_t* p = pairs[(src[x] & 15) | ((src[x + 1] & 15) << 4)];
      std::memcpy(dst + x, p, 8);
    }
  }
}

namespace {

// Output pixel i of n over a source of m pixels: source pixels first and first + 1, the
// second weighing `weight` of 256.
struct Tap {
  int first, second;
  uint32_t weight;
};

std::vector<Tap> Taps(int m, int n) {
  std::vector<Tap> taps(static_cast<size_t>(n));
  const double width = static_cast<double>(m) / n;  // an output pixel in source pixels
  for (int i = 0; i < n; ++i) {
    double centre = (i + 0.5) * width;
    double edge = std::round(centre);  // the source boundary nearest the centre
    double share = std::clamp((centre - edge) / width + 0.5, 0.0, 1.0);
    int right = static_cast<int>(edge);
    Tap t{std::clamp(right - 1, 0, m - 1), std::clamp(right, 0, m - 1),
          static_cast<uint32_t>(std::lround(share * 256))};
    if (t.weight == 0) t.second = t.first;
    if (t.weight == 256) t.first = t.second;
    if (t.first == t.second) t.weight = 0;
    taps[static_cast<size_t>(i)] = t;
  }
  return taps;
}

// p and q mixed, q weighing w of 256; opaque.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {
  uint32_t v = 256 - w;
  uint32_t rb = ((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * w) >> 8;
  uint32_t g = ((p & 0x00FF00u) * v + (q & 0x00FF00u) * w) >> 8;
  return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Two rows mixed into a third (which is neither of them), q weighing w of 256.
void MixRows(uint32_t* __restrict out, const uint32_t* __restrict p, const uint32_t* __restrict q,
             int n, uint32_t w) {
  for (int x = 0; x < n; ++x) out[x] = Mix(p[x], q[x], w);
}

}  // namespace

RowSpan ScaledRows(int h, int first, int end) {
  if (h <= 0 || first >= end) return {0, 0};
  const std::vector<Tap> rows = Taps(kScreenHeight, h);
  RowSpan span{h, 0};
  for (int y = 0; y < h; ++y) {
    const Tap& t = rows[static_cast<size_t>(y)];
    if (t.second >= first && t.first < end) {
      span.first = std::min(span.first, y);
      span.end = y + 1;
    }
  }
  return span.first < span.end ? span : RowSpan{0, 0};
}

std::vector<RowSpan> ChangedBands(const uint8_t* now, const uint8_t* shown, int h) {
  std::vector<RowSpan> bands;
  auto same = [&](int y) {
    return std::memcmp(now + y * kScreenWidth, shown + y * kScreenWidth, kScreenWidth) == 0;
  };
  int y = 0;
  while (y < kScreenHeight) {
    if (same(y)) {
      ++y;
      continue;
    }
    int first = y, end = y + 1, equal = 0;
    for (y = end; y < kScreenHeight && equal < kBandGap; ++y) {
      if (same(y)) {
        ++equal;
      } else {
        equal = 0;
        end = y + 1;
      }
    }
    RowSpan span = ScaledRows(h, first, end);
    if (span.first >= span.end) continue;
    // Neighbouring screen rows can share an output row that mixes them.
    if (!bands.empty() && span.first <= bands.back().end) {
      bands.back().end = std::max(bands.back().end, span.end);
    } else {
      bands.push_back(span);
    }
  }
  return bands;
}

void ConvertScaled(const VideoMemory& video, const ArgbTable& table, uint32_t* out, int pitch,
                   int w, int h, int first, int end) {
  if (w <= 0 || h <= 0) return;
  first = std::clamp(first, 0, h);
  end = end < 0 ? h : std::clamp(end, first, h);
  const std::vector<Tap> cols = Taps(kScreenWidth, w);
  const std::vector<Tap> rows = Taps(kScreenHeight, h);
  // Source rows scaled across, two kept: output rows use source rows in rising order.
  std::vector<uint32_t> wide(2 * static_cast<size_t>(w));
  int held[2] = {-1, -1};
  auto across = [&](int r) -> const uint32_t* {
    uint32_t* line = wide.data() + (r & 1) * static_cast<size_t>(w);
    if (held[r & 1] == r) return line;
    held[r & 1] = r;
    const uint8_t* src = video.Row(VisibleRow(video, r));
    for (int x = 0; x < w; ++x) {
      const Tap& t = cols[static_cast<size_t>(x)];
      uint32_t p = table[src[t.first]];
      line[x] = t.weight ? Mix(p, table[src[t.second]], t.weight) : p;
    }
    return line;
  };
  auto* base = reinterpret_cast<uint8_t*>(out);
  for (int y = first; y < end; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y - first) * pitch);
    const Tap& t = rows[static_cast<size_t>(y)];
    const uint32_t* a = across(t.first);
    if (!t.weight) {
      std::memcpy(dst, a, static_cast<size_t>(w) * 4);
      continue;
    }
    MixRows(dst, a, across(t.second), w, t.weight);
  }
}

void CopyVisible(const VideoMemory& video, uint8_t* out) {
  for (int y = 0; y < kScreenHeight; ++y) {
    std::memcpy(out + y * kScreenWidth, video.Row(VisibleRow(video, y)), kScreenWidth);
  }
}

double FirstWindowScale(int usableW, int usableH, double shapeW, double shapeH) {
  constexpr int kTitleBar = 40;  // what window managers add above, with a margin
  const double fit = std::min(usableW / shapeW, (usableH - kTitleBar) / shapeH);
  return std::max(1.0, std::floor(fit * 4) / 4);
}

}  // namespace viva::platform
