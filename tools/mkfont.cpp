// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkfont: builds the stroked fonts trip.chr and goth.chr from the Hershey fonts
// (Debian's hershey-fonts-data). See --help and src/bgi/font.h for the format.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bgi/font.h"
#include "mkfont_letters.h"

namespace {

using viva::bgi::FontData;
using viva::bgi::GlyphData;
using viva::bgi::StrokeMove;

const char* kUsage =
    "usage: viva-mkfont [--hershey DIR] OUTDIR\n"
    "\n"
    "Writes OUTDIR/trip.chr and OUTDIR/goth.chr, the game's two stroked fonts, from the\n"
    "Hershey fonts in DIR (default /usr/share/hershey-fonts, package hershey-fonts-data):\n"
    "  trip.chr  printable ASCII from rowmant.jhf (Roman triplex, its J given an advance);\n"
    "            the Cyrillic letters in CP866 order: A to Shcha and a to shcha from\n"
    "            cyrilc_1.jhf, the hard sign to Ya from cyrillic.jhf, Yo and yo built from\n"
    "            Ye and ye with two dots, small e built from a mirrored small es.\n"
    "            No glyph advances more than 8 pixels in the normal style: wider ones\n"
    "            are condensed, their stems set on whole pixel columns; the letters\n"
    "            that closed up or read as others there are drawn on its pixel grid\n"
    "            instead (tools/mkfont_letters.h).\n"
    "  goth.chr  printable ASCII from gothgbt.jhf (Gothic English triplex), but the\n"
    "            title's I, V and A from gothitt.jhf (Gothic Italian triplex), drawn\n"
    "            solid, the V open at the top; the Q's tail shortened.\n"
    "The same input gives the same bytes. The format is described in src/bgi/font.h.\n";

// Coordinates in half Hershey units, so that the fill between twin lines (below) lies on
// the grid too.
struct Pt {
  int x, y;
};
constexpr int kU = 2;  // half units per Hershey unit

// A glyph, y down: capitals from -12 to the baseline at +9 Hershey units.
struct HGlyph {
  int left = 0, right = 0;
  std::vector<std::vector<Pt>> strokes;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "viva-mkfont: %s\n", what.c_str());
  std::exit(1);
}

// A .jhf file: one glyph a line from ASCII 32; a glyph too long for its line goes on
// in the next.
std::vector<HGlyph> ReadJhf(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  std::vector<HGlyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 10) Fail(path + ": short glyph line");
    const int count = std::atoi(line.substr(5, 3).c_str());
    if (count < 1) Fail(path + ": bad vertex count");
    const size_t need = 8 + 2 * static_cast<size_t>(count);
    std::string more;
    while (line.size() < need && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      line += more;
    }
    if (line.size() < need) Fail(path + ": glyph line cut short");
    HGlyph g;
    g.left = (line[8] - 'R') * kU;
    g.right = (line[9] - 'R') * kU;
    std::vector<Pt> stroke;
    for (size_t i = 10; i + 1 < need; i += 2) {
      if (line[i] == ' ' && line[i + 1] == 'R') {
        if (!stroke.empty()) g.strokes.push_back(stroke);
        stroke.clear();
        continue;
      }
      stroke.push_back(Pt{(line[i] - 'R') * kU, (line[i + 1] - 'R') * kU});
    }
    if (!stroke.empty()) g.strokes.push_back(stroke);
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() < 95) Fail(path + ": fewer than 95 glyphs");
  return glyphs;
}

const HGlyph& At(const std::vector<HGlyph>& font, char ascii) {
  return font.at(static_cast<size_t>(static_cast<unsigned char>(ascii) - 32));
}

// Two dots over a letter (Hershey units), each the small diamond of the fonts' full stop.
HGlyph WithDots(HGlyph g, int x1, int x2, int y) {
  for (int x : {x1 * kU, x2 * kU}) {
    const int yy = y * kU, r = kU;
    g.strokes.push_back({{x, yy - r}, {x - r, yy}, {x, yy + r}, {x + r, yy}, {x, yy - r}});
  }
  return g;
}

