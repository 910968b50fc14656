// SPDX-License-Identifier: GPL-3.0-or-later
// The help picture through the whole help screen (a waiting key ends it).
#include "fuzz_support.h"
#include "backends/headless/headless.h"
#include "machine/platform.h"
#include "screen/driver_interface.h"
#include "screens/help.h"

VIVA_FUZZ_TARGET(fuzz_help) {
  viva::fuzz::Setup();
  if (!viva::DriverLoaded()) {
    viva::fuzz::CopyDataFile("egac16.bin");
    if (!viva::DriverStart(1)) return 0;
  }
  viva::fuzz::WriteInput("help.pct", data, size);
  viva::fuzz::ClearInput();
  auto& machine = static_cast<viva::platform::HeadlessMachine&>(viva::platform::Machine());
  machine.PushKey({13});
  try {
    viva::HelpScreen();
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
