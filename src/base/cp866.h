// SPDX-License-Identifier: GPL-3.0-or-later
// CP866, the code page of the game's texts, and its conversion from and to UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/pstring.h"

namespace viva {

// The Unicode code point of a CP866 byte.
char32_t Cp866ToUnicode(uint8_t b);
// The CP866 byte of a code point, or -1 when CP866 has none.
int UnicodeToCp866(char32_t c);

// UTF-8 to CP866; characters CP866 lacks become '?'.
std::string Cp866FromUtf8(std::string_view utf8);
std::string Utf8FromCp866(std::string_view cp866);
// A CP866 text as a double-quoted UTF-8 text for the trace and the state dump: '"' and
// '\\' escaped, control bytes as \u00XX (as JSON writes them), so a line stays one line.
std::string QuotedUtf8(std::string_view cp866);
// A UTF-8 text as a message quotes it: its first limit bytes (not cutting a character),
// control bytes (C0 and C1, raw or encoded) and bytes that are no character shown as
// \xNN, "..." when cut.
std::string Excerpt(std::string_view utf8, size_t limit);
// A UTF-8 text broken into lines of at most width characters at spaces (a longer word
// keeps its line), for message boxes that do not wrap; its own line breaks stay.
std::string Wrapped(std::string_view utf8, size_t width);
// Decodes one UTF-8 code point at s[i], advancing i; bad bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i);

// A Russian literal as the game's string, converted once at compile time:
//   constexpr auto kPrompt = Cp("В ы б е р и т е");
namespace cp866_detail {
constexpr int ToByte(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0x410 && c <= 0x43F) return static_cast<int>(c - 0x410 + 0x80);
  if (c >= 0x440 && c <= 0x44F) return static_cast<int>(c - 0x440 + 0xE0);
  if (c == 0x401) return 0xF0;
  if (c == 0x451) return 0xF1;
  // Box drawing used by the game's table.
  switch (c) {
    case 0x2500: return 0xC4; case 0x2502: return 0xB3; case 0x250C: return 0xDA;
    case 0x2510: return 0xBF; case 0x2514: return 0xC0; case 0x2518: return 0xD9;
    case 0x251C: return 0xC3; case 0x2524: return 0xB4; case 0x252C: return 0xC2;
    case 0x2534: return 0xC1; case 0x253C: return 0xC5;
    default: return -1;
  }
}
}  // namespace cp866_detail

constexpr String255 Cp(std::string_view utf8) {
  String255 r;
  int n = 0;
  for (size_t i = 0; i < utf8.size() && n < 255;) {
    auto u = static_cast<unsigned char>(utf8[i]);
    char32_t c;
    if (u < 0x80) { c = u; i += 1; }
    else if ((u & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      c = ((u & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F); i += 2;
    } else if ((u & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      c = ((u & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
          (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
      i += 3;
    } else { c = '?'; i += 1; }
    int b = cp866_detail::ToByte(c);
    r.b[++n] = static_cast<uint8_t>(b < 0 ? '?' : b);
  }
  r.b[0] = static_cast<uint8_t>(n);
  return r;
}

}  // namespace viva
