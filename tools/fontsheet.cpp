// SPDX-License-Identifier: GPL-3.0-or-later
// viva-fontsheet: contact sheets of the stroked fonts at the sizes the game uses, and
// mock-ups of the places where the game draws text, as PNG files to look at.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "bgi/font.h"
#include "driver/driver.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "host/png.h"
#include "machine/video.h"

namespace {

using namespace viva;
namespace pf = viva::platform;

// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 when the arguments
// can't be used.
const char* kUsage =
    "usage: viva-fontsheet [--data DIR] [--zoom N] OUTDIR\n"
    "       viva-fontsheet [--data DIR] --letters OUTDIR   (the letters sheets only)\n"
    "       viva-fontsheet [--data DIR] --text\n"
    "\n"
    "Reads trip.chr and goth.chr from DIR (default: data) and writes to OUTDIR:\n"
    "  sheet-trip-normal.png  TRIP in the normal text style (size 1, then 2/4 x 2/5)\n"
    "  sheet-trip-6.png       TRIP size 6, the big letter (two pages)\n"
    "  sheet-goth-3.png, sheet-goth-4.png, sheet-goth-8.png  GOTH at the title's sizes\n"
    "  letters-cyrillic.png, letters-latin.png  every letter in the normal style over\n"
    "                         the same letter at size 6, drawn as the big letter\n"
    "Each also as NAME-xN.png, N times larger (default 3), pixels kept sharp.\n"
    "Guide lines on the sheets: dark grey the text position's row, cyan the capitals' top,\n"
    "red the baseline; on the normal style's sheet, yellow under each glyph the 8 pixels\n"
    "the layout counts for it, red under each sample line the width the layout counts.\n"
    "--text prints every TRIP glyph of the normal style as text, '#' for ink, with the\n"
    "rows below the text position.\n";

int g_zoom = 3;
bool g_text = false;
bool g_lettersOnly = false;
std::string g_out;

// Sample texts are UTF-8 in the source, but glyphs are chosen by CP866 byte. After conversion one
// byte is one character, so size() can serve as a character count.
std::string U(const char* utf8) { return viva::Cp866FromUtf8(utf8); }

// Does no bounds check: callers keep x and y on the screen, as Bar does by clipping first.
uint8_t* Px(int x, int y) { return pf::Video().Row(y) + x; }

void Clear(uint8_t c) {
  for (int y = 0; y < pf::kScreenHeight; ++y) std::memset(Px(0, y), c, pf::kScreenWidth);
}

// Both corners are included and may come in either order. Parts off the screen are clipped, and a
// bar wholly outside draws nothing.
void Bar(int x1, int y1, int x2, int y2, uint8_t c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int y = std::max(y1, 0); y <= std::min(y2, pf::kScreenHeight - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, pf::kScreenWidth - 1); ++x) *Px(x, y) = c;
}

void Line(int x1, int y1, int x2, int y2, uint8_t c) { driver::DrawLine(x1, y1, x2, y2, c, 0, 349); }

// Saves whatever the screen holds now, so it must run after a sheet is drawn and before the next
// one clears it. Only the unscaled file's path is printed.
void Save(const std::string& name) {
  const std::string path = g_out + "/" + name + ".png";
  pf::WritePalettePng(path, pf::Video().Row(0), pf::kScreenWidth, pf::kScreenHeight);
  const int w = pf::kScreenWidth * g_zoom, h = pf::kScreenHeight * g_zoom;
  // The cast comes first so that the product is computed in size_t, not int.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division repeats each screen pixel: at zoom 3, output columns 0 to 2 read column 0
      // and column 3 reads column 1. The mask keeps the index within 16 colours.
      const uint32_t c = pf::kEgaPalette[*Px(x / g_zoom, y / g_zoom) & 15];
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
    }
  }
  pf::WriteRgbPng(g_out + "/" + name + "-x" + std::to_string(g_zoom) + ".png", rgb.data(), w, h);
  std::printf("%s\n", path.c_str());
}

// Font and scale are shared drawing state, so this must be called again after any switch to
// another style.
void NormalStyle() {
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 1);
  bgi::SetUserCharSize(2, 4, 2, 5);
}

