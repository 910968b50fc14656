// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the window's pacing runs on. The pacing units take the time as an argument,
// so tests drive them through any sequence of instants.
#pragma once
#include <chrono>

namespace viva::platform {

using PaceClock = std::chrono::steady_clock;
using PaceTime = PaceClock::time_point;
using PaceDuration = PaceClock::duration;

}  // namespace viva::platform