HGlyph Mirrored(const HGlyph& g) {
  HGlyph m;
  m.left = -g.right;
  m.right = -g.left;
  for (const auto& s : g.strokes) {
    std::vector<Pt> t;
    for (const Pt& p : s) t.push_back(Pt{-p.x, p.y});
    m.strokes.push_back(t);
  }
  return m;
}

double DistanceToSegment(double px, double py, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Whether segment a-b of stroke si has a twin: a nearly parallel line of another stroke
// through its midpoint moved by (dx, dy).
bool HasTwin(const HGlyph& g, size_t si, Pt a, Pt b, int dx, int dy) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  if (len == 0) return false;
  const double mx = (a.x + b.x) / 2.0 + dx, my = (a.y + b.y) / 2.0 + dy;
  for (size_t ti = 0; ti < g.strokes.size(); ++ti) {
    if (ti == si) continue;
    const auto& t = g.strokes[ti];
    for (size_t j = 0; j + 1 < t.size(); ++j) {
      const Pt c = t[j], e = t[j + 1];
      const double tl = std::hypot(e.x - c.x, e.y - c.y);
      if (tl == 0) continue;
      const double cross =
          std::abs((b.x - a.x) * (e.y - c.y) - (b.y - a.y) * (e.x - c.x)) / (len * tl);
      if (cross < 0.35 && DistanceToSegment(mx, my, c, e) <= 0.35 * kU) return true;
    }
  }
  return false;
}

// Adds, for each run of segments that `shift` gives a displacement, that run moved.
template <typename ShiftOf>
void AddShifted(const HGlyph& g, HGlyph& out, ShiftOf shiftOf) {
  for (size_t si = 0; si < g.strokes.size(); ++si) {
    const auto& s = g.strokes[si];
    std::vector<Pt> run;
    Pt runShift{0, 0};
    auto flush = [&] {
      if (run.size() >= 2) out.strokes.push_back(run);
      run.clear();
    };
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      const Pt a = s[i], b = s[i + 1];
      const Pt d = shiftOf(si, a, b);
      const bool moved = d.x != 0 || d.y != 0;
      if (!moved || (!run.empty() && (d.x != runShift.x || d.y != runShift.y))) flush();
      if (!moved) continue;
      if (run.empty()) run.push_back(Pt{a.x + d.x, a.y + d.y});
      run.push_back(Pt{b.x + d.x, b.y + d.y});
      runShift = d;
    }
    flush();
  }
}

// The complex Cyrillic draws its thick parts with two lines one unit apart, the triplex
// Latin with three. Where a line has such a twin on its outer side, a third line one
// unit further in gives the Cyrillic the weight of the Latin it is set with; hairlines
// have no twin and stay single.
HGlyph Embolden(const HGlyph& g) {
  double minX = 1e9, maxX = -1e9;
  for (const auto& s : g.strokes)
    for (const Pt& p : s) minX = std::min<double>(minX, p.x), maxX = std::max<double>(maxX, p.x);
  const double centre = (minX + maxX) / 2;
  HGlyph out = g;
  AddShifted(g, out, [&](size_t si, Pt a, Pt b) {
    const double mx = (a.x + b.x) / 2.0;
    for (int d : {-kU, kU}) {
      // The twin lies on the side away from the centre: this is the inner line.
      if (std::abs(mx + d - centre) <= std::abs(mx - centre)) continue;
      if (HasTwin(g, si, a, b, d, 0)) return Pt{-d, 0};
    }
    return Pt{0, 0};
  });
  return out;
}

// Lines one unit apart leave a gap between them once a unit is more than a pixel (the big
// letter, the title); a line halfway between closes it.
HGlyph FillTwins(const HGlyph& g) {
  HGlyph out = g;
  AddShifted(g, out, [&](size_t si, Pt a, Pt b) {
    if (HasTwin(g, si, a, b, kU, 0)) return Pt{kU / 2, 0};
    return Pt{0, 0};
  });
  HGlyph across = out;
  AddShifted(across, out, [&](size_t si, Pt a, Pt b) {
    if (std::abs(b.x - a.x) > std::abs(b.y - a.y) && HasTwin(across, si, a, b, 0, kU))
      return Pt{0, kU / 2};
    return Pt{0, 0};
  });
  return out;
}

