// SPDX-License-Identifier: GPL-3.0-or-later
// The display driver's file: load, start, text and pointer. The first byte's low bit
// asks for the file's checksum to be set right, so that the fuzzer gets past it to the
// layout checks and the pointer; the rest is the file.
#include <zlib.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "fuzz_support.h"
#include "machine/platform.h"
#include "screen/driver_interface.h"

VIVA_FUZZ_TARGET(fuzz_driver) {
  viva::fuzz::Setup();
  if (size < 1) return 0;
  const bool fixChecksum = data[0] & 1;
  std::vector<uint8_t> file(data + 1, data + size);
  if (fixChecksum && file.size() >= 32) {
    const uint32_t payload = file[24] | file[25] << 8 | file[26] << 16 |
                             static_cast<uint32_t>(file[27]) << 24;
    if (payload <= file.size() - 32) {
      const uint32_t crc = static_cast<uint32_t>(
          crc32(crc32(0L, Z_NULL, 0), file.data() + 32, static_cast<uInt>(payload)));
      for (int i = 0; i < 4; ++i) file[28 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
  }
  viva::fuzz::WriteInput("egac16.bin", file.data(), file.size());
  viva::UnloadDriverForTests();
  try {
    if (!viva::DriverStart(1)) return 0;
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    viva::DrvMoveTo(630, 340);
    viva::DrvText(all);
    // The pointer at the corners of the screen, on view at two origins.
    for (int16_t origin : {0, 360, 469}) {
      viva::DrvSetOrigin(origin);
      for (int16_t x : {-5, 0, 635, 639, 700})
        for (int16_t y : {-5, 0, 345, 349, 400}) viva::DrvPointerShow(x, y);
      viva::DrvPointerHide();
    }
    viva::DriverStop();
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
