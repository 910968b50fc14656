// SPDX-License-Identifier: GPL-3.0-or-later
// A stroked font file: the first byte chooses TRIP or GOTH, the rest is the file.
#include <string>

#include "bgi/bgi.h"
#include "fuzz_support.h"
#include "machine/platform.h"
#include "screen/driver_interface.h"

VIVA_FUZZ_TARGET(fuzz_font) {
  viva::fuzz::Setup();
  if (!viva::DriverLoaded()) {
    viva::fuzz::CopyDataFile("egac16.bin");
    if (!viva::DriverStart(1)) return 0;
  }
  if (size < 1) return 0;
  const bool goth = data[0] & 1;
  const char* name = goth ? "goth" : "trip";
  viva::fuzz::WriteInput(std::string(name) + ".chr", data + 1, size - 1);
  viva::bgi::ResetForTests();
  try {
    viva::bgi::InitGraph(4, 1, "");
    const int font = viva::bgi::InstallUserFont(name);
    std::string all;
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    // Every glyph in the normal style; then, across and upward, at the sizes of the big
    // letter, the title and the largest, a few glyphs that the input chooses.
    std::string some;
    for (size_t i = 0; i < 12; ++i) some.push_back(static_cast<char>(data[(i * 131) % size] + i));
    viva::bgi::SetTextStyle(font, 0, 1);
    viva::bgi::SetUserCharSize(2, 4, 2, 5);
    viva::bgi::OutTextXY(-20, 300, all);
    viva::bgi::TextWidth(all);
    for (int sz : {6, 8, 10}) {
      for (int dir : {0, 1}) {
        viva::bgi::SetTextStyle(font, dir, sz);
        viva::bgi::MoveTo(600, 10);
        viva::bgi::OutText(some);
        viva::bgi::OutTextXY(-30, 340, some);
        viva::bgi::TextWidth(some);
      }
    }
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