std::string One(int code) { return std::string(1, static_cast<char>(code)); }

// Every TRIP glyph in the normal style as rows of text, '#' ink and '.' ground, the
// 8 columns the layout counts and the rows from the capitals' top to the descenders.
void PrintNormal(const std::vector<int>& codes) {
  // Setting the style once is enough, since nothing in the loop changes it.
  NormalStyle();
  for (int code : codes) {
    // Wipes the previous glyph, whose strokes would otherwise be printed as ink of this one.
    Clear(0);
    bgi::SetColor(15);
    bgi::OutTextXY(100, 100, One(code));
    std::printf("%s %d\n", viva::Utf8FromCp866(One(code)).c_str(), bgi::TextWidth(One(code)));
    for (int y = 100 + 7; y <= 100 + 21; ++y) {
      std::string row;
      // The ground is colour 0, so any nonzero pixel is ink. Strokes outside columns 100 to 107
      // are not shown.
      for (int x = 100; x < 108; ++x) row += *Px(x, y) ? '#' : '.';
      std::printf("%2d %s\n", y - 100, row.c_str());
    }
  }
}

// The font's metrics scaled like the glyphs (for the guide lines).
int ScaledY(const bgi::FontData& f, int units, int num, int den) {
  // Adding half the divisor before dividing rounds to the nearest row. With yMul and yDiv both 1
  // and a scale of 2/5, 22 units give (88 + 5) / 10 = 9, where plain truncation of 8.8 would give
  // 8. The 64-bit cast comes before the first multiplication to keep the product from overflowing.
  return static_cast<int>((static_cast<int64_t>(units) * f.yMul * num * 2 + f.yDiv * den) /
                          (2 * static_cast<int64_t>(f.yDiv) * den));
}

