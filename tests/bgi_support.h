// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the text layer's tests: the game's fonts from data/, a clean surface, the box
// of what was drawn.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bgi/bgi.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "machine/video.h"

namespace viva::bgitest {

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The box of all pixels that are not colour 0, over the whole surface.
inline Box InkBox() {
  Box b;
  const auto& v = platform::Video();
  for (int y = 0; y < platform::kSurfaceRows; ++y) {
    const uint8_t* row = v.Row(y);
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (row[x] == 0) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

inline int CountInk() {
  int n = 0;
  for (uint8_t p : platform::Video().pixels) n += p != 0;
  return n;
}

inline void NormalStyle() {
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 1);
  bgi::SetUserCharSize(2, 4, 2, 5);
}

inline std::string C(const char* utf8) { return Cp866FromUtf8(utf8); }

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDir_ = platform::CurrentDir();
    platform::SetCurrentDir(std::string(VIVA_SOURCE_DIR) + "/data");
    bgi::ResetForTests();
    platform::Video().Clear();
    bgi::InitGraph(4, 1, "");
    bgi::SetColor(15);
  }
  void TearDown() override {
    bgi::ResetForTests();
    platform::Video().Clear();
    platform::SetCurrentDir(savedDir_);
  }
  std::string savedDir_;
};

}  // namespace viva::bgitest
