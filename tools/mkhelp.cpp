// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkhelp: composes the help picture, help.pct, with the game's own display driver
// and stroked-font text layer, then reads it back from the adapter's memory and packs it
// as the driver's pictures are packed (4 bits a pixel, high nibble first, no padding).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "base/cp866.h"
#include "driver/driver.h"
#include "host/png.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "machine/video.h"
#include "screen/driver_interface.h"

namespace {

using namespace viva;
namespace pf = viva::platform;

const char* const kUsage =
    R"(viva-mkhelp: draws the help picture with the game's driver and text layer.

usage: viva-mkhelp [--data DIR] [--preview FILE.png] [--frame FILE.png] [--verbose]
                   [--text FILE.txt] [--screen-font] OUTPUT.pct

--data DIR          where egac16.bin and trip.chr are (default: data)
--preview FILE.png  the picture, 300 x 290, as a palette PNG
--frame FILE.png    the picture as the game shows it in its frame once risen (x 309..633,
                    rows 14..316 of the screen), put and copied by the driver's own
                    commands: its rows 2..290 and columns 1..295 on light blue
--verbose           lists every line of text with its width in pixels
--text FILE.txt     writes the text as drawn, a line of the picture a line (UTF-8)
--screen-font       draws the same text in the driver's 8 x 14 screen font, each
                    piece where the stroked one starts (a measure to compare with)
OUTPUT.pct          300 x 290 pixels, 4 bits a pixel: 43,500 bytes, no header

The picture is drawn where the game shows it: its column 0 at x 320, its row 1 at
screen row 21. Only columns 0..294 and rows 1..289 are ever shown; the tool fails when
any text or drawing strays outside them (less a margin), or the text does not fit.
The same data files always give the same bytes.
)";

// The picture on the screen, and the part of it the player sees.
constexpr int kLeft = 320, kTop = 20, kWidth = 300, kHeight = 290;
constexpr int kShownRight = kLeft + 294, kShownTop = kTop + 1, kShownBottom = kTop + 289;
constexpr int kGround = 9;     // the frame's light blue
constexpr int kMargin = 4;     // kept clear inside the shown part
constexpr int kTextLeft = kLeft + 6, kTextRight = kShownRight - 5;

// Colours on light blue: black reads best; white for headings; blue for the keys.
// (Thin strokes: a doubled stroke smudges the narrow letters at this size.)
constexpr int kBody = 0, kHead = 14, kKey = 1, kTitle = 14, kShadow = 1, kClosing = 15;
// Rows from one line of text to the next: a descender (down to 21 rows below a line's
// position) keeps a row of air above the capitals of the line below (from 10 rows).
constexpr int kPitch = 13;
constexpr int kParaGap = 2;  // extra rows after a paragraph

struct Span {
  int colour;
  std::string text;  // CP866
};
using Line = std::vector<Span>;

std::string U(const char* utf8) { return Cp866FromUtf8(utf8); }

void NormalStyle() {
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 1);
  bgi::SetUserCharSize(2, 4, 2, 5);
}

int Width(const Line& line) {
  std::string all;
  for (const Span& s : line) all += s.text;
  return bgi::TextWidth(all);
}

