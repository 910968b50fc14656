// viva-fontsheet: contact sheets of the stroked fonts at the sizes the game uses, and
// mock-ups of the places where the game draws text, as PNG files to look at.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "bgi/font.h"
#include "driver/driver.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/video.h"

namespace {

using namespace viva;
namespace pf = viva::platform;

const char* kUsage =
    "usage: viva-fontsheet [--data DIR] [--zoom N] OUTDIR\n"
    "\n"
    "Reads trip.chr and goth.chr from DIR (default: data) and writes to OUTDIR:\n"
    "  sheet-trip-normal.png  TRIP in the normal text style (size 1, then 2/4 x 2/5)\n"
    "  sheet-trip-6.png       TRIP size 6, the big letter (two pages)\n"
    "  sheet-goth-3.png, sheet-goth-4.png, sheet-goth-8.png  GOTH at the title's sizes\n"
    "  mockup-game.png        the game screen's labels in their boxes\n"
    "  mockup-records.png     the best-ten table's texts\n"
    "  mockup-title.png       the title screen's texts\n"
    "Each also as NAME-xN.png, N times larger (default 3), pixels kept sharp.\n"
    "Guide lines on the sheets: dark grey the text position's row, cyan the capitals' top,\n"
    "red the baseline.\n";

int g_zoom = 3;
std::string g_out;

std::string U(const char* utf8) { return viva::Cp866FromUtf8(utf8); }

uint8_t* Px(int x, int y) { return pf::Video().Row(y) + x; }

void Clear(uint8_t c) {
  for (int y = 0; y < pf::kScreenHeight; ++y) std::memset(Px(0, y), c, pf::kScreenWidth);
}

void Bar(int x1, int y1, int x2, int y2, uint8_t c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int y = std::max(y1, 0); y <= std::min(y2, pf::kScreenHeight - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, pf::kScreenWidth - 1); ++x) *Px(x, y) = c;
}

void Line(int x1, int y1, int x2, int y2, uint8_t c) { driver::DrawLine(x1, y1, x2, y2, c, 0, 349); }

void Frame(int x1, int y1, int x2, int y2, uint8_t c) {
  Line(x1, y1, x2, y1, c);
  Line(x2, y1, x2, y2, c);
  Line(x2, y2, x1, y2, c);
  Line(x1, y2, x1, y1, c);
}

// Even-odd fill of a closed polygon, with its outline.
void Polygon(std::initializer_list<int> xy, uint8_t c) {
  std::vector<int> v(xy);
  const int n = static_cast<int>(v.size()) / 2;
  for (int y = 0; y < pf::kScreenHeight; ++y) {
    std::vector<double> xs;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const double ya = v[2 * i + 1], yb = v[2 * j + 1];
      if ((ya <= y && yb > y) || (yb <= y && ya > y)) {
        xs.push_back(v[2 * i] + (y - ya) * (v[2 * j] - v[2 * i]) / (yb - ya));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      Bar(static_cast<int>(xs[k] + 0.5), y, static_cast<int>(xs[k + 1] - 0.5), y, c);
    }
  }
  for (int i = 0; i + 1 < n; ++i) Line(v[2 * i], v[2 * i + 1], v[2 * i + 2], v[2 * i + 3], c);
}

void Save(const std::string& name) {
  const std::string path = g_out + "/" + name + ".png";
  pf::WritePalettePng(path, pf::Video().Row(0), pf::kScreenWidth, pf::kScreenHeight);
  const int w = pf::kScreenWidth * g_zoom, h = pf::kScreenHeight * g_zoom;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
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

void NormalStyle() {
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 1);
  bgi::SetUserCharSize(2, 4, 2, 5);
}

std::string One(int code) { return std::string(1, static_cast<char>(code)); }