bool g_embolden = true;
bool g_fill = true;
HGlyph Bold(const HGlyph& g) { return g_embolden ? Embolden(g) : g; }

struct Style {
  uint16_t xMul, xDiv, yMul, yDiv;  // pixels per half unit at size 4
  int top;    // Hershey units from the text's top line down to y = 0
  int space;  // the space's advance, Hershey units
  int cell;     // the widest advance, half units (0: any)
  int bearing;  // half units kept clear on each side of a glyph fitted to the cell
  int pixel;    // half units to a pixel in the normal style
};

// Where a glyph's upright stems stand: runs of x within a unit of each other that hold
// lines going down most of a capital's height or of a small letter's.
struct Stem {
  int a, b;  // the run's first and last x
};
std::vector<Stem> FindStems(const HGlyph& g) {
  std::vector<int> xs;
  for (const auto& s : g.strokes)
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i].x == s[i + 1].x && std::abs(s[i + 1].y - s[i].y) >= 8 * kU) xs.push_back(s[i].x);
  std::sort(xs.begin(), xs.end());
  std::vector<Stem> stems;
  for (int x : xs) {
    if (!stems.empty() && x - stems.back().b <= kU) stems.back().b = x;
    else stems.push_back(Stem{x, x});
  }
  return stems;
}

// A glyph wider than the cell is condensed across so that its ink fills the cell less a
// bearing on each side; one whose ink alone fits is only moved into place. Both then
// advance by the cell. In the normal style a cell is 8 pixels, so squeezing alone would
// run the stems of Ш or Ю into a blot: each stem is set on whole pixel columns of its
// own (two, as the other letters have, or one where three stems share the cell) and
// filled across at every size, the serifs on its sides give way, and what lies between
// the stems is squeezed to fit.
void InkAcross(const HGlyph& g, int& lo, int& hi) {
  lo = 1 << 20, hi = -(1 << 20);
  for (const auto& s : g.strokes)
    for (const Pt& p : s) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
}