// A paragraph's text with marks: *heading words* in yellow, [keys] in blue, the rest
// black; ~ is a space that keeps its words on one line. A dash stands as a hyphen
// (CP866 has none) and stays with the words on both its sides, so that a key stays with
// its meaning and no line starts with a dash; a one-letter word stays with the word
// after it. Words are wrapped to the text column.
std::vector<Line> Wrap(const char* utf8) {
  std::string text;
  for (const char* p = utf8; *p; ++p) {
    if (std::strncmp(p, " — ", 5) == 0) {
      text += "~-~";
      p += 4;
    } else if (std::strncmp(p, " —", 4) == 0) {
      text += "~-";
      p += 3;
    } else {
      text += *p;
    }
  }
  struct Word {
    int colour;
    std::string text;
    bool glued;  // follows the word before it without a break
  };
  std::vector<Word> words;
  int colour = kBody;
  std::string cur;
  bool glued = false;  // whether the word being read is glued to the one before
  auto flush = [&](bool nextGlued) {
    if (!cur.empty()) words.push_back({colour, U(cur.c_str()), glued});
    if (!cur.empty() || !nextGlued) glued = nextGlued;
    cur.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flush(false);
    } else if (c == '*') {
      flush(true);
      colour = colour == kHead ? kBody : kHead;
    } else if (c == '[') {
      flush(true);
      colour = kKey;
    } else if (c == ']') {
      flush(true);
      colour = kBody;
    } else if (c == '~') {
      cur += ' ';  // a space that does not break the line
    } else {
      cur += c;
    }
  }
  flush(false);
  // Units of words that stay together; a line breaks only between units.
  std::vector<Line> units;
  bool afterOneLetter = false;
  for (const Word& w : words) {
    if (w.glued && !units.empty()) {
      units.back().push_back({w.colour, w.text});
    } else if (afterOneLetter) {
      units.back().push_back({kBody, " "});
      units.back().push_back({w.colour, w.text});
    } else {
      units.push_back({{w.colour, w.text}});
    }
    // The word's last part, after a glued dash: "- в" ends in a one-letter word too.
    const std::string last = w.text.substr(w.text.rfind(' ') + 1);
    const auto c = static_cast<unsigned char>(last[0]);
    afterOneLetter = last.size() == 1 && (c >= 0x80 || std::isalpha(c));
  }
  std::vector<Line> lines;
  Line line;
  for (const Line& unit : units) {
    Line trial = line;
    if (!trial.empty()) trial.push_back({kBody, " "});
    trial.insert(trial.end(), unit.begin(), unit.end());
    if (!line.empty() && Width(trial) > kTextRight - kTextLeft) {
      lines.push_back(line);
      line = unit;
    } else {
      line = trial;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool g_screenFont = false;
driver::Resource g_screen;  // the driver file's screen font, for --screen-font

// Text at the stroked font's text position. The screen font's capitals stand 2 rows into
// its 14-row cell and its letters take columns 0..6, the stroked ones 10 rows below the
// text position and columns 1..7: each of its letters goes where the stroked one starts,
// drawn without its ground so that neighbours do not cut it.
void Draw(int x, int y, const std::string& text, int colour) {
  if (!g_screenFont) {
    bgi::SetColor(colour);
    bgi::OutTextXY(x, y, text);
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const int left = x + 1 + bgi::TextWidth(text.substr(0, i));
    const uint8_t* rows = g_screen.font[static_cast<uint8_t>(text[i])];
    for (int r = 0; r < 14; ++r)
      for (int c = 0; c < 8; ++c)
        if (rows[r] & (0x80 >> c))
          pf::Video().Row(y + 8 + r)[left + c] = static_cast<uint8_t>(colour);
  }
}

void DrawLine(int x, int y, const Line& line) {
  std::string before;
  for (const Span& s : line) {
    Draw(x + bgi::TextWidth(before), y, s.text, s.colour);
    before += s.text;
  }
}

// The text: the rules, the forecast, the reward, the keys and the mouse. Every choice
// on the board is a move, a cancelled one too.
const char* const kParagraphs[] = {
    "Отгадайте за 100~ходов слова от 10~букв до~3 (или до длины, заданной при запуске).",
    "*Ход* — буква на доске: она откроется везде в слове. Отмена — тоже ход.",
    "*СЛОВО* — тоже ход: впишите остальные буквы. Ошибка — новое слово той же длины, "
    "без открытых букв.",
    "*Прогноз* слева: белым — сделанные ходы, число — сколько процентов картинки Вы "
    "увидите в таком темпе.",
    "*Награда:* за 60~ходов и меньше — вся картинка, за~80 — половина, за~100 — "
    "ничего. Десять лучших игр — в таблице.",
    "*Клавиши:* [стрелки] и [Enter] — выбор, [Esc] — отмена, [Alt-S] — звук, "
    "[Alt-N] — новая~игра, [Alt-E] — выход. *Мышь:* [левая] — выбор, [правая] — отмена.",
};

int Fail(const std::string& msg) {
  std::fprintf(stderr, "viva-mkhelp: %s\n", msg.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir = "data", preview, frame, output, textOut;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "viva-mkhelp: %s needs a value\n", a.c_str());
        std::exit(1);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--verbose" || a == "-v") {
      verbose = true;
    } else if (a == "--data") {
      dataDir = value();
    } else if (a == "--text") {
      textOut = value();
    } else if (a == "--screen-font") {
      g_screenFont = true;
    } else if (a == "--preview") {
      preview = value();
    } else if (a == "--frame") {
      frame = value();
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + " (see --help)");
    } else if (output.empty()) {
      output = a;
    } else {
      std::fputs(kUsage, stderr);
      return 1;
    }
  }
  if (output.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }

  std::vector<uint8_t> packed;
  try {
    pf::SetCurrentDir(dataDir);
    if (!DriverStart(1)) return Fail("cannot start the display driver from " + dataDir);
    bgi::InitGraph(4, 1, "");
    const int trip = bgi::InstallUserFont("trip");
    (void)trip;
    if (g_screenFont) {
      const std::vector<uint8_t> bytes = pf::ReadWholeFile("egac16.bin");
      std::string error;
      if (!driver::ParseResource(bytes.data(), bytes.size(), g_screen, error))
        return Fail("egac16.bin: " + error);
    }

    DrvSetColor(0);
    DrvBar(0, 0, 640, 350);
    DrvSetColor(kGround);
    DrvBar(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1);

    // The title, in the game's spaced capitals, with a shadow.
    bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 1);
    bgi::SetUserCharSize(2, 4, 2, 5);
    const std::string title = U("К А К    И Г Р А Т Ь");
    const int tx = kLeft + (295 - bgi::TextWidth(title)) / 2;
    int y = kTop - 6;
    if (!g_screenFont) {
      Draw(tx + 1, y + 1, title, kShadow);
      Draw(tx + 2, y + 1, title, kShadow);
      Draw(tx, y, title, kTitle);
    }
    Draw(tx + 1, y, title, kTitle);
    // The text file has the title's words without their letter spacing.
    std::string shown;
    for (size_t i = 0; i < title.size(); ++i)
      if (title[i] != ' ' || (i + 1 < title.size() && title[i + 1] == ' ' && shown.back() != ' '))
        shown += title[i];
    shown = Utf8FromCp866(shown) + "\n";
    y += kPitch + 1;

    NormalStyle();
    int lines = 0;
    for (const char* p : kParagraphs) {
      const std::vector<Line> wrapped = Wrap(p);
      for (const Line& line : wrapped) {
        std::string text;
        for (const Span& sp : line) text += sp.text;
        if (verbose) std::printf("  %3d px  %s\n", Width(line), Utf8FromCp866(text).c_str());
        shown += Utf8FromCp866(text) + "\n";
        DrawLine(kTextLeft, y, line);
        y += kPitch;
        ++lines;
      }
      y += kParaGap;
    }
    // The closing line, at the foot of the shown part.
    const std::string closing = U("Клавиша или щелчок - начать игру");
    // Capitals stand 10 rows below a line's position, descenders reach 22 below it.
    const int closingY = kShownBottom - 1 - 22;
    const int lastY = y - kParaGap - kPitch;
    std::printf("viva-mkhelp: %d lines of text, %d rows to spare\n", lines,
                closingY + 10 - 2 - (lastY + 22));
    if (lastY + 22 >= closingY + 10 - 1) return Fail("the text does not fit above the closing line");
    Draw(kLeft + (295 - bgi::TextWidth(closing)) / 2, closingY, closing, kClosing);
    shown += Utf8FromCp866(closing) + "\n";
    if (!textOut.empty()) {
      FILE* t = std::fopen(textOut.c_str(), "w");
      if (!t || std::fputs(shown.c_str(), t) < 0 || std::fclose(t) != 0)
        return Fail(textOut + ": cannot write");
    }

    // Everything drawn must lie inside the shown part, less the margin; nothing else
    // on the screen may have changed.
    const pf::VideoMemory& v = pf::Video();
    for (int row = 0; row < pf::kScreenHeight; ++row) {
      for (int x = 0; x < pf::kScreenWidth; ++x) {
        const bool inPicture =
            x >= kLeft && x < kLeft + kWidth && row >= kTop && row < kTop + kHeight;
        const bool inside = x >= kLeft + kMargin && x <= kShownRight - kMargin &&
                            row >= kShownTop + 1 && row <= kShownBottom - 1;
        if (inside || v.Row(row)[x] == (inPicture ? kGround : 0)) continue;
        char where[96];
        std::snprintf(where, sizeof where,
                      "drawing at x %d, row %d, outside the shown part (%d lines)", x, row,
                      lines);
        return Fail(where);
      }
    }
    // Read the picture back and pack it: pixel k in byte k / 2, the high nibble first.
    std::vector<uint8_t> idx(static_cast<size_t>(kWidth) * kHeight);
    for (int r = 0; r < kHeight; ++r)
      std::memcpy(&idx[static_cast<size_t>(r) * kWidth], v.Row(kTop + r) + kLeft, kWidth);
    packed.assign(idx.size() / 2, 0);
    for (size_t k = 0; k < idx.size(); ++k)
      packed[k / 2] |= static_cast<uint8_t>((idx[k] & 15) << ((k & 1) ? 0 : 4));
    if (!preview.empty() && !pf::WritePalettePng(preview, idx.data(), kWidth, kHeight))
      return Fail(preview + ": cannot write");

    if (!frame.empty()) {
      // The frame as the game draws it, then the picture put below the view and risen
      // into it by the game's own copy.
      DrvSetColor(2);
      DrvBar(0, 0, 640, 700);
      DrvSetColor(7);
      DrvBar(309, 14, 633, 316);
      DrvSetColor(kGround);
      DrvBar(319, 21, 623, 309);
      DrvSetColor(0);
      const int corners[4][4] = {
          {309, 14, 318, 20}, {309, 316, 318, 310}, {633, 14, 624, 20}, {633, 316, 624, 310}};
      for (const auto& c : corners) {
        DrvMoveTo(static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]));
        DrvLineTo(static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3]));
      }
      DrvFrame(309, 14, 633, 316);
      DrvSetColor(15);
      DrvFrame(318, 20, 624, 310);
      DrvMoveTo(320, 350);
      DrvPutImage(kWidth, kHeight, 0, packed.data());
      DrvCopyRect(320, 351, 320, 21, 295, 289, 0);
      std::vector<uint8_t> f;
      for (int r = 14; r <= 316; ++r)
        f.insert(f.end(), v.Row(r) + 309, v.Row(r) + 634);
      if (!pf::WritePalettePng(frame, f.data(), 325, 303)) return Fail(frame + ": cannot write");
    }
  } catch (const pf::ProgramExit& e) {
    return Fail("stopped by a runtime error (code " + std::to_string(e.code) + ")");
  }

  // The output path is the caller's, not a DOS name in the data folder.
  FILE* out = std::fopen(output.c_str(), "wb");
  if (!out) return Fail(output + ": " + std::strerror(errno));
  const bool ok = std::fwrite(packed.data(), 1, packed.size(), out) == packed.size();
  if (std::fclose(out) != 0 || !ok) return Fail(output + ": write failed");
  return 0;
}
