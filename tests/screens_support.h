// Shared by the rendered screen tests: the real driver and fonts from data/, and
// golden frames compared pixel for pixel (VIVA_UPDATE_GOLDEN=1 writes them anew).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/video.h"
#include "screen/driver_interface.h"
#include "screen/shared.h"

namespace viva::testing {

// The driver started on the data folder's egac16.bin, the text layer with TRIP as the
// normal style, the surface cleared. The data folder stays the current one, as the
// fonts are read on first use.
class RealScreen {
 public:
  RealScreen() : oldDir_(platform::CurrentDir()) {
    platform::SetCurrentDir(VIVA_SOURCE_DIR "/data");
    platform::Video().Clear();
    started_ = DriverStart(1);
    bgi::InitGraph(4, 1, "");
    TextFont = static_cast<uint8_t>(bgi::InstallUserFont("trip"));
    NormalTextStyle();
  }
  ~RealScreen() {
    UnloadDriverForTests();
    bgi::ResetForTests();
    platform::Video().Clear();
    platform::SetCurrentDir(oldDir_);
  }
  RealScreen(const RealScreen&) = delete;
  RealScreen& operator=(const RealScreen&) = delete;
  bool Started() const { return started_; }

  static uint8_t At(int x, int y) { return platform::Video().Row(y)[x]; }
  // The 350 rows on view.
  static std::vector<uint8_t> Visible() {
    const auto& v = platform::Video();
    std::vector<uint8_t> px(static_cast<size_t>(platform::kScreenWidth) * platform::kScreenHeight);
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      const int row = (v.origin + y) % platform::kSurfaceRows;
      std::copy_n(v.Row(row), platform::kScreenWidth,
                  px.data() + static_cast<size_t>(y) * platform::kScreenWidth);
    }
    return px;
  }

 private:
  std::string oldDir_;
  bool started_ = false;
};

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

// Compares the screen on view with tests/golden/NAME.png.
inline void ExpectGolden(const std::string& name) { ExpectGoldenPixels(name, RealScreen::Visible()); }

}  // namespace viva::testing
