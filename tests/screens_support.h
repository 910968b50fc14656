// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the rendered screen tests: the real driver and fonts from data/, and
// golden frames compared pixel for pixel (golden_support.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "golden_support.h"
#include "machine/files.h"
#include "host/png.h"
#include "machine/video.h"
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

// Compares the screen on view with tests/golden/NAME.png.
inline void ExpectGolden(const std::string& name) { ExpectGoldenPixels(name, RealScreen::Visible()); }

}  // namespace viva::testing
