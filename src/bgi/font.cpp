// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgi/font.h"

#include "base/bytes.h"

#include <cstring>
#include <utility>

namespace viva::bgi {
namespace {


// Converts a FontData to the bytes of a font file and back. EncodeFont writes the header, a table
// of 256 glyph entries and then the moves of all glyphs end to end, in code order. ParseFont
// checks that each part lies within the given size before reading it, and stops at the first fault
// with a reason in error. It fills a local FontData and moves it to out as the last step, so a
// failed parse leaves out as it was.
constexpr char kMagic[4] = {'V', 'C', 'H', 'R'};
constexpr uint32_t kMaxScale = 1000;

}  // namespace

std::vector<uint8_t> EncodeFont(const FontData& font) {
  // The moves are counted first so that the buffer gets its final size at once; 10 moves give 32 +
  // 256 * 8 + 10 * 3 = 2110 bytes. Its zero fill supplies the header fields not stored below.
  size_t moves = 0;
  for (const auto& g : font.glyphs) moves += g.moves.size();
  const size_t tableAt = kChrHeaderSize;
  const size_t strokesAt = tableAt + 256 * kChrGlyphEntrySize;
  std::vector<uint8_t> v(strokesAt + moves * kChrMoveSize, 0);

  std::memcpy(v.data(), kMagic, 4);
  StoreLe16(v, 4, kChrVersion);
  StoreLe16(v, 6, kChrHeaderSize);
  StoreLe16(v, 8, 256);
  StoreLe32(v, 12, static_cast<uint32_t>(moves * kChrMoveSize));
  StoreLe16(v, 16, font.xMul);
  StoreLe16(v, 18, font.xDiv);
  StoreLe16(v, 20, font.yMul);
  StoreLe16(v, 22, font.yDiv);
  v[24] = font.capTop;
  v[25] = font.baseline;
  v[26] = font.descender;
  v[27] = font.xHeightTop;

  size_t offset = 0;
  for (int c = 0; c < 256; ++c) {
    const GlyphData& g = font.glyphs[c];
    const size_t e = tableAt + c * kChrGlyphEntrySize;
    StoreLe16(v, e, g.advance);
    StoreLe16(v, e + 2, static_cast<uint32_t>(g.moves.size()));
    // Relative to the stroke area, not the file. A glyph without moves gets the offset where the
    // next one starts, which may be the very end of the area.
    StoreLe32(v, e + 4, static_cast<uint32_t>(offset));
    for (const StrokeMove& m : g.moves) {
      uint8_t* p = v.data() + strokesAt + offset;
      p[0] = m.op;
      // A negative coordinate is kept as its two's complement byte: -3 is written as 253 and cast
      // back to -3 by ParseFont.
      p[1] = static_cast<uint8_t>(m.x);
      p[2] = static_cast<uint8_t>(m.y);
      offset += kChrMoveSize;
    }
  }
  return v;
}

bool ParseFont(const uint8_t* data, size_t size, FontData& out, std::string& error) {
  // Has to come first: the magic and the fields up to byte 27 are read without further checks.
  if (size < kChrHeaderSize) {
    error = "file too short for a font header (" + std::to_string(size) + " bytes)";
    return false;
  }
  if (std::memcmp(data, kMagic, 4) != 0) {
    error = "not a font file (wrong magic)";
    return false;
  }
  const uint32_t version = LoadLe16(data + 4);
  if (version != kChrVersion) {
    error = "unknown font file version " + std::to_string(version);
    return false;
  }
  const uint32_t headerSize = LoadLe16(data + 6);
  // A longer header is accepted, and the glyph table is then looked for after it.
  if (headerSize < kChrHeaderSize || headerSize > size) {
    error = "bad header size " + std::to_string(headerSize);
    return false;
  }
  const uint32_t count = LoadLe16(data + 8);
  if (count != 256) {
    error = "glyph count " + std::to_string(count) + ", expected 256";
    return false;
  }
  const uint64_t strokeBytes = LoadLe32(data + 12);
  // Worked out in 64 bits, so adding a stroke size near 4 GiB below cannot wrap round and pass the
  // check.
  const uint64_t strokesAt = uint64_t{headerSize} + 256 * kChrGlyphEntrySize;
  if (strokesAt > size) {
    error = "glyph table runs past the end of the file";
    return false;
  }
  if (strokesAt + strokeBytes > size) {
    error = "stroke area runs past the end of the file";
    return false;
  }
  FontData f;
  f.xMul = static_cast<uint16_t>(LoadLe16(data + 16));
  f.xDiv = static_cast<uint16_t>(LoadLe16(data + 18));
  f.yMul = static_cast<uint16_t>(LoadLe16(data + 20));
  f.yDiv = static_cast<uint16_t>(LoadLe16(data + 22));
  // The lower bound also keeps zero out of xDiv and yDiv, which the text layer divides by.
  for (uint32_t s : {f.xMul, f.xDiv, f.yMul, f.yDiv}) {
    if (s < 1 || s > kMaxScale) {
      error = "bad design size";
      return false;
    }
  }
  f.capTop = data[24];
  f.baseline = data[25];
  f.descender = data[26];
  f.xHeightTop = data[27];

  const uint8_t* table = data + headerSize;
  const uint8_t* strokes = data + strokesAt;
  for (int c = 0; c < 256; ++c) {
    const uint8_t* e = table + c * kChrGlyphEntrySize;
    GlyphData& g = f.glyphs[c];
    g.advance = static_cast<uint16_t>(LoadLe16(e));
    const uint64_t moves = LoadLe16(e + 2);
    const uint64_t offset = LoadLe32(e + 4);
    // The first test keeps the subtraction from wrapping. With 30 stroke bytes and offset 24, 6
    // are left: two moves fit, three need 9 and are refused.
    if (offset > strokeBytes || moves * kChrMoveSize > strokeBytes - offset) {
      error = "strokes of glyph " + std::to_string(c) + " run past the stroke area";
      return false;
    }
    g.moves.resize(moves);
    for (uint64_t i = 0; i < moves; ++i) {
      const uint8_t* p = strokes + offset + i * kChrMoveSize;
      if (p[0] != kPenUp && p[0] != kPenDown) {
        error = "bad pen code in glyph " + std::to_string(c);
        return false;
      }
      g.moves[i] = StrokeMove{p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2])};
    }
  }
  out = std::move(f);
  return true;
}

}  // namespace viva::bgi
