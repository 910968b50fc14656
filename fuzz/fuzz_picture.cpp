// A picture file read into the picture buffer and put on the surface.
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/driver_interface.h"
#include "screen/shared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viva::fuzz::Setup();
  static bool started = false;
  if (!started) {
    viva::fuzz::CopyDataFile("egac16.bin");
    started = viva::DriverStart(1);
    if (!started) return 0;
  }
  viva::fuzz::WriteInput("fuzz.pic", data, size);
  try {
    viva::platform::DosFile f;
    f.OpenRead("fuzz.pic");
    f.ReadExact(viva::PictureBuffer.data(), viva::kPictureBytes);
    f.Close();
    viva::DrvMoveTo(320, 350);
    viva::DrvPutImage(305, 290, 0, viva::PictureBuffer.data());
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
