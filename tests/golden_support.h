// SPDX-License-Identifier: GPL-3.0-or-later
// Golden frames: a 640 x 350 frame compared pixel for pixel with tests/golden/NAME.png.
// After a deliberate change, VIVA_UPDATE_GOLDEN=1 writes the frames anew; look at every
// changed PNG before committing it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/png.h"
#include "machine/video.h"

namespace viva::testing {

// Compares a 640 x 350 frame with tests/golden/NAME.png; a difference leaves the frame
// as BUILD/golden-actual/NAME.png for a look.
inline void ExpectGoldenPixels(const std::string& name, const std::vector<uint8_t>& px) {
  const int w = platform::kScreenWidth, h = platform::kScreenHeight;
  ASSERT_EQ(px.size(), static_cast<size_t>(w) * h) << name;
  const std::string golden = std::string(VIVA_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  const char* update = std::getenv("VIVA_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(platform::WritePalettePng(golden, px.data(), w, h)) << golden;
    return;
  }
  std::vector<uint8_t> want;
  int gw = 0, gh = 0;
  ASSERT_TRUE(platform::ReadPalettePng(golden, want, gw, gh))
      << golden << " is missing: run with VIVA_UPDATE_GOLDEN=1 and look at it";
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  size_t differ = 0, first = px.size();
  for (size_t i = 0; i < px.size(); ++i) {
    if (px[i] != want[i]) {
      ++differ;
      if (first == px.size()) first = i;
    }
  }
  if (differ != 0) {
    const std::string dir = std::string(VIVA_BINARY_DIR) + "/golden-actual";
    std::filesystem::create_directories(dir);
    platform::WritePalettePng(dir + "/" + name + ".png", px.data(), w, h);
    ADD_FAILURE() << name << ": " << differ << " pixels differ, the first at ("
                  << first % w << ", " << first / w << "); see " << dir;
  }
}

}  // namespace viva::testing
