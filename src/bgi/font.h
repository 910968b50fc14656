// SPDX-License-Identifier: GPL-3.0-or-later
// The stroked-font file (*.chr): our own format, written by viva-mkfont and read by the
// text layer. All numbers little-endian.
//
//   offset size  field
//   0      4     magic "VCHR"
//   4      2     version, 1
//   6      2     header size in bytes, 32
//   8      2     glyph count, 256 (one per CP866 code)
//   10     2     0
//   12     4     size of the stroke area in bytes
//   16     2 x 4 design size: a font unit is xMul/xDiv pixels across and yMul/yDiv pixels
//                down at character size 4 (each 1..1000)
//   24     1     capital top    } font units below the line of the text position
//   25     1     baseline       } (the text's top), for layout and the contact sheet
//   26     1     descender      }
//   27     1     x-height top   }
//   28     4     0
//   32     8 x glyph count: the glyph table, per code
//                  2 advance in font units
//                  2 move count
//                  4 offset of the first move in the stroke area, in bytes
//   ...          the stroke area: 3 bytes a move
//                  1 op: 0 pen up (move to), 1 pen down (draw a line to)
//                  1 x: signed, font units right of the pen position
//                  1 y: signed, font units below the text's top line
//
// A code without a glyph has no moves and the advance of the space. A glyph's first
// move lifts the pen; a dot is a draw to the point it starts from.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace viva::bgi {

struct StrokeMove {
  uint8_t op = 0;  // kPenUp or kPenDown
  int8_t x = 0;
  int8_t y = 0;
};
constexpr uint8_t kPenUp = 0;
constexpr uint8_t kPenDown = 1;

struct GlyphData {
  uint16_t advance = 0;
  std::vector<StrokeMove> moves;
};

struct FontData {
  uint16_t xMul = 1, xDiv = 1, yMul = 1, yDiv = 1;
  uint8_t capTop = 0, baseline = 0, descender = 0, xHeightTop = 0;
  std::array<GlyphData, 256> glyphs;
};

constexpr size_t kChrHeaderSize = 32;
constexpr size_t kChrGlyphEntrySize = 8;
constexpr size_t kChrMoveSize = 3;
constexpr uint16_t kChrVersion = 1;

std::vector<uint8_t> EncodeFont(const FontData& font);
// False and a reason when the bytes are not a whole, sound font file.
bool ParseFont(const uint8_t* data, size_t size, FontData& out, std::string& error);

}  // namespace viva::bgi
