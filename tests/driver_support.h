// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the driver tests: a driver image built in memory and a way to send it
// commands straight to its entry.
#pragma once
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "machine/video.h"

namespace viva::drivertest {

// A font where every glyph row is the glyph's code (so 'A' = 0x41 rows of .#.....#),
// and a 3 x 4 pointer whose hot spot is (1, 1).
inline driver::Resource TestResource() {
  driver::Resource r;
  for (int c = 0; c < 256; ++c)
    for (int row = 0; row < 14; ++row) r.font[c][row] = static_cast<uint8_t>(c);
  r.pointerWidth = 3;
  r.pointerHeight = 4;
  r.hotX = 1;
  r.hotY = 1;
  r.pointer = {16, 16, 0, 1, 16, 1, 0, 16, 0, 13, 13, 13};  // colour + 1, 0 transparent
  return r;
}

// The image in a buffer of its own, at a 16-byte boundary as LoadDriver places it.
struct Image {
  std::vector<uint8_t> storage;
  const uint8_t* data = nullptr;
  size_t size = 0;
  explicit Image(const std::vector<uint8_t>& bytes) {
    storage.resize(bytes.size() + 16);
    auto addr = reinterpret_cast<uintptr_t>(storage.data());
    uint8_t* p = storage.data() + (16 - addr % 16) % 16;
    std::memcpy(p, bytes.data(), bytes.size());
    data = p;
    size = bytes.size();
  }
};

class Driver {
 public:
  Driver() : image_(driver::BuildResource(TestResource())) {
    driver::Reset();
    Send(driver::kDrvInit, {1, 0});
  }
  ~Driver() { driver::Reset(); }

  void Send(uint16_t command, std::initializer_list<int> words, uint16_t count = 0,
            const uint8_t* image = nullptr, size_t imageBytes = 0) {
    driver::CommandBlock cmd;
    cmd.command = command;
    cmd.count = count;
    driver::ParamBlock p;
    int i = 0;
    for (int w : words) p.w[i++] = static_cast<uint16_t>(w);
    p.image = image;
    p.imageBytes = imageBytes;
    driver::Entry(image_.data, image_.size, cmd, p);
  }
  void Text(std::string_view bytes) {
    driver::CommandBlock cmd;
    cmd.command = driver::kDrvText;
    cmd.count = static_cast<uint16_t>(bytes.size());
    driver::ParamBlock p;
    std::memcpy(p.b, bytes.data(), bytes.size());
    driver::Entry(image_.data, image_.size, cmd, p);
  }
  void Polygon(std::initializer_list<int> xy) {
    driver::CommandBlock cmd;
    cmd.command = driver::kDrvFillPolygon;
    cmd.count = static_cast<uint16_t>(xy.size() / 2);
    driver::ParamBlock p;
    int i = 0;
    for (int w : xy) p.w[i++] = static_cast<uint16_t>(w);
    driver::Entry(image_.data, image_.size, cmd, p);
  }

  static uint8_t At(int x, int y) { return platform::Video().Row(y)[x]; }
  static void Fill(uint8_t c) { platform::Video().pixels.fill(c); }
  // Every pixel differs from its neighbours, so a misplaced byte shows.
  static void Pattern() {
    auto& v = platform::Video();
    for (int y = 0; y < platform::kSurfaceRows; ++y)
      for (int x = 0; x < platform::kScreenWidth; ++x)
        v.Row(y)[x] = static_cast<uint8_t>((x + 3 * y + x / 16) & 15);
  }

 private:
  Image image_;
};

}  // namespace viva::drivertest