HGlyph FitCell(HGlyph g, const Style& st) {
  if (st.cell == 0 || g.strokes.empty()) return g;
  int lo, hi;
  InkAcross(g, lo, hi);
  const int first = st.bearing, last = st.cell - st.bearing;  // where ink may lie
  if (g.right - g.left <= st.cell && lo - g.left >= 0 && hi - g.left <= last) return g;
  g.left = 0;
  g.right = st.cell;
  const int room = last - first;
  auto moveInto = [&] {  // ink that fits, centred in the room
    for (auto& s : g.strokes)
      for (Pt& p : s) p.x += first + (room - (hi - lo)) / 2 - lo;
    return g;
  };
  if (hi - lo <= room) return moveInto();
  // A glyph of slanting strokes only (W, w) loses its serifs, the short strokes along
  // its top or bottom line: squeezed, they would close it up into a blot.
  if (FindStems(g).empty()) {
    int top = 1 << 20, bottom = -(1 << 20);
    for (const auto& s : g.strokes)
      for (const Pt& p : s) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    std::vector<std::vector<Pt>> kept;
    for (auto& s : g.strokes) {
      int x0 = 1 << 20, x1 = -(1 << 20);
      bool nearTop = true, nearBottom = true;
      for (const Pt& p : s) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        nearTop = nearTop && p.y - top <= 2 * kU;
        nearBottom = nearBottom && bottom - p.y <= 2 * kU;
      }
      if (!((nearTop || nearBottom) && x1 - x0 <= 8 * kU)) kept.push_back(std::move(s));
    }
    if (!kept.empty()) g.strokes = std::move(kept);
    InkAcross(g, lo, hi);
    if (hi - lo <= room) return moveInto();
  }
  const int width = hi - lo;
  // Pixel columns in the normal style: column c takes x from c * px - spread to
  // c * px + spread.
  const int px = st.pixel, spread = (px - 1) / 2;
  const std::vector<Stem> stems = FindStems(g);
  const int n = static_cast<int>(stems.size());
  // Pixel columns a stem takes: two, unless three stems or a long slanting stroke
  // between two (И, М, N) need the room; the short pieces of a curve (U, n) do not.
  bool slant = false;
  if (n == 2) {
    for (const auto& s : g.strokes)
      for (size_t j = 0; j + 1 < s.size(); ++j) {
        const int dx = s[j + 1].x - s[j].x, dy = s[j + 1].y - s[j].y;
        const double mid = (s[j].x + s[j + 1].x) / 2.0;
        if (std::abs(dx) >= 2 * kU && std::abs(dy) >= 6 * kU && mid > stems[0].b &&
            mid < stems[1].a)
          slant = true;
      }
  }
  const int thick = n <= 2 && !slant ? 2 : 1;
  const int firstColumn = (first + spread) / px, lastColumn = (last + spread) / px - (thick - 1);
  struct Span {
    int from, to;  // new x of the stem's lines
  };
  std::vector<Span> spans;
  std::vector<std::pair<int, int>> anchors{{lo, first}};  // old x to new, rising
  int prev = firstColumn - thick - 1;
  for (int i = 0; i < n; ++i) {
    const Stem& m = stems[static_cast<size_t>(i)];
    const double centre = first + ((m.a + m.b) / 2.0 - lo) * room / width;
    int column = static_cast<int>(std::lround(centre / px - (thick - 1) / 2.0));
    column = std::max(column, prev + thick + 1);                    // a clear column between
    column = std::min(column, lastColumn - (n - 1 - i) * (thick + 1));  // room for the rest
    column = std::clamp(column, firstColumn, lastColumn);
    // Two columns take the lines from the left one's middle to the right one's: as
    // thick as any other stem at the big sizes.
    const int from = column * px - spread + (thick - 1) * spread;
    const Span sp{from, from + 2 * spread};
    spans.push_back(sp);
    anchors.push_back({m.a, sp.from});
    if (m.b != m.a) anchors.push_back({m.b, sp.to});
    prev = column;
  }
  anchors.push_back({hi, last});
  auto map = [&](int x) {
    size_t i = 0;
    while (i + 2 < anchors.size() && x > anchors[i + 1].first) ++i;
    const auto [x0, y0] = anchors[i];
    const auto [x1, y1] = anchors[i + 1];
    if (x1 == x0) return y0;
    return y0 + static_cast<int>(std::lround(double(x - x0) * (y1 - y0) / (x1 - x0)));
  };
  auto stemAt = [&](int x) -> int {
    for (int i = 0; i < n; ++i)
      if (x >= stems[static_cast<size_t>(i)].a - kU && x <= stems[static_cast<size_t>(i)].b + kU)
        return i;
    return -1;
  };
  // The lines that fill each stem across, once each however many lines it had.
  std::set<std::tuple<int, int, int>> fill;  // x, and the two y
  for (auto& s : g.strokes) {
    // A serif: a short level line that starts or ends on a stem; it shrinks onto it.
    const bool serif = s.size() == 2 && s[0].y == s[1].y && std::abs(s[1].x - s[0].x) <= 8 * kU;
    const int on = serif ? stemAt((s[0].x + s[1].x) / 2) : -1;
    for (size_t j = 0; j + 1 < s.size(); ++j) {
      const int k = s[j].x == s[j + 1].x ? stemAt(s[j].x) : -1;
      if (k < 0) continue;
      const int y0 = std::min(s[j].y, s[j + 1].y), y1 = std::max(s[j].y, s[j + 1].y);
      for (int x = spans[static_cast<size_t>(k)].from; x <= spans[static_cast<size_t>(k)].to; ++x)
        fill.insert({x, y0, y1});
    }
    for (Pt& p : s) {
      if (on >= 0) p.x = std::clamp(p.x, stems[static_cast<size_t>(on)].a, stems[static_cast<size_t>(on)].b);
      p.x = std::clamp(map(p.x), first, last);
    }
  }
  for (const auto& [x, y0, y1] : fill) g.strokes.push_back({{x, y0}, {x, y1}});
  return g;
}

GlyphData Moves(const HGlyph& g, const Style& st, int code);