// The name is relative, so main sets the data directory first. A font that doesn't parse ends the
// program with code 1, so callers only ever receive a parsed one.
bgi::FontData LoadData(const std::string& name) {
  std::vector<uint8_t> bytes = pf::ReadWholeFile(name);
  bgi::FontData f;
  std::string error;
  if (!bgi::ParseFont(bytes.data(), bytes.size(), f, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    std::exit(1);
  }
  return f;
}

// The same 160 codes as TripCodes, but with the Cyrillic ones first so that they land on the first
// page of the size 6 sheets. The gap from 0xB0 to 0xDF is CP866's shading and line-drawing
// characters.
std::vector<int> CyrillicFirst() {
  std::vector<int> v;
  for (int c = 0x80; c <= 0xAF; ++c) v.push_back(c);
  for (int c = 0xE0; c <= 0xF1; ++c) v.push_back(c);
  for (int c = 0x21; c <= 0x7E; ++c) v.push_back(c);
  return v;
}

std::vector<int> TripCodes() {
  std::vector<int> v;
  for (int c = 0x21; c <= 0x7E; ++c) v.push_back(c);
  for (int c = 0x80; c <= 0xAF; ++c) v.push_back(c);
  for (int c = 0xE0; c <= 0xF1; ++c) v.push_back(c);
  return v;
}
std::vector<int> AsciiCodes() {
  std::vector<int> v;
  for (int c = 0x21; c <= 0x7E; ++c) v.push_back(c);
  return v;
}

// A grid of glyphs: cells of cellW x cellH from y0, with guide lines per row; returns the
// codes that did not fit.
std::vector<int> Sheet(const std::vector<int>& codes, const bgi::FontData& f, int num, int den,
                       const std::function<void()>& style, int cellW, int cellH,
                       const std::string& heading, int y0 = 16, int lift = 0,
                       int layoutCell = 0) {
  // The heading is drawn in the normal style before style() switches the font. After that the loop
  // sets only the colour, so style() must leave its font and size in force for all the glyphs.
  Clear(15);
  bgi::SetColor(0);
  NormalStyle();
  bgi::OutTextXY(4, -8, heading);
  style();
  const int perRow = pf::kScreenWidth / cellW;
  // num/den places only the guide lines, while style() sizes the glyphs. The caller must change
  // the two together or the lines no longer match the letters.
  const int capTop = ScaledY(f, f.capTop, num, den), base = ScaledY(f, f.baseline, num, den);
  size_t i = 0;
  // Only whole cells are drawn: a row that would cross the bottom edge is not started. The index i
  // runs on from row to row.
  for (int row = y0; i < codes.size() && row + cellH <= pf::kScreenHeight; row += cellH) {
    const int y = row - lift;  // the text position of the row's glyphs
    Line(0, row, 639, row, 8);
    Line(0, y + capTop, 639, y + capTop, 11);
    Line(0, y + base, 639, y + base, 12);
    for (int k = 0; k < perRow && i < codes.size(); ++k, ++i) {
      const int x = k * cellW + 2;
      Line(x - 2, row, x - 2, row + cellH - 1, 7);
      // Marks the counted width from the glyph's own x: with layoutCell 8, columns x to x + 7. It
      // sits one row above the cell's last row, clear of the next row's grey line.
      if (layoutCell > 0) Line(x, row + cellH - 2, x + layoutCell - 1, row + cellH - 2, 14);
      bgi::SetColor(0);
      bgi::OutTextXY(x, y, One(codes[i]));
    }
  }
  // Starts at the first code not drawn, so the result can be passed to another call for the next
  // page. It is empty when everything fitted.
  return std::vector<int>(codes.begin() + static_cast<long>(i), codes.end());
}

// Letters as the game shows them: each in a cell, the normal style at the top, and
// below it the big letter's size 6, drawn four times a pixel apart down the diagonal as
// the game draws it.
void LetterSheet(const std::vector<int>& codes, const std::string& heading) {
  // Unlike Sheet, this doesn't stop at the bottom edge, so the caller must keep the list short. On
  // a 640 x 350 screen 18 columns and 4 rows hold 72 letters; the lists in main have 66 and 71.
  Clear(15);
  bgi::SetColor(0);
  NormalStyle();
  bgi::OutTextXY(4, -8, heading);
  constexpr int kW = 35, kH = 78, kTop = 16;
  const int perRow = pf::kScreenWidth / kW;
  for (size_t i = 0; i < codes.size(); ++i) {
    // Column from the remainder, row from the quotient: with 18 per row, i = 20 gives x = 2 * 35 =
    // 70 and y = 16 + 78 = 94.
    const int x = static_cast<int>(i) % perRow * kW, y = kTop + static_cast<int>(i) / perRow * kH;
    Line(x, y, x + kW - 1, y, 7);
    Line(x, y, x, y + kH - 1, 7);
    bgi::SetColor(0);
    // Needed on each pass, because the previous letter left size 6 in force.
    NormalStyle();
    // Ink starts some rows below the text position, so the position is raised above the cell's top
    // to bring the letter up to it. The larger size below is raised by 15 for the same reason.
    bgi::OutTextXY(x + 14, y - 7, One(codes[i]));
    bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 6);
    for (int k = 0; k < 4; ++k) bgi::OutTextXY(x + 4 + k, y - 15 + k, One(codes[i]));
  }
}

// ---- the game's widgets, drawn as the screens draw them ----------------------------

}  // namespace

