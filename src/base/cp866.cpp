// SPDX-License-Identifier: GPL-3.0-or-later
// CP866 and its conversion from and to UTF-8.
#include "base/cp866.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

namespace viva {

namespace {
// Code points of the bytes 0x80 to 0xFF: Cyrillic, box drawing, shades and blocks,
// the remaining Cyrillic, and the signs at the end.
constexpr std::array<char32_t, 128> kHigh = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Built from kHigh on the first call, so the two directions cannot disagree. The map is never
// deleted, which keeps the reference valid even while other static objects are being destroyed.
const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const auto* table = [] {
    auto* m = new std::unordered_map<char32_t, uint8_t>;
    for (int i = 0; i < 128; ++i) m->emplace(kHigh[i], static_cast<uint8_t>(0x80 + i));
    return m;
  }();
  return *table;
}

// Expects a valid code point. U+0416 takes the two-byte branch: 0x416 >> 6 is 0x10, giving 0xD0,
// and the low six bits 0x16 give 0x96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

char32_t Cp866ToUnicode(uint8_t b) { return b < 0x80 ? b : kHigh[b - 0x80]; }

int UnicodeToCp866(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  const auto& table = ReverseTable();
  auto it = table.find(c);
  return it == table.end() ? -1 : it->second;
}

// Needs i < s.size(). Each path moves i on by at least one, so a loop over a text ends whatever
// its bytes are.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char u = byte(i);
  int extra;
  char32_t c;
  if (u < 0x80) { ++i; return u; }
  if ((u & 0xE0) == 0xC0) { extra = 1; c = u & 0x1F; }
  else if ((u & 0xF0) == 0xE0) { extra = 2; c = u & 0x0F; }
  else if ((u & 0xF8) == 0xF0) { extra = 3; c = u & 0x07; }
  else { ++i; return 0xFFFD; }
  // i + extra is the index of the character's last byte. When the text ends before it, only the
  // lead byte is consumed.
  if (i + extra >= s.size()) { ++i; return 0xFFFD; }
  for (int k = 1; k <= extra; ++k) {
    // Skipping one byte, not the whole sequence, keeps a good character that follows a broken
    // lead: C3 41 gives U+FFFD, then 'A'.
    if ((byte(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last plane are not characters.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is refused instead of passing as a
  // NUL.
  if (c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return c;
}

std::string Cp866FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int b = UnicodeToCp866(NextCodePoint(utf8, i));
    // A malformed sequence can give several '?', one for each byte the decoder skips.
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

std::string Utf8FromCp866(std::string_view cp866) {
  std::string out;
  // Two bytes fit a Cyrillic letter; box drawing takes three, and the string then grows by itself.
  out.reserve(cp866.size() * 2);
  for (char ch : cp866) AppendUtf8(out, Cp866ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string QuotedUtf8(std::string_view cp866) {
  const std::string utf8 = Utf8FromCp866(cp866);
  std::string out = "\"";
  // Going byte by byte is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
  // above, so none can match a quote, backslash or control.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Excerpt(std::string_view utf8, size_t limit) {
  // The cut moves back while the first byte left out is a continuation byte. With D0 96 and limit
  // 1, n drops from 1 to 0 and the result is just "...".
  size_t n = std::min(utf8.size(), limit);
  while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  std::string out;
  auto shown = [&out](std::string_view bytes) {
    for (unsigned char c : bytes) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  };
  const std::string_view head = utf8.substr(0, n);
  for (size_t i = 0; i < n;) {
    const size_t at = i;
    const char32_t c = NextCodePoint(head, i);
    // The source bytes are needed because c alone cannot tell a U+FFFD really present in the text
    // from the one the decoder returns for a bad byte.
    const std::string_view bytes = head.substr(at, i - at);
    // C0 and C1 controls, and bytes that are no character (a lone 0x9B is the 8-bit CSI
    // to some terminals), are shown, never sent.
    const bool invalid = c == 0xFFFD && bytes != "\xEF\xBF\xBD";
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || invalid) {
      shown(bytes);
    } else {
      out += bytes;
    }
  }
  if (n < utf8.size()) out += "...";
  return out;
}

// Fills lines greedily, counting code points rather than bytes. With width 5, "aa bb cc" gives "aa
// bb" (2 + 1 + 2 = 5) and then "cc", as 5 + 1 + 2 is over.
std::string Wrapped(std::string_view utf8, size_t width) {
  std::string out, line, word;
  size_t lineChars = 0, wordChars = 0;
  auto endWord = [&] {
    // An empty word adds nothing, so runs of spaces shrink to one and spaces at a line's start or
    // end vanish.
    if (wordChars == 0) return;
    // The test for a non-empty line stops an overlong word from leaving a blank line before it.
    if (lineChars > 0 && lineChars + 1 + wordChars > width) {
      out += line + "\n";
      line.clear();
      lineChars = 0;
    }
    if (lineChars > 0) {
      line += ' ';
      ++lineChars;
    }
    line += word;
    lineChars += wordChars;
    word.clear();
    wordChars = 0;
  };
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    const char32_t c = NextCodePoint(utf8, i);
    if (c == ' ') {
      endWord();
    } else if (c == '\n') {
      endWord();
      out += line + "\n";
      line.clear();
      lineChars = 0;
    } else {
      word.append(utf8.substr(at, i - at));
      ++wordChars;
    }
  }
  // The last word has no space or line break after it to flush it.
  endWord();
  return out + line;
}

}  // namespace viva
