// SPDX-License-Identifier: GPL-3.0-or-later
// The display driver's commands with any parameters: the input is a stream of
// commands, each a command byte, a count byte and the words that follow.
#include <cstring>

#include "driver/driver.h"
#include "fuzz_support.h"
#include "machine/platform.h"
#include "screen/driver_interface.h"

namespace {

// The commands the driver knows, so that most inputs reach one.
constexpr uint16_t kCommands[] = {
    viva::driver::kDrvInit,      viva::driver::kDrvSetColor,  viva::driver::kDrvMoveTo,
    viva::driver::kDrvLineTo,    viva::driver::kDrvFillPolygon, viva::driver::kDrvFrame,
    viva::driver::kDrvBar,       viva::driver::kDrvTextBackground, viva::driver::kDrvText,
    viva::driver::kDrvPutImage,  viva::driver::kDrvCopyRect,  viva::driver::kDrvSetOrigin,
    viva::driver::kDrvCharSize,  viva::driver::kDrvPointer,   99};

}  // namespace

VIVA_FUZZ_TARGET(fuzz_commands) {
  viva::fuzz::Setup();
  if (!viva::DriverLoaded()) {
    viva::fuzz::CopyDataFile("egac16.bin");
    if (!viva::DriverStart(1)) return 0;
  }
  viva::driver::Reset();
  try {
    viva::DrvInit(1, 0);
    size_t at = 0;
    int commands = 0;
    while (at + 2 <= size && commands++ < 24) {
      viva::driver::CommandBlock cmd;
      cmd.command = kCommands[data[at] % (sizeof kCommands / sizeof kCommands[0])];
      cmd.count = data[at + 1];
      at += 2;
      viva::driver::ParamBlock p;
      // The words of the command, at most 256; for a picture, what remains of the input
      // is its pixels.
      size_t words = cmd.command == viva::driver::kDrvPutImage ? 3 : 2 * (cmd.count % 129u);
      if (cmd.command == viva::driver::kDrvText) words = (cmd.count + 1) / 2;
      if (words < 8 && cmd.command != viva::driver::kDrvText) words = 8;
      const size_t bytes = std::min(words * 2, size - at);
      std::memcpy(p.b, data + at, bytes);
      at += bytes;
      if (cmd.command == viva::driver::kDrvPutImage) {
        p.image = data + at;
        p.imageBytes = size - at;
        if (p.imageBytes == 0) continue;
      }
      viva::DriverCall(cmd, p);
    }
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