int main(int argc, char** argv) {
  std::string data = "data";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // An option that lacks its value falls through to the usage error, as does a second directory.
    // A zoom that isn't a number reads as 0 and is raised to 1; 20 is lowered to 8.
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--text") g_text = true;
    else if (a == "--letters") g_lettersOnly = true;
    else if (a == "--zoom" && i + 1 < argc) g_zoom = std::clamp(std::atoi(argv[++i]), 1, 8);
    else if (!a.empty() && a[0] != '-' && g_out.empty()) g_out = a;
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (g_out.empty() && !g_text) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    pf::SetCurrentDir(data);
    bgi::InitGraph(4, 1, "");
    const int trip = bgi::InstallUserFont("trip");
    (void)trip;
    // The drawing calls don't hand back font metrics, so the files are parsed here for the guide
    // lines. This comes before the mode checks, so --text and --letters need both files too.
    const bgi::FontData tripData = LoadData("trip.chr");
    const bgi::FontData gothData = LoadData("goth.chr");
    if (g_text) {
      PrintNormal(TripCodes());
      return 0;
    }
    {
      std::vector<int> cyrillic, latin;
      // Alphabet order, not code order: CP866 keeps Ё and ё at 0xF0 and 0xF1, after the other
      // letters, and splits the small letters between 0xAF and 0xE0.
      for (int c = 0x80; c <= 0x9F; ++c) cyrillic.push_back(c);
      cyrillic.push_back(0xF0);
      for (int c = 0xA0; c <= 0xAF; ++c) cyrillic.push_back(c);
      for (int c = 0xE0; c <= 0xEF; ++c) cyrillic.push_back(c);
      cyrillic.push_back(0xF1);
      for (int c = 'A'; c <= 'Z'; ++c) latin.push_back(c);
      for (int c = 'a'; c <= 'z'; ++c) latin.push_back(c);
      for (int c = '0'; c <= '9'; ++c) latin.push_back(c);
      for (char c : std::string("!?.,:;-()")) latin.push_back(c);
      LetterSheet(cyrillic, "TRIP letters: the normal style, and size 6 as the big letter");
      Save("letters-cyrillic");
      LetterSheet(latin, "TRIP letters: the normal style, and size 6 as the big letter");
      Save("letters-latin");
      if (g_lettersOnly) return 0;
    }

    NormalStyle();
    {
      // The normal style: every glyph, then the game's own spaced texts.
      std::vector<int> rest = Sheet(TripCodes(), tripData, 2, 5, NormalStyle, 20, 26,
                                    "TRIP normal style (size 1, 2/4 x 2/5)", 16, 0, 8);
      (void)rest;
      // From here the text goes onto the sheet just drawn, below its grid: 160 glyphs at 32 per
      // row take 5 rows of 26 and end at row 146, above the first sample at 180.
      NormalStyle();
      bgi::SetColor(1);
      const char* samples[] = {
          "В ы б е р и т е    б у к в у .",
          "Е с т ь .   Н а ж м и т е   л ю б у ю   к л а в и ш у .",
          "Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у .",
          "Sound New Exit  W R I T T E N    B Y :  0123456789",
          "Съешь же ещё этих мягких французских булок, да выпей чаю.",
          "The quick brown fox jumps over the lazy dog. Jj",
          "ШЩЖЮЫМ шщжюым WwMm  Миша  ШЖЩЮЫМШЖЩЮ",
      };
      int y = 180;
      for (const char* s : samples) {
        const std::string t = U(s);
        // Drawn before the text so that the letters' ink lies over it. Five characters give a bar
        // from column 20 to 60.
        Bar(20, y + 8, 20 + static_cast<int>(t.size()) * 8, y + 8, 12);  // the layout's width
        bgi::OutTextXY(20, y, t);
        y += 22;
      }
      Save("sheet-trip-normal");
    }
    {
      auto big = [] { bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 6); };
      // A page holds 16 columns and 6 rows, 96 codes on a 640 x 350 screen, so the remaining 64
      // fit on the second. The lift of 30 puts the first row's text position at -16, making room
      // for the tall glyphs.
      std::vector<int> rest =
          Sheet(CyrillicFirst(), tripData, 6, 4, big, 40, 56, "TRIP size 6 (1 of 2)", 14, 30);
      Save("sheet-trip-6-1");
      rest = Sheet(rest, tripData, 6, 4, big, 40, 56, "TRIP size 6 (2 of 2)", 14, 30);
      Save("sheet-trip-6-2");
    }
    for (int size : {3, 4, 8}) {
      // The size is captured by value and also passed to Sheet as size/4, so at size 8 the guide
      // lines use a factor of 2.
      auto style = [size] { bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, size); };
      const int cell = size == 8 ? 70 : (size == 4 ? 40 : 32);
      const int h = size == 8 ? 110 : (size == 4 ? 60 : 46);
      std::vector<int> rest =
          Sheet(AsciiCodes(), gothData, size, 4, style, cell, h,
                "GOTH size " + std::to_string(size) + (size == 8 ? " (letters only)" : ""),
                size == 8 ? 4 : 14);
      (void)rest;
      Save("sheet-goth-" + std::to_string(size));
    }
  } catch (const pf::ProgramExit& e) {
    // A ProgramExit thrown by the calls above becomes this process's exit code.
    return e.code;
  }
  return 0;
}
