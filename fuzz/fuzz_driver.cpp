// The display driver's file: load, start, text and pointer.
#include <string>

#include "driver/driver.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "screen/driver_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viva::fuzz::Setup();
  viva::fuzz::WriteInput("egac16.bin", data, size);
  viva::UnloadDriverForTests();
  viva::driver::ResetForTests();
  try {
    if (!viva::DriverStart(1)) return 0;
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    viva::DrvMoveTo(630, 340);
    viva::DrvText(all);
    viva::DrvPointerShow(635, 345);
    viva::DrvPointerHide();
    viva::DriverStop();
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