// The font's metrics scaled like the glyphs (for the guide lines).
int ScaledY(const bgi::FontData& f, int units, int num, int den) {
  return static_cast<int>((static_cast<int64_t>(units) * f.yMul * num * 2 + f.yDiv * den) /
                          (2 * static_cast<int64_t>(f.yDiv) * den));
}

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
                       const std::string& heading, int y0 = 16, int lift = 0) {
  Clear(15);
  bgi::SetColor(0);
  NormalStyle();
  bgi::OutTextXY(4, -8, heading);
  style();
  const int perRow = pf::kScreenWidth / cellW;
  const int capTop = ScaledY(f, f.capTop, num, den), base = ScaledY(f, f.baseline, num, den);
  size_t i = 0;
  for (int row = y0; i < codes.size() && row + cellH <= pf::kScreenHeight; row += cellH) {
    const int y = row - lift;  // the text position of the row's glyphs
    Line(0, row, 639, row, 8);
    Line(0, y + capTop, 639, y + capTop, 11);
    Line(0, y + base, 639, y + base, 12);
    for (int k = 0; k < perRow && i < codes.size(); ++k, ++i) {
      const int x = k * cellW + 2;
      Line(x - 2, row, x - 2, row + cellH - 1, 7);
      bgi::SetColor(0);
      bgi::OutTextXY(x, y, One(codes[i]));
    }
  }
  return std::vector<int>(codes.begin() + static_cast<long>(i), codes.end());
}

// ---- the game's widgets, drawn as the screens draw them ----------------------------

void Button(int x, int y, int w, int h, int face, int label, bool raised, const std::string& text,
            int mark) {
  Bar(x, y, x + w, y + h, static_cast<uint8_t>(face));
  Line(x, y + h, x + w, y + h, 0);
  Line(x + 1, y + h - 1, x + w, y + h - 1, 0);
  Line(x + w, y + h, x + w, y, 0);
  Line(x + w - 1, y + h, x + w - 1, y + 1, 0);
  const uint8_t edge = raised ? 15 : 0;
  Line(x, y, x + w - 1, y, edge);
  Line(x, y, x, y + h - 1, edge);
  Line(x + 1, y + 1, x + w - 2, y + 1, edge);
  Line(x + 1, y + 1, x + 1, y + h - 2, edge);
  const int n = static_cast<int>(text.size());
  bgi::SetColor(label);
  bgi::MoveTo(x + (w - n * 8) / 2 + (raised ? 0 : 2), y + (h - 12) / 2 - 8);
  if (mark >= 1 && mark <= n - 1) {
    bgi::OutText(text.substr(0, mark - 1));
    bgi::SetColor(4);
    bgi::OutText(text.substr(mark - 1, 1));
    bgi::SetColor(label);
    bgi::OutText(text.substr(mark));
  } else {
    bgi::OutText(text);
  }
}

void Tile(int x, int y, int face, int colour, int letter) {
  Line(x, y, x + 25, y, 15);
  Line(x + 1, y + 1, x + 24, y + 1, 15);
  Line(x, y, x, y + 20, 11);
  Line(x + 1, y + 1, x + 1, y + 19, 11);
  Line(x, y + 20, x + 25, y + 20, 8);
  Line(x + 1, y + 19, x + 24, y + 19, 8);
  Line(x + 25, y, x + 25, y + 20, 3);
  Line(x + 24, y + 1, x + 24, y + 19, 3);
  Bar(x + 2, y + 2, x + 23, y + 18, static_cast<uint8_t>(face));
  if (letter != ' ') {
    bgi::SetColor(colour);
    bgi::OutTextXY(x + 8, y - 4, One(letter));
  }
}

void ShadowText(int x, int y, const std::string& text, int colour, bool shadow) {
  if (shadow) {
    bgi::MoveTo(x + 2, y + 2);
    bgi::SetColor(0);
    bgi::OutText(text);
  }
  bgi::MoveTo(x, y);
  bgi::SetColor(colour);
  bgi::OutText(text);
}

void Status(const std::string& text) {
  Bar(20, 326, 610, 339, 7);
  if (!text.empty()) ShadowText((640 - static_cast<int>(text.size()) * 8) / 2, 318, text, 1, false);
}

