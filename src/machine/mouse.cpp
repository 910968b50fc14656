// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver's functions with their DOS meaning.
#include "machine/mouse.h"

#include <algorithm>
#include <utility>

namespace viva::platform {

void MouseDriver::SetPosition(int x, int y) {
  Clamp(x, y);
  x_ = x;
  y_ = y;
}

void MouseDriver::Clamp(int& x, int& y) const {
  x = std::clamp(x, minX_, maxX_);
  y = std::clamp(y, minY_, maxY_);
}

void MouseDriver::Interrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  if (!installed_) {
    // An empty interrupt vector changes nothing; a reset then reads as "no driver".
    if (ax == 0) ax = 0;
    return;
  }
  auto range = [](uint16_t a, uint16_t b) {
    int least = static_cast<int16_t>(a), greatest = static_cast<int16_t>(b);
    if (least > greatest) std::swap(least, greatest);
    return std::pair<int, int>(least, greatest);
  };
  switch (ax) {
    case 0:
      minX_ = 0; maxX_ = 639; minY_ = 0; maxY_ = 349;
      x_ = 320; y_ = 175;
      ax = 0xFFFF;
      bx = 3;
      break;
    case 3:
      bx = buttons_;
      cx = static_cast<uint16_t>(x_);
      dx = static_cast<uint16_t>(y_);
      break;
    case 7: {
      auto [least, greatest] = range(cx, dx);
      minX_ = least; maxX_ = greatest;
      x_ = std::clamp(x_, minX_, maxX_);
      break;
    }
    case 8: {
      auto [least, greatest] = range(cx, dx);
      minY_ = least; maxY_ = greatest;
      y_ = std::clamp(y_, minY_, maxY_);
      break;
    }
    default:
      break;  // functions the game does not use
  }
}

}  // namespace viva::platform
