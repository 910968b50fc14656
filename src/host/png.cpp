// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files written and read with zlib: palette pictures in the EGA colours, RGB
// screenshots.
#include "host/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "machine/files.h"
#include "machine/video.h"

namespace viva::platform {

namespace {

// Builds a whole PNG in memory before writing it, and decodes one back into EGA indices. Both
// public writers go through WritePng, which compresses the rows with zlib and wraps header,
// palette, pixel shape and data in chunks. The reader walks the chunks, checks their CRCs and
// collects the compressed data, then inflates it, undoes the row filters and maps the colours row
// by row. It accepts more than the writers produce, such as filtered rows, but refuses interlaced
// pictures.
constexpr uint8_t kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

// PNG numbers have the highest byte first: 258 is stored as 0, 0, 1, 2.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

uint32_t GetU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The length counts the data alone, while the CRC covers the type and the data; start marks where
// the type begins.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

// The rows hold rowBytes bytes each with no gap and no filter byte. The result is false for an
// empty size, a failed compression or a failed write.
bool WritePng(const std::string& path, int width, int height, uint8_t colorType,
              const std::vector<uint8_t>& palette, const uint8_t* rows, size_t rowBytes,
              const PixelAspect* aspect = nullptr) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw;
  // Each row grows by its filter byte: a 640 x 350 palette picture takes 641 * 350 = 224350 bytes.
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rows + y * rowBytes, rows + (y + 1) * rowBytes);
  }
  // zlen goes in as the room available and comes back as the bytes used, hence the resize after
  // compressing.
  uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  z.resize(zlen);

  std::vector<uint8_t> png(kSignature, kSignature + 8);
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(width));
  PutU32(ihdr, static_cast<uint32_t>(height));
  // Eight bits per sample and the colour type, then zeros for compression method, filter method
  // and no interlace.
  ihdr.insert(ihdr.end(), {8, colorType, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  if (!palette.empty()) PutChunk(png, "PLTE", palette);
  if (aspect) {
    std::vector<uint8_t> phys;
    PutU32(phys, aspect->across);
    PutU32(phys, aspect->down);
    phys.push_back(0);  // the unit is unknown: the chunk gives the shape only
    PutChunk(png, "pHYs", phys);
  }
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});

  std::string why;  // a pipe or a device is refused: its open could wait without end
  std::FILE* f = CreatePlainFile(path, why);
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first in the test so that the file is closed even after a short write; it can
  // also report an error that only shows when buffered bytes are flushed.
  return std::fclose(f) == 0 && ok;
}

// Picks whichever of left, above and upper left is nearest to a + b - c. For 10, 20 and 12 the
// target is 18, the distances are 8, 2 and 6, and the result is 20. Ties must go to a, then b, or
// the decoded bytes differ from those encoded.
int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// The EGA index of a colour: the exact one, else the nearest.
uint8_t NearestEga(uint32_t rgb) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    uint32_t e = kEgaPalette[i];
    long dr = static_cast<long>((rgb >> 16) & 255) - static_cast<long>((e >> 16) & 255);
    long dg = static_cast<long>((rgb >> 8) & 255) - static_cast<long>((e >> 8) & 255);
    long db = static_cast<long>(rgb & 255) - static_cast<long>(e & 255);
    long d = dr * dr + dg * dg + db * db;
    // The negative start lets the first entry in; the strict comparison gives a tie to the lower
    // index.
    if (bestDist < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

bool WritePalettePng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const PixelAspect* aspect) {
  std::vector<uint8_t> palette;
  for (uint32_t c : kEgaPalette) {
    palette.push_back(static_cast<uint8_t>(c >> 16));
    palette.push_back(static_cast<uint8_t>(c >> 8));
    palette.push_back(static_cast<uint8_t>(c));
  }
  // A size of zero or less gives an empty copy here, which WritePng then refuses. Masking works on
  // this copy, so the caller's pixels stay unchanged.
  std::vector<uint8_t> masked(pixels, pixels + static_cast<size_t>(width > 0 ? width : 0) *
                                                   static_cast<size_t>(height > 0 ? height : 0));
  for (auto& p : masked) p &= 15;
  return WritePng(path, width, height, 3, palette, masked.data(), static_cast<size_t>(width),
                  aspect);
}

bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height) {
  return WritePng(path, width, height, 2, {}, rgb, static_cast<size_t>(width) * 3);
}

