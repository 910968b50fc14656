// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/polled_mouse.h"

#include "backends/shared/input_gate.h"
#include "machine/mouse.h"
#include "machine/platform.h"

namespace viva::platform {

void PolledMouse::Host(int x, int y, uint16_t buttons) {
  now_ = {x, y, buttons};
  haveHost_ = true;
  // Places not read yet merge while the buttons stay as they are.
  if (!held_.empty() && held_.back().buttons == buttons) {
    held_.back().x = x;
    held_.back().y = y;
    return;
  }
  held_.push_back({x, y, buttons});
}

void PolledMouse::Read(int64_t nowMs, InputGate& gate) {
  const bool polling = !busy_ && nowMs - lastRead_ <= kLoopGapMs;
  busy_ = false;
  lastRead_ = nowMs;
  if (polling) {
    for (const State& s : held_) gate.HostMouse(s.x, s.y, s.buttons);
  } else if (haveHost_) {
    // Not polled for: only the state now counts, also against what the gate still held.
    gate.DropMouse();
    gate.HostMouse(now_.x, now_.y, now_.buttons);
  }
  held_.clear();
}

void FollowHostPointer(const PolledMouse& host, const MouseDriver& driver) {
  int x = 0, y = 0;
  if (!driver.Installed() || !host.Newest(x, y)) return;
  driver.Clamp(x, y);
  MovePointer(x, y);
}

}  // namespace viva::platform
