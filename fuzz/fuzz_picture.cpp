// SPDX-License-Identifier: GPL-3.0-or-later
// A picture file read into the picture buffer and put out of sight, as a game's hidden
// picture is; then the same bytes as a picture of any size, anywhere, in every mode,
// handed over with their true length.
#include "fuzz_support.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "screen/driver_interface.h"
#include "screen/shared.h"

VIVA_FUZZ_TARGET(fuzz_picture) {
  viva::fuzz::Setup();
  if (!viva::DriverLoaded()) {
    viva::fuzz::CopyDataFile("egac16.bin");
    if (!viva::DriverStart(1)) return 0;
  }
  viva::fuzz::WriteInput("fuzz.pic", data, size);
  try {
    if (size > 8) {  // (a length of 0 would mean as many bytes as the picture needs)
      auto word = [&](int i) { return static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8); };
      viva::DrvMoveTo(word(0), word(1));
      viva::DrvPutImage(word(2), word(3), static_cast<int16_t>(data[0] % 6), data + 8, size - 8);
    }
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