GlyphData Convert(const HGlyph& source, const Style& st, int code) {
  return Moves(FitCell(g_fill ? FillTwins(source) : source, st), st, code);
}

GlyphData Moves(const HGlyph& g, const Style& st, int code) {
  GlyphData out;
  if (g.right < g.left) Fail("glyph " + std::to_string(code) + ": negative advance");
  out.advance = static_cast<uint16_t>(g.right - g.left);
  for (const auto& s : g.strokes) {
    for (size_t i = 0; i < s.size(); ++i) {
      const int x = s[i].x - g.left, y = s[i].y + st.top * kU;
      if (x < -128 || x > 127 || y < -128 || y > 127) {
        Fail("glyph " + std::to_string(code) + ": point out of range");
      }
      out.moves.push_back(StrokeMove{i == 0 ? viva::bgi::kPenUp : viva::bgi::kPenDown,
                                     static_cast<int8_t>(x), static_cast<int8_t>(y)});
    }
    if (s.size() == 1) out.moves.push_back(StrokeMove{viva::bgi::kPenDown, out.moves.back().x,
                                                      out.moves.back().y});
  }
  return out;
}

FontData Start(const Style& st) {
  FontData f;
  f.xMul = st.xMul;
  f.xDiv = st.xDiv;
  f.yMul = st.yMul;
  f.yDiv = st.yDiv;
  f.capTop = static_cast<uint8_t>((st.top - 12) * kU);
  f.baseline = static_cast<uint8_t>((st.top + 9) * kU);
  f.descender = static_cast<uint8_t>((st.top + 16) * kU);
  f.xHeightTop = static_cast<uint8_t>((st.top - 5) * kU);
  return f;
}

void FillAscii(FontData& f, const std::vector<HGlyph>& src, const Style& st) {
  for (int c = 0x21; c <= 0x7E; ++c) f.glyphs[c] = Convert(At(src, static_cast<char>(c)), st, c);
  // Codes without a glyph advance like the space.
  for (int c = 0; c < 256; ++c) {
    if (c < 0x21 || c > 0x7E) f.glyphs[c].advance = static_cast<uint16_t>(st.space * kU);
  }
}

// Design sizes (at character size 4). TRIP: a Hershey unit is 4/5 of a pixel across and
// one pixel down, so that the normal style (size 1 scaled 2/4 across and 2/5 down)
// advances about 8 pixels a letter; its space is 20 units, 8 pixels there, as the
// layout counts, and no glyph is wider: a cell of 40 half units (a pixel is 5), with
// a bearing of 3 each side for the glyphs fitted to it. The top line lies 25 units above the capitals, which puts the normal
// style's capitals 10 pixels below the text position and its descenders 21 below.
// GOTH: a unit is a pixel each way; its wide space sets the title's letter-spaced word
// in the middle of the screen.
constexpr Style kTripStyle{2, 5, 1, 2, 37, 20, 40, 3, 5};
constexpr Style kGothStyle{1, 2, 1, 2, 37, 26, 0, 0, 0};

