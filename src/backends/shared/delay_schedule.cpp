// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/delay_schedule.h"

namespace viva::platform {

PaceTime DelaySchedule::Begin(PaceTime now, unsigned ms) {
  // Unless reset here, the old deadline carries on: after one of 100 ms, a 5 ms delay called at
  // 103 ends at 105, not 108.
  if (!started_ || now - returned_ > kSlack || now - deadline_ > kGiveUp) deadline_ = now;
  started_ = true;
  deadline_ += std::chrono::milliseconds(ms);
  return deadline_;
}

PaceTime DelaySchedule::ProgramTime(PaceTime now) const {
  if (started_ && now - returned_ < std::chrono::milliseconds(2) && now - deadline_ < kGiveUp) {
    return deadline_;
  }
  // From 2 ms after the return, the caller's own time counts.
  return now;
}

}  // namespace viva::platform
