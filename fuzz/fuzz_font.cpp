// A stroked font file: the first byte chooses TRIP or GOTH, the rest is the file.
#include <string>

#include "bgi/bgi.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "screen/driver_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viva::fuzz::Setup();
  static bool started = false;
  if (!started) {
    viva::fuzz::CopyDataFile("egac16.bin");
    started = viva::DriverStart(1);
    if (!started) return 0;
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
    // The sizes the game uses (normal style, the big letter, the title) and the largest,
    // across and upward, near the edges of the page.
    for (int sz : {1, 6, 8, 10}) {
      for (int dir : {0, 1}) {
        viva::bgi::SetTextStyle(font, dir, sz);
        if (sz == 1) viva::bgi::SetUserCharSize(2, 4, 2, 5);
        viva::bgi::OutTextXY(-20, 300, all);
        viva::bgi::MoveTo(600, 10);
        viva::bgi::OutText(all);
        viva::bgi::TextWidth(all);
      }
    }
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
