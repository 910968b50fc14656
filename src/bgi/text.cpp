// SPDX-License-Identifier: GPL-3.0-or-later
// Stroked text on the driver's surface. Each glyph's strokes are drawn as 1-pixel lines
// by the driver's own line rule, clipped to the page on view (rows 0 to 349).
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bgi/bgi.h"
#include "bgi/font.h"
#include "driver/driver.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "machine/platform.h"

namespace viva::bgi {
namespace {

constexpr int kMaxFonts = 20;
constexpr int kClipTop = 0;
constexpr int kClipBottom = 349;
constexpr int kGrError = -11;
// The default font 0 is not stroked: it draws nothing and advances 8 pixels a character
// at size 1 (32 units of 1/4 pixel).
constexpr int kDefaultFontAdvance = 32;

struct FontSlot {
  std::string name;  // lower case, without ".chr"
  std::optional<FontData> data;
};

// A scale as a fraction of the design size.
struct Scale {
  int64_t xNum = 1, xDen = 1, yNum = 1, yDen = 1;
};

struct State {
  std::vector<FontSlot> fonts;  // index = font number; 0 is the default font
  int font = 0;
  int direction = kHorizontal;
  int charSize = 1;
  Scale scale{1, 4, 1, 4};
  Scale userScale{1, 1, 1, 1};
  int colour = 15;
  int x = 0, y = 0;
};

State NewState() {
  State s;
  s.fonts.resize(5);
  s.fonts[1].name = "trip";
  s.fonts[2].name = "litt";
  s.fonts[3].name = "sans";
  s.fonts[4].name = "goth";
  return s;
}

State& S() {
  static State state = NewState();
  return state;
}

// Bumped whenever a font is read, added or dropped, so that nothing worked out for one
// font is taken for another that comes to lie at the same address.
uint64_t g_fontsVersion = 0;

void Trace(const std::string& line) {
  if (platform::Tracing()) platform::TraceLine(line);
}

// Rounds a / b to the nearest integer, halves away from minus infinity (b > 0).
int64_t RoundDiv(int64_t a, int64_t b) {
  int64_t n = 2 * a + b, d = 2 * b;
  int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

const FontData* CurrentFont() {
  State& s = S();
  if (s.font <= 0 || s.font >= static_cast<int>(s.fonts.size())) return nullptr;
  FontSlot& slot = s.fonts[s.font];
  if (!slot.data) {
    const std::string dosName = slot.name + ".chr";
    if (!platform::ResolveName(dosName)) {
      platform::RuntimeError(platform::kFileNotFound, "load font", dosName, "file not found");
    }
    std::vector<uint8_t> bytes = platform::ReadWholeFile(dosName);
    FontData f;
    std::string error;
    if (!ParseFont(bytes.data(), bytes.size(), f, error)) {
      platform::RuntimeError(platform::kInvalidFormat, "load font", dosName,
                             "damaged font file: " + error);
    }
    slot.data = std::move(f);
    ++g_fontsVersion;
  }
  return &*slot.data;
}

// Pixels across and down for font units in the current style.
int64_t PixelsX(const FontData& f, int64_t units) {
  const Scale& sc = S().scale;
  return RoundDiv(units * f.xMul * sc.xNum, int64_t{f.xDiv} * sc.xDen);
}
int64_t PixelsY(const FontData& f, int64_t units) {
  const Scale& sc = S().scale;
  return RoundDiv(units * f.yMul * sc.yNum, int64_t{f.yDiv} * sc.yDen);
}

int64_t Width(std::string_view text) {
  const FontData* f = CurrentFont();
  if (!f) {
    const Scale& sc = S().scale;
    return RoundDiv(static_cast<int64_t>(text.size()) * kDefaultFontAdvance * sc.xNum, sc.xDen);
  }
  int64_t units = 0;
  for (char ch : text) units += f->glyphs[static_cast<uint8_t>(ch)].advance;
  return PixelsX(*f, units);
}

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}

// Lines reaching far off the screen (absurd sizes or positions) are cut to a box well
// outside it first, which keeps the driver's numbers small; every line the game draws
// lies inside the box and goes to the driver exactly as it is.
bool CutToBox(double& x1, double& y1, double& x2, double& y2) {
  constexpr double kFar = 8192;
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + kFar, kFar - x1, y1 + kFar, kFar - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  return true;
}

void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  constexpr int64_t kNear = 8192;
  auto inside = [](int64_t v) { return v >= -kNear && v <= kNear; };
  if (!(inside(x1) && inside(y1) && inside(x2) && inside(y2))) {
    double a = static_cast<double>(x1), b = static_cast<double>(y1);
    double c = static_cast<double>(x2), d = static_cast<double>(y2);
    if (!CutToBox(a, b, c, d)) return;
    x1 = std::llround(a);
    y1 = std::llround(b);
    x2 = std::llround(c);
    y2 = std::llround(d);
  }
  driver::DrawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                   static_cast<int>(y2), static_cast<uint8_t>(S().colour), kClipTop,
                   kClipBottom);
}

// The pixels of a move's coordinates (font units -128..127) in the current font and
// style, each worked out once: a line of text has thousands of moves but few values.
struct MoveScale {
  const FontData* font = nullptr;
  uint64_t version = 0;
  Scale scale;
  std::array<int64_t, 256> x{}, y{};
  std::bitset<256> hasX, hasY;