void Sunken(int x1, int y1, int x2, int y2) {
  Frame(x1, y1, x2, y2, 0);
  Line(x1 - 1, y1 - 1, x2 + 1, y1 - 1, 0);
  Line(x1 - 1, y1 - 1, x1 - 1, y2 + 1, 0);
  Line(x1 - 1, y2 + 1, x2 + 1, y2 + 1, 15);
  Line(x2 + 1, y2 + 1, x2 + 1, y1 - 1, 15);
}

void BigLetter(int letter) {
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 6);
  bgi::SetColor(0);
  bgi::OutTextXY(458, 12, One(letter));
  bgi::OutTextXY(459, 13, One(letter));
  bgi::SetColor(14);
  bgi::OutTextXY(456, 10, One(letter));
  bgi::OutTextXY(457, 11, One(letter));
  NormalStyle();
}

void GameScreen(int bigLetter, const std::string& status, const std::string& word) {
  Clear(2);
  Line(0, 0, 640, 0, 0);
  // Left panel, its boxes and labels.
  Bar(18, 16, 290, 140, 7);
  Line(18, 141, 291, 141, 0);
  Line(291, 141, 291, 16, 0);
  Line(18, 16, 291, 16, 15);
  Line(18, 16, 18, 141, 15);
  Sunken(30, 60, 280, 90);
  Sunken(135, 110, 175, 125);
  Sunken(135, 37, 175, 52);
  Bar(136, 38, 174, 51, 11);
  Bar(31, 61, 279, 89, 14);
  Bar(136, 111, 174, 124, 11);
  NormalStyle();
  ShadowText(43, 13, U("С д е л а н о     х о д о в"), 1, false);
  ShadowText(45, 86, U("В таком темпе Вы увидите"), 1, false);
  ShadowText(70, 118, U("процентов картинки"), 1, false);
  // The letter board in its three looks.
  for (int k = 1; k <= 32; ++k) {
    const int r = (k - 1) / 8 + 1, c = (k - 1) % 8 + 1;
    const int x = (c - 1) * 32 + 44, y = (r - 1) * 28 + 160;
    const std::string l = One(0x80 + k - 1);
    if (k == 6) Button(x, y, 28, 25, 11, 0, false, l, 0);        // cursor
    else if (k % 5 == 3) Button(x, y, 28, 25, 9, 15, false, l, 0);  // used
    else Button(x, y, 28, 25, 7, 15, true, l, 0);
  }
  // The word button, raised.
  Button(12, 160, 28, 109, 7, 15, true, "", 0);
  bgi::SetColor(15);
  const int wy[5] = {165, 183, 201, 219, 237};
  const int wx[5] = {23, 22, 23, 23, 23};
  const std::string slovo = U("СЛОВО");
  for (int i = 0; i < 5; ++i) {
    bgi::MoveTo(wx[i], wy[i]);
    bgi::OutText(slovo.substr(i, 1));
  }
  Button(215, 290, 80, 20, 12, 15, true, "Exit", 0);
  Button(115, 290, 80, 20, 7, 0, true, "New", 1);
  Button(15, 290, 80, 20, 11, 0, false, "Sound", 1);
  // Status line.
  Bar(10, 320, 630, 345, 7);
  Line(10, 320, 630, 320, 15);
  Line(10, 320, 10, 345, 15);
  Line(18, 340, 622, 340, 15);
  Line(622, 340, 622, 325, 15);
  Line(10, 345, 630, 345, 0);
  Line(630, 345, 630, 320, 0);
  Line(18, 325, 18, 340, 0);
  Line(18, 325, 622, 325, 0);
  Status(status);
  // The picture frame with the word stack of a game down to three letters.
  Bar(309, 14, 633, 316, 7);
  Bar(319, 21, 623, 309, 9);
  Line(309, 14, 318, 20, 0);
  Line(309, 316, 318, 310, 0);
  Line(633, 14, 624, 20, 0);
  Line(633, 316, 624, 310, 0);
  Frame(309, 14, 633, 316, 0);
  Frame(318, 20, 624, 310, 15);
  Bar(319, 290, 623, 309, 6);
  ShadowText(443, 285, U("С л о в а"), 14, true);
  for (int a = 3; a <= 10; ++a) {
    const int x0 = (10 - a) * 27 / 2 + 338;
    for (int j = 0; j < a; ++j) {
      if (a == 10) {
        const int letter = j < static_cast<int>(word.size()) ? static_cast<uint8_t>(word[j]) : ' ';
        Tile(x0 + j * 27, 270, j % 3 == 0 ? 12 : 11, j % 3 == 0 ? 15 : 0, letter);
      } else {
        Tile(x0 + j * 27, 50 + 22 * a, 2, 15, ' ');
      }
    }
  }
  BigLetter(bigLetter);
}

