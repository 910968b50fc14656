// SPDX-License-Identifier: GPL-3.0-or-later
// Delays that keep to a schedule: a run of delays sleeps to deadlines that advance by
// each delay, so time the program or the presenting took is made up by the next steps
// and a run lasts the sum of its delays.
#pragma once
#include <chrono>

#include "backends/shared/pacing_clock.h"

namespace viva::platform {

class DelaySchedule {
 public:
  // A delay called more than this after the previous one returned begins a new run (its
  // time counts from now); sooner, it keeps the run's schedule, unless the run has
  // fallen hopelessly behind.
  static constexpr auto kSlack = std::chrono::milliseconds(50);
  static constexpr auto kGiveUp = std::chrono::milliseconds(250);

  // A delay of ms called at now: its deadline.
  PaceTime Begin(PaceTime now, unsigned ms);
  // The delay returned at now.
  void Returned(PaceTime now) { returned_ = now; }

  PaceTime Deadline() const { return deadline_; }
  // Between the delays of a paced run: the last delay returned a moment ago.
  bool InRun(PaceTime now) const { return started_ && now - returned_ <= kSlack; }
  // The instant a tone change made at now belongs to: right after a delay it is the
  // delay's deadline, so note lengths come out as the program asked, not as the
  // scheduler woke it or a slow frame held it up.
  PaceTime ProgramTime(PaceTime now) const;

 private:
  bool started_ = false;
  PaceTime deadline_{};
  PaceTime returned_{};
};

}  // namespace viva::platform