  void For(const FontData* f, const Scale& sc) {
    if (font == f && version == g_fontsVersion && scale.xNum == sc.xNum && scale.xDen == sc.xDen && scale.yNum == sc.yNum &&
        scale.yDen == sc.yDen)
      return;
    font = f;
    version = g_fontsVersion;
    scale = sc;
    hasX.reset();
    hasY.reset();
  }
  int64_t X(int8_t units) {
    const auto k = static_cast<uint8_t>(units);
    if (!hasX[k]) {
      x[k] = PixelsX(*font, units);
      hasX.set(k);
    }
    return x[k];
  }
  int64_t Y(int8_t units) {
    const auto k = static_cast<uint8_t>(units);
    if (!hasY[k]) {
      y[k] = PixelsY(*font, units);
      hasY.set(k);
    }
    return y[k];
  }
};

void Draw(int x, int y, std::string_view text) {
  const FontData* f = CurrentFont();
  if (!f) return;
  static MoveScale cache;
  cache.For(f, S().scale);
  const bool vertical = S().direction != kHorizontal;
  int64_t pen = 0;  // font units from the text's start
  for (char ch : text) {
    const GlyphData& g = f->glyphs[static_cast<uint8_t>(ch)];
    const int64_t start = PixelsX(*f, pen);
    int64_t px = 0, py = 0;
    for (const StrokeMove& m : g.moves) {
      const int64_t along = start + cache.X(m.x);
      const int64_t down = cache.Y(m.y);
      // Vertical text runs upward, the glyphs turned a quarter left.
      const int64_t nx = vertical ? x + down : x + along;
      const int64_t ny = vertical ? y - along : y + down;
      if (m.op == kPenDown) Line(px, py, nx, ny);
      px = nx;
      py = ny;
    }
    pen += g.advance;
  }
}

}  // namespace

int InitGraph(int graphDriver, int graphMode, std::string_view driverPath) {
  Trace("InitGraph " + std::to_string(graphDriver) + " " + std::to_string(graphMode) + " \"" +
        std::string(driverPath) + "\"");
  State& s = S();
  s.font = 0;
  s.direction = kHorizontal;
  s.charSize = 1;
  s.scale = Scale{1, 4, 1, 4};
  s.userScale = Scale{1, 1, 1, 1};
  s.colour = 15;
  s.x = s.y = 0;
  return 0;
}

int InstallUserFont(std::string_view name) {
  Trace("InstallUserFont " + QuotedUtf8(name));
  std::string key;
  for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (key.size() > 4 && key.substr(key.size() - 4) == ".chr") key.resize(key.size() - 4);
  State& s = S();
  for (size_t i = 1; i < s.fonts.size(); ++i) {
    if (s.fonts[i].name == key) return static_cast<int>(i);
  }
  if (key.empty() || static_cast<int>(s.fonts.size()) >= kMaxFonts) return kGrError;
  s.fonts.push_back(FontSlot{key, std::nullopt});
  ++g_fontsVersion;
  return static_cast<int>(s.fonts.size() - 1);
}

void SetTextStyle(int font, int direction, int charSize) {
  Trace("SetTextStyle " + std::to_string(font) + " " + std::to_string(direction) + " " +
        std::to_string(charSize));
  State& s = S();
  // An unknown font number leaves the font as it was.
  if (font >= 0 && font < static_cast<int>(s.fonts.size())) s.font = font;
  s.direction = direction == 1 ? 1 : kHorizontal;
  // Size 0 is the user's size (SetUserCharSize), by default the design size.
  if (charSize == 0) {
    s.charSize = 0;
    s.scale = s.userScale;
  } else {
    s.charSize = std::clamp(charSize, 1, 10);
    s.scale = Scale{s.charSize, 4, s.charSize, 4};
  }
  CurrentFont();  // read the font file now, on its first use
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  Trace("SetUserCharSize " + std::to_string(multX) + " " + std::to_string(divX) + " " +
        std::to_string(multY) + " " + std::to_string(divY));
  // Sizes the layer cannot mean are ignored; the factors are words, as the game's are.
  if (multX < 0 || multY < 0 || divX <= 0 || divY <= 0 || multX > 32767 || multY > 32767 ||
      divX > 32767 || divY > 32767) {
    return;
  }
  State& s = S();
  s.userScale = Scale{multX, divX, multY, divY};
  s.scale = s.userScale;
  s.charSize = 0;
}

void SetColor(int colour) {
  Trace("SetColor " + std::to_string(colour));
  S().colour = colour & 15;
}

void MoveTo(int x, int y) {
  Trace("MoveTo " + std::to_string(x) + " " + std::to_string(y));
  S().x = x;
  S().y = y;
}

void OutText(std::string_view text) {
  Trace("OutText " + QuotedUtf8(text));
  State& s = S();
  Draw(s.x, s.y, text);
  if (s.direction == kHorizontal) s.x = ClampToInt(s.x + Width(text));
}

void OutTextXY(int x, int y, std::string_view text) {
  Trace("OutTextXY " + std::to_string(x) + " " + std::to_string(y) + " " +
        QuotedUtf8(text));
  Draw(x, y, text);
}

int TextWidth(std::string_view text) { return ClampToInt(Width(text)); }

int GetX() { return S().x; }
int GetY() { return S().y; }
int GetColor() { return S().colour; }

void ResetForTests() {
  S() = NewState();
  ++g_fontsVersion;
}

}  // namespace viva::bgi
