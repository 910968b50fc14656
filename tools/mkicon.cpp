// viva-mkicon DATADIR OUTDIR: draws the desktop icon with the game's own graphics (the
// title's pyramid tiles and its Gothic letter) and writes it as PNGs at common sizes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "host/png.h"
#include "machine/video.h"
#include "screen/driver_interface.h"
#include "screens/title.h"

using namespace viva;

namespace {

// The tiles, the letter, the read-back and the scaling in main all take their size from this
// square in the screen's top left corner, so a new value also needs new tile positions.
constexpr int kMotif = 64;  // drawn at 64 x 64 screen pixels

std::vector<uint8_t> Rgb(const std::vector<uint8_t>& idx, int size) {
  std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
  for (int i = 0; i < size * size; ++i) {
    // A palette entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The mask
    // keeps the index within the table's 16 colours.
    uint32_t c = platform::kEgaPalette[idx[i] & 15];
    rgb[i * 3] = c >> 16 & 255;
    rgb[i * 3 + 1] = c >> 8 & 255;
    rgb[i * 3 + 2] = c & 255;
  }
  return rgb;
}

// Integer up-scaling keeps the pixels sharp; down-scaling averages them.
std::vector<uint8_t> Scale(const std::vector<uint8_t>& rgb, int from, int to) {
  std::vector<uint8_t> out(static_cast<size_t>(to) * to * 3);
  for (int y = 0; y < to; ++y)
    for (int x = 0; x < to; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        if (to >= from) {
          // Integer division picks the nearest source pixel up or left: from 64 to 128, output
          // column 5 reads source column 5 * 64 / 128 = 2.
          out[(y * to + x) * 3 + ch] = rgb[((y * from / to) * from + x * from / to) * 3 + ch];
        } else {
          // Each output pixel averages the source block from x0 up to, not including, x1. Going
          // from 64 to 48, column 1 covers only source column 1, while column 2 covers 2 and 3. As
          // to is below from here, a block has at least one pixel and n is never 0.
          int x0 = x * from / to, x1 = (x + 1) * from / to;
          int y0 = y * from / to, y1 = (y + 1) * from / to;
          int sum = 0, n = 0;
          for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) sum += rgb[(yy * from + xx) * 3 + ch], ++n;
          // Adding half of n rounds to nearest: a sum of 510 over 4 pixels gives 512 / 4 = 128,
          // not 127.
          out[(y * to + x) * 3 + ch] = static_cast<uint8_t>((sum + n / 2) / n);
        }
      }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr,
                 "usage: viva-mkicon DATADIR OUTDIR\n"
                 "Draws the icon from the game's pyramid tiles and Gothic letter with the\n"
                 "game's own driver and fonts (read from DATADIR) and writes\n"
                 "OUTDIR/viva-N.png for N = 16, 32, 48, 64, 128, 256.\n");
    return argc == 2 ? 0 : 2;
  }
  // This comes before DriverStart because the driver and fonts are read from the data directory.
  platform::SetCurrentDir(argv[1]);
  try {
    if (!DriverStart(1)) return 1;
    bgi::InitGraph(4, 1, "");
    DrvSetColor(0);
    DrvBar(0, 0, kMotif - 1, kMotif - 1);
    for (int y = 2; y < 62; y += 30)
      for (int x = 2; x < 62; x += 30) DrawPyramidTile(static_cast<int16_t>(x), static_cast<int16_t>(y));
    // The title's letter with its shadow, centred by its drawn box: drawn once aside to
    // measure it, then in place.
    bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 5);
    const std::string v = "V";
    bgi::SetColor(14);
    bgi::OutTextXY(300, 100, v);
    // The box starts inside out, so the first pixel found sets all four edges.
    int x0 = 640, x1 = -1, y0 = 350, y1 = -1;
    for (int y = 90; y < 200; ++y)
      for (int x = 290; x < 400; ++x)
        if (platform::Video().Row(y)[x] == 14) {
          x0 = std::min(x0, x); x1 = std::max(x1, x);
          y0 = std::min(y0, y); y1 = std::max(y1, y);
        }
    // x0 - 300 is the gap between the text position and the letter's first drawn column, and it is
    // taken off again here. With a box from 310 to 349, 40 wide, x is 300 + 11 - 310 = 1, so the
    // letter starts at column 11. Centring in 62 rather than 64 leaves room for the shadow.
    int x = 300 + (kMotif - 2 - (x1 - x0 + 1)) / 2 - x0;
    int y = 100 + (kMotif - 2 - (y1 - y0 + 1)) / 2 - y0;
    bgi::SetColor(0);
    // Two passes one pixel apart thicken the strokes. The shadow goes first so that the letter
    // covers it where they overlap.
    for (int d = 0; d < 2; ++d) bgi::OutTextXY(x + 2 + d, y + 2 + d, v);
    bgi::SetColor(14);
    for (int d = 0; d < 2; ++d) bgi::OutTextXY(x + d, y + d, v);
  } catch (const platform::ProgramExit& e) {
    return e.code;
  }
  std::vector<uint8_t> idx(kMotif * kMotif);
  const auto& video = platform::Video();
  for (int y = 0; y < kMotif; ++y)
    for (int x = 0; x < kMotif; ++x) idx[y * kMotif + x] = video.Row(y)[x];
  auto rgb = Rgb(idx, kMotif);
  for (int size : {16, 32, 48, 64, 128, 256}) {
    auto scaled = Scale(rgb, kMotif, size);
    std::string path = std::string(argv[2]) + "/viva-" + std::to_string(size) + ".png";
    if (!platform::WriteRgbPng(path, scaled.data(), size, size)) {
      std::fprintf(stderr, "viva-mkicon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