// A letter drawn on the normal style's pixel grid (mkfont_letters.h): column x is
// st.pixel half units wide, row y lies y * st.pixel half units below the text position.
HGlyph PixelGlyph(const char* strokes, int advance, const Style& st) {
  HGlyph g;
  g.left = 0;
  g.right = advance;
  std::stringstream all(strokes);
  std::string one;
  while (std::getline(all, one, ';')) {
    std::stringstream points(one);
    std::string xy;
    std::vector<Pt> stroke;
    while (points >> xy) {
      int x = 0, y = 0;
      if (std::sscanf(xy.c_str(), "%d,%d", &x, &y) != 2) Fail("bad point " + xy);
      stroke.push_back(Pt{x * st.pixel, y * st.pixel - st.top * kU});
    }
    if (!stroke.empty()) g.strokes.push_back(stroke);
  }
  // A line lies anywhere within its pixels for the normal style (a pixel takes two half
  // units either side of its middle). At the big letter's size, where a pixel is three
  // wide and the letter is drawn four times a pixel apart, the two lines of a stem move
  // together by that much, which keeps the spaces between stems open.
  std::vector<std::pair<int, int>> twin(g.strokes.size(), {0, 0});
  auto upright = [&](const std::vector<Pt>& s) { return s.size() == 2 && s[0].x == s[1].x; };
  auto overlap = [](const std::vector<Pt>& a, const std::vector<Pt>& b) {
    return std::max(std::min(a[0].y, a[1].y), std::min(b[0].y, b[1].y)) <
           std::min(std::max(a[0].y, a[1].y), std::max(b[0].y, b[1].y));
  };
  for (size_t i = 0; i < g.strokes.size(); ++i)
    for (size_t j = 0; j < g.strokes.size(); ++j)
      if (upright(g.strokes[i]) && upright(g.strokes[j]) && overlap(g.strokes[i], g.strokes[j])) {
        if (g.strokes[j][0].x == g.strokes[i][0].x + st.pixel) twin[i].second = 1;
        if (g.strokes[j][0].x == g.strokes[i][0].x - st.pixel) twin[i].first = 1;
      }
  for (size_t i = 0; i < g.strokes.size(); ++i) {
    const int d = 2 * (twin[i].second - twin[i].first);
    for (Pt& p : g.strokes[i]) p.x += d;
  }
  // A slanting line, drawn four times down the diagonal, leaves gaps between its copies
  // there: a copy each side closes them.
  const size_t drawn = g.strokes.size();
  for (size_t i = 0; i < drawn; ++i) {
    const std::vector<Pt> s = g.strokes[i];
    bool slants = false;
    for (size_t k = 0; k + 1 < s.size(); ++k) slants = slants || (s[k].x != s[k + 1].x && s[k].y != s[k + 1].y);
    if (!slants) continue;
    for (int d : {-2, 2}) {
      std::vector<Pt> t = s;
      for (Pt& p : t) p.x += d;
      g.strokes.push_back(t);
    }
  }
  return g;
}

void DrawPixelLetters(FontData& f, const Style& st) {
  for (const mkfont::PixelLetter& l : mkfont::kPixelLetters) {
    // Letters take the cell; the Latin and the signs keep their advances.
    const int advance = l.code >= 0x80 ? st.cell : f.glyphs[l.code].advance;
    f.glyphs[l.code] = Moves(PixelGlyph(l.strokes, advance, st), st, l.code);
  }
}

FontData BuildTrip(const std::string& dir) {
  const auto roman = ReadJhf(dir + "/rowmant.jhf");
  const auto cyr = ReadJhf(dir + "/cyrilc_1.jhf");
  const auto cyr2 = ReadJhf(dir + "/cyrillic.jhf");
  const Style& st = kTripStyle;
  FontData f = Start(st);
  FillAscii(f, roman, st);

  // The triplex J has no advance in the source: give it the I's side bearings.
  HGlyph j = At(roman, 'J');
  j.right = 8 * kU;
  f.glyphs['J'] = Convert(j, st, 'J');

  // cyrilc_1 holds A..Shcha on 'A'..'Z' and a..shcha on 'a'..'z', in alphabet order.
  for (int i = 0; i < 26; ++i) {
    const int capital = 0x80 + i;
    const int small = i < 16 ? 0xA0 + i : 0xE0 + (i - 16);
    f.glyphs[capital] = Convert(Bold(At(cyr, static_cast<char>('A' + i))), st, capital);
    f.glyphs[small] = Convert(Bold(At(cyr, static_cast<char>('a' + i))), st, small);
  }
  // The letters cyrilc_1 lacks, from cyrillic.jhf (the same design).
  const struct { int code; char at; } rest[] = {
      {0x9A, ']'}, {0x9B, '$'}, {0x9C, '_'}, {0x9D, 'C'}, {0x9E, 'U'}, {0x9F, '^'},
      {0xEA, '|'}, {0xEB, '&'}, {0xEC, '~'}, {0xEE, 'u'}, {0xEF, '}'},
  };
  for (const auto& r : rest) f.glyphs[r.code] = Convert(Bold(At(cyr2, r.at)), st, r.code);

  // Small e: small es mirrored, with the bar of the capital.
  HGlyph e = Mirrored(At(cyr, 'r'));
  e.strokes.push_back({{-2 * kU, 2 * kU}, {6 * kU, 2 * kU}});
  f.glyphs[0xED] = Convert(Bold(e), st, 0xED);
  // Yo and yo: Ye and ye with two dots.
  f.glyphs[0xF0] = Convert(WithDots(Bold(At(cyr, 'F')), -5, 3, -15), st, 0xF0);
  f.glyphs[0xF1] = Convert(WithDots(Bold(At(cyr, 'f')), -4, 3, -9), st, 0xF1);
  DrawPixelLetters(f, st);
  return f;
}

