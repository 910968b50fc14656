// The help picture through the whole help screen (a waiting key ends it).
#include "fuzz_support.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screen/driver_interface.h"
#include "screens/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viva::fuzz::Setup();
  static bool started = false;
  if (!started) {
    viva::fuzz::CopyDataFile("egac16.bin");
    started = viva::DriverStart(1);
    if (!started) return 0;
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