void Records() {
  GameScreen(0x96, "", U("ЖЩЫЮДЦФЙШЯ"));
  const int n = 10;
  Bar(337, 62, 608, 150 + 13 * n, 12);
  Bar(345, 68, 600, 144 + 13 * n, 15);
  NormalStyle();
  bgi::SetColor(0);
  bgi::OutTextXY(345, 69, U("        Лучшая десятка  "));
  // The driver's box lines, drawn here as plain lines through the middle of their cells.
  auto rule = [](int y, bool ends) {
    Line(348, y + 7, 600, y + 7, 0);
    if (ends) for (int x : {348, 404, 516, 596}) Line(x, y + 7, x, y + 13, 0);
  };
  auto bars = [](int y) { for (int x : {348, 404, 516, 596}) Line(x, y, x, y + 13, 0); };
  rule(91, true);
  bars(105);
  rule(119, false);
  bgi::OutTextXY(355, 96, U("Место"));
  bgi::OutTextXY(435, 96, U("Имя"));
  bgi::OutTextXY(541, 96, U("Ходы"));
  const char* names[n] = {"Щукин Юрий", "ЖДЦФЙШЩЫЮЯ", "Вася", "Quorbel_99", "jgpqy,-._",
                          "Ёлка", "абвгдеёжзи", "йклмнопрст", "уфхцчшщъыь", "эюя 0123.,"};
  for (int i = 1; i <= n; ++i) {
    const int y = 119 + 13 * i;
    bars(y);
    bgi::SetColor(i == 1 ? 4 : 0);
    bgi::OutTextXY(421, y - 9, U(names[i - 1]));
    Bar(371, y + 3, 371 + 8 * (i < 10 ? 1 : 2) - 2, y + 10, i == 1 ? 4 : 0);  // the number
    Bar(545, y + 3, 545 + 22, y + 10, i == 1 ? 4 : 0);                          // the moves
  }
  Line(348, 131 + 13 * n + 7, 600, 131 + 13 * n + 7, 0);
  // Name entry in the status line.
  Status(U("Вы хорошо играли, введите Ваше имя :           "));
  Frame(459, 326, 561, 339, 0);
  Line(458, 325, 562, 325, 0);
  Line(458, 325, 458, 340, 0);
  Line(458, 340, 562, 340, 15);
  Line(562, 340, 562, 326, 15);
  Bar(460, 327, 560, 338, 11);
  const std::string typed = U("ЩукинЖ,.Шу");
  bgi::SetColor(0);
  for (int p = 1; p <= 10; ++p) {
    const int x = 460 + 10 * (p - 1);
    bgi::MoveTo(x, 318);
    bgi::OutText(typed.substr(p - 1, 1));
  }
}

