// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkdriver: writes the display driver's file egac16.bin from an 8 x 14 CP866
// console font (PSF1) and the game's own arrow pointer.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {

// Turns a console font and the arrow drawn below into one Resource, which BuildResource serialises
// into the driver file. The font passes through ReadFile and LoadPsf1, which fills the glyphs,
// while main adds the pointer. The finished bytes are parsed back before the output is opened, so
// a failure up to that point leaves an existing file untouched.
const char* kHelp = R"(usage: viva-mkdriver --font FONT.psf --out egac16.bin

Writes the display driver's file: a header, the 256 glyphs of the 8 x 14 text font in
CP866 order, and the pointer (an arrow drawn in white with a black outline, hot spot at
its tip), padded with zero bytes to whole 128-byte records. The format is described in
src/driver/resource.cpp.

  --font FILE   PSF version 1 font, 8 pixels wide and 14 rows high, glyphs in CP866
                order (only the first 256 are taken), for example
                /usr/share/console-cyrillic/866_8x14.psf (Debian console-cyrillic)
  --out FILE    where to write the driver file
  --help        this text

The output depends on the font alone: the same font gives the same bytes.
)";

// The pointer: '#' white, 'X' black, '.' transparent; the tip (0, 0) is the hot spot.
const char* const kArrow[] = {
    "X..........",
    "XX.........",
    "X#X........",
    "X##X.......",
    "X###X......",
    "X####X.....",
    "X#####X....",
    "X######X...",
    "X#######X..",
    "X########X.",
    "X#####XXXXX",
    "X##X##X....",
    "X#X.X##X...",
    "XX..X##X...",
    "X....X##X..",
    ".....X##X..",
    "......X##X.",
    "......X##X.",
    ".......XX..",
};

// Returns false only when the file cannot be opened. An empty file gives an empty vector, which
// LoadPsf1 then rejects by its size.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool LoadPsf1(const std::vector<uint8_t>& f, viva::driver::Resource& res, std::string& error) {
  // The size test comes first so that the four header bytes, two of signature, then mode and glyph
  // height, can be read.
  if (f.size() < 4 || f[0] != 0x36 || f[1] != 0x04) {
    error = "not a PSF1 font";
    return false;
  }
  if (f[3] != 14) {
    error = "glyphs are " + std::to_string(f[3]) + " rows high, not 14";
    return false;
  }
  // Bit 0 of the mode byte marks a font of 512 glyphs. The whole declared set must be present, 4 +
  // 512 * 14 = 7172 bytes in that case, although only the first 256 glyphs are copied. Anything
  // after the glyphs is ignored.
  size_t glyphs = (f[2] & 1) ? 512 : 256;
  if (f.size() < 4 + glyphs * 14) {
    error = "font file too short";
    return false;
  }
  std::memcpy(res.font, f.data() + 4, 256 * 14);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string font, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--font" && i + 1 < argc) {
      font = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "viva-mkdriver: unknown argument %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (font.empty() || out.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }

  viva::driver::Resource res;
  std::vector<uint8_t> data;
  std::string error;
  if (!ReadFile(font, data)) {
    std::fprintf(stderr, "viva-mkdriver: cannot read %s\n", font.c_str());
    return 1;
  }
  if (!LoadPsf1(data, res, error)) {
    std::fprintf(stderr, "viva-mkdriver: %s: %s\n", font.c_str(), error.c_str());
    return 1;
  }

  res.pointerHeight = static_cast<int>(std::size(kArrow));
  // The first row sets the width for all, and the loop below indexes every row up to it, so the
  // rows of kArrow must stay equally long. As drawn they give 11 x 19, or 209 entries.
  res.pointerWidth = static_cast<int>(std::strlen(kArrow[0]));
  res.hotX = 0;
  res.hotY = 0;
  // Pixels go in row by row from the top left. Storing colour + 1 leaves 0 free for transparent:
  // white, 15, becomes 16 and black, 0, becomes 1, so the third row starts 1, 16, 1, 0.
  for (const char* row : kArrow)
    for (int x = 0; x < res.pointerWidth; ++x)
      res.pointer.push_back(row[x] == '#' ? 16 : row[x] == 'X' ? 1 : 0);  // colour + 1

  std::vector<uint8_t> bin = viva::driver::BuildResource(res);
  viva::driver::Resource check;
  // Only the verdict matters here: check is thrown away, and the bytes written are those in bin.
  if (!viva::driver::ParseResource(bin.data(), bin.size(), check, error)) {
    std::fprintf(stderr, "viva-mkdriver: built a file that does not parse: %s\n", error.c_str());
    return 1;
  }
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  if (!o) {
    std::fprintf(stderr, "viva-mkdriver: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("viva-mkdriver: %s, %zu bytes (%zu records)\n", out.c_str(), bin.size(),
              bin.size() / 128);
  return 0;
}
