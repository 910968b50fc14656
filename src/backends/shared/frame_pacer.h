// SPDX-License-Identifier: GPL-3.0-or-later
// When the window shows a frame: at most once a display refresh, and a slow renderer
// gets at most a third of the program's time. Inside a delay a frame that would run past
// the delay's end waits for the next delay (the last step of a paced run has no later
// step to make up for it), unless it has waited long.
#pragma once
#include <chrono>

#include "backends/shared/pacing_clock.h"

namespace viva::platform {

class FramePacer {
 public:
  void SetRefresh(PaceDuration refresh) { refresh_ = refresh; }
  PaceDuration Refresh() const { return refresh_; }
  PaceDuration Cost() const { return cost_; }

  // The earliest instant of the next frame.
  PaceTime Due() const { return next_; }
  // A frame begun at `at` ends by notAfter, or the screen has waited too long.
  bool Fits(PaceTime at, PaceTime notAfter) const;
  // A frame may be shown now.
  bool MayPresent(PaceTime now, PaceTime notAfter = PaceTime::max()) const {
    return now >= next_ && Fits(now, notAfter);
  }
  // A frame was shown from began to done.
  void Presented(PaceTime began, PaceTime done);
  // How long a delay ending at deadline may sleep at now: to the deadline, or to the
  // pending frame's turn when it fits before the deadline.
  PaceTime WakeAt(PaceTime now, PaceTime deadline, bool framePending) const;

 private:
  PaceDuration refresh_ = std::chrono::microseconds(16667);
  PaceDuration cost_{};  // a running mean
  PaceTime next_{};
  PaceTime last_{};
};

}  // namespace viva::platform