void Title() {
  Clear(0);
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 21; ++c) {
      const int x = c * 30, y = r * 30;
      Polygon({x, y, x + 15, y + 7, x + 30, y, x, y}, 11);
      Polygon({x, y, x + 15, y + 7, x + 15, y + 23, x, y + 30, x, y}, 9);
      Polygon({x, y + 30, x + 15, y + 23, x + 30, y + 30, x, y + 30}, 8);
      Polygon({x + 30, y + 30, x + 15, y + 23, x + 15, y + 7, x + 30, y, x + 30, y + 30}, 1);
    }
  }
  const std::string title = "V I V A";
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 8);
  bgi::SetColor(0);
  for (int i = 0; i < 3; ++i) bgi::OutTextXY(154 + i, 50 + i, title);
  bgi::SetColor(14);
  for (int i = 0; i < 3; ++i) bgi::OutTextXY(150 + i, 47 + i, title);
  bgi::SetColor(0);
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
  bgi::OutTextXY(263, 178, "Quorbel");
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 3);
  bgi::OutTextXY(283, 208, "presents");
  bgi::SetColor(14);
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
  bgi::OutTextXY(260, 175, "Quorbel");
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 3);
  bgi::OutTextXY(280, 205, "presents");
  NormalStyle();
  const char* credits[3] = {"Game: Viva team", "Fonts: A. V. Hershey", "Words: OpenCorpora"};
  bgi::SetColor(0);
  bgi::OutTextXY(232, 271, "W R I T T E N    B Y :");
  bgi::SetColor(14);
  bgi::OutTextXY(230, 270, "W R I T T E N    B Y :");
  bgi::SetColor(0);
  for (int i = 0; i < 3; ++i) bgi::OutTextXY(62 + 200 * i, 301, credits[i]);
  bgi::SetColor(14);
  for (int i = 0; i < 3; ++i) bgi::OutTextXY(60 + 200 * i, 299, credits[i]);
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = "data";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--zoom" && i + 1 < argc) g_zoom = std::clamp(std::atoi(argv[++i]), 1, 8);
    else if (!a.empty() && a[0] != '-' && g_out.empty()) g_out = a;
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (g_out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    pf::SetCurrentDir(data);
    bgi::InitGraph(4, 1, "");
    const int trip = bgi::InstallUserFont("trip");
    (void)trip;
    const bgi::FontData tripData = LoadData("trip.chr");
    const bgi::FontData gothData = LoadData("goth.chr");

    NormalStyle();
    {
      // The normal style: every glyph, then the game's own spaced texts.
      std::vector<int> rest = Sheet(TripCodes(), tripData, 2, 5, NormalStyle, 20, 26,
                                    "TRIP normal style (size 1, 2/4 x 2/5)");
      (void)rest;
      NormalStyle();
      bgi::SetColor(1);
      const char* samples[] = {
          "В ы б е р и т е    б у к в у .",
          "Е с т ь .   Н а ж м и т е   л ю б у ю   к л а в и ш у .",
          "Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у .",
          "Sound New Exit  W R I T T E N    B Y :  0123456789",
          "Съешь же ещё этих мягких французских булок, да выпей чаю.",
          "The quick brown fox jumps over the lazy dog. Jj",
      };
      int y = 190;
      for (const char* s : samples) {
        const std::string t = U(s);
        Bar(20, y + 8, 20 + static_cast<int>(t.size()) * 8, y + 8, 12);  // the layout's width
        bgi::OutTextXY(20, y, t);
        y += 24;
      }
      Save("sheet-trip-normal");
    }
    {
      auto big = [] { bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 6); };
      std::vector<int> rest =
          Sheet(CyrillicFirst(), tripData, 6, 4, big, 40, 56, "TRIP size 6 (1 of 2)", 14, 30);
      Save("sheet-trip-6-1");
      rest = Sheet(rest, tripData, 6, 4, big, 40, 56, "TRIP size 6 (2 of 2)", 14, 30);
      Save("sheet-trip-6-2");
    }
    for (int size : {3, 4, 8}) {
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
    NormalStyle();
    GameScreen(0x86, U("Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у ."),
               U("ЖЩЮЫДЦФЙШЯ"));
    Save("mockup-game");
    Records();
    Save("mockup-records");
    Title();
    Save("mockup-title");
  } catch (const pf::ProgramExit& e) {
    return e.code;
  }
  return 0;
}