// Reads palette PNGs (any bit depth) and 8-bit RGB/RGBA ones, mapping colours to EGA
// indices. Every length and size is checked before it is used: the file may be damaged.
bool ReadPalettePng(const std::string& path, std::vector<uint8_t>& pixels, int& width,
                    int& height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;

  uint32_t w = 0, h = 0;
  uint8_t depth = 0, colorType = 0, interlace = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> z;
  bool haveHeader = false, ended = false;
  // A chunk takes at least 12 bytes: length, type and CRC of 4 each. Chunk types not handled below
  // are checked and passed over.
  for (size_t pos = 8; pos + 12 <= file.size() && !ended;) {
    uint32_t len = GetU32(&file[pos]);
    // The loop condition keeps this subtraction from going below zero, and comparing this way
    // avoids a sum that a huge len could overflow. In a 40-byte file the chunk at 8 may hold at
    // most 20 bytes.
    if (len > file.size() - pos - 12) return false;
    const uint8_t* type = &file[pos + 4];
    const uint8_t* data = &file[pos + 8];
    uLong crc = crc32(0L, type, len + 4);
    if (crc != GetU32(data + len)) return false;
    if (!std::memcmp(type, "IHDR", 4)) {
      if (len != 13) return false;
      w = GetU32(data);
      h = GetU32(data + 4);
      depth = data[8];
      colorType = data[9];
      interlace = data[12];
      haveHeader = true;
    } else if (!std::memcmp(type, "PLTE", 4)) {
      // Three bytes per entry and at most 256 entries.
      if (len % 3 || len > 768) return false;
      palette.clear();
      for (uint32_t i = 0; i < len; i += 3)
        palette.push_back((static_cast<uint32_t>(data[i]) << 16) | (data[i + 1] << 8) | data[i + 2]);
    } else if (!std::memcmp(type, "IDAT", 4)) {
      // The compressed stream may be split over several chunks, so the parts are joined before
      // inflating.
      z.insert(z.end(), data, data + len);
    } else if (!std::memcmp(type, "IEND", 4)) {
      ended = true;
    }
    pos += 12 + static_cast<size_t>(len);
  }
  if (!haveHeader || w == 0 || h == 0 || w > 16384 || h > 16384 || interlace != 0) return false;
  // The side limits alone would let through 16384 x 16384, about 268 million pixels; this caps the
  // area at 16777216, such as 4096 x 4096, before memory is taken for it.
  if (static_cast<uint64_t>(w) * h > (16u << 20)) return false;

  int channels;
  if (colorType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) channels = 1;
  else if (colorType == 2 && depth == 8) channels = 3;
  else if (colorType == 6 && depth == 8) channels = 4;
  else return false;
  if (colorType == 3 && palette.empty()) return false;

  // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  size_t rowBytes = (static_cast<size_t>(w) * channels * depth + 7) / 8;
  // The distance in bytes to the left neighbour for the filters; pixels smaller than a byte use 1.
  size_t bpp = std::max<size_t>(1, static_cast<size_t>(channels) * depth / 8);
  std::vector<uint8_t> raw((rowBytes + 1) * h);
  uLongf rawLen = static_cast<uLongf>(raw.size());
  // The inflated size must match the header exactly, since the row loop below indexes raw by it.
  if (uncompress(raw.data(), &rawLen, z.data(), static_cast<uLong>(z.size())) != Z_OK ||
      rawLen != raw.size())
    return false;

  // Palette entries are mapped once; RGB pictures come in runs of one colour.
  std::vector<uint8_t> paletteIndex;
  for (uint32_t c : palette) paletteIndex.push_back(NearestEga(c));
  // The remembered pair starts out valid: palette entry 0 maps to index 0.
  uint32_t lastRgb = kEgaPalette[0];
  uint8_t lastIndex = 0;

  // The row above the first one counts as all zeros.
  std::vector<uint8_t> prev(rowBytes, 0), cur(rowBytes);
  pixels.assign(static_cast<size_t>(w) * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = &raw[y * (rowBytes + 1)];
    uint8_t filter = src[0];
    for (size_t i = 0; i < rowBytes; ++i) {
      // Left, above and upper left are bytes already restored, not the filtered ones from the
      // file.
      int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      int x = src[1 + i];
      switch (filter) {
        case 0: break;
        case 1: x += a; break;
        case 2: x += b; break;
        case 3: x += (a + b) / 2; break;
        case 4: x += Paeth(a, b, c); break;
        default: return false;
      }
      // Sums wrap at 256, as the filters require: 200 + 100 gives 44.
      cur[i] = static_cast<uint8_t>(x);
    }
    uint8_t* outRow = &pixels[static_cast<size_t>(y) * w];
    for (uint32_t x = 0; x < w; ++x) {
      if (channels == 1) {
        size_t bit = static_cast<size_t>(x) * depth;
        // Packed pixels start at the high bits: at depth 4, pixel 0 is shifted by 4 and pixel 1 by
        // 0.
        unsigned idx = (cur[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        // A damaged file may name an entry its palette lacks.
        if (idx >= paletteIndex.size()) return false;
        outRow[x] = paletteIndex[idx];
      } else {
        // Only three bytes are used, so the alpha of an RGBA pixel is ignored.
        const uint8_t* p = &cur[static_cast<size_t>(x) * channels];
        uint32_t rgb = (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
        if (rgb != lastRgb) {
          lastRgb = rgb;
          lastIndex = NearestEga(rgb);
        }
        outRow[x] = lastIndex;
      }
    }
    std::swap(prev, cur);
  }
  // Set only on success, whereas pixels may already have been changed when a late row fails.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace viva::platform
