// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver's functions 0, 3, 7 and 8 with their DOS meaning. The back ends feed
// it the host pointer (already in 640x350 screen pixels) and the buttons.
#pragma once
#include <cstdint>

namespace viva::platform {

class MouseDriver {
 public:
  explicit MouseDriver(bool installed) : installed_(installed) {}
  bool Installed() const { return installed_; }

  // Host side.
  void SetPosition(int x, int y);   // clamped to the ranges
  void Clamp(int& x, int& y) const;  // a place held to the ranges
  void SetButtons(uint16_t buttons) { buttons_ = buttons; }
  uint16_t Buttons() const { return buttons_; }
  int X() const { return x_; }
  int Y() const { return y_; }

  // Interrupt 0x33. Without a driver nothing changes (AX stays as given for function
  // 0 is answered 0, as an empty interrupt vector would leave it).
  void Interrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);

 private:
  bool installed_;
  int x_ = 320, y_ = 175;
  uint16_t buttons_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 349;
};

}  // namespace viva::platform