// The title's letters drawn solid at its size (a half unit a pixel there): each line
// again a pixel to the right and a pixel down, so that the pen's parallel lines, two
// pixels apart, close up and the title's copies, a pixel apart down the diagonal, leave
// no hatching between them.
HGlyph Solid(const HGlyph& g) {
  HGlyph out = g;
  for (const Pt d : {Pt{1, 0}, Pt{0, 1}, Pt{1, 1}})
    for (const auto& s : g.strokes) {
      std::vector<Pt> t;
      for (const Pt& p : s) t.push_back(Pt{p.x + d.x, p.y + d.y});
      out.strokes.push_back(t);
    }
  return out;
}

FontData BuildGoth(const std::string& dir) {
  const auto goth = ReadJhf(dir + "/gothgbt.jhf");
  FontData f = Start(kGothStyle);
  FillAscii(f, goth, kGothStyle);
  // The title's letters, V I V A, come from the Gothic Italian of the same triplex pen:
  // the English V and I read as U and J at a glance, and the four letters are one style.
  // Its V is closed by an arc across the top, which reads as a triangle: the arc gives
  // way to two short flags like the I's.
  // All keep the English letters' advances, so the title stands where it stood.
  const auto italian = ReadJhf(dir + "/gothitt.jhf");
  auto title = [&](char c, HGlyph g) {
    g.left = At(goth, c).left;
    g.right = At(goth, c).right;
    f.glyphs[static_cast<uint8_t>(c)] = Convert(Solid(g), kGothStyle, c);
  };
  title('I', At(italian, 'I'));
  HGlyph v = At(italian, 'V');
  if (v.strokes.size() != 7) Fail("gothitt.jhf: V is not the expected glyph");
  v.strokes.pop_back();
  v.strokes.push_back({{-11 * kU, -11 * kU}, {-10 * kU, -12 * kU}, {-6 * kU, -12 * kU}});
  v.strokes.push_back({{6 * kU, -12 * kU}, {10 * kU, -12 * kU}, {11 * kU, -11 * kU}});
  title('V', v);
  // The Italian A is an uncial that reads as a box: the A is the V turned half round
  // (its thick stroke then runs down to the right, its flags stand as feet), with a bar.
  HGlyph a = v;
  for (auto& s : a.strokes)
    for (Pt& p : s) p = Pt{-p.x, -3 * kU - p.y};
  for (int y : {3, 4}) a.strokes.push_back({{-6 * kU, y * kU}, {6 * kU, y * kU}});
  title('A', a);
  // The Q's tail sweeps down into the line below («Quorbel» over «presents»): below the
  // baseline it drops a third as far.
  HGlyph q = At(goth, 'Q');
  for (auto& s : q.strokes)
    for (Pt& p : s)
      if (p.y > 9 * kU) p.y = 9 * kU + (p.y - 9 * kU) / 3;
  f.glyphs['Q'] = Convert(q, kGothStyle, 'Q');
  return f;
}

void Write(const std::string& path, const FontData& f) {
  const std::vector<uint8_t> bytes = viva::bgi::EncodeFont(f);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path);
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "/usr/share/hershey-fonts";
  std::string outDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--thin") {
      g_embolden = false;
    } else if (a == "--no-fill") {
      g_fill = false;
    } else if (a == "--hershey" && i + 1 < argc) {
      dir = argv[++i];
    } else if (!a.empty() && a[0] != '-' && outDir.empty()) {
      outDir = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (outDir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Write(outDir + "/trip.chr", BuildTrip(dir));
  Write(outDir + "/goth.chr", BuildGoth(dir));
  return 0;
}
