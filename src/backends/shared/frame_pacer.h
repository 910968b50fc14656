// SPDX-License-Identifier: GPL-3.0-or-later
// When the window shows a frame: at most once a display refresh, and a slow renderer
// gets at most four fifths of the program's time. Inside a delay a frame is shown when
// it ends by the delay's end or at most a refresh after it: a run of delays makes up the
// overrun in its next steps, and should this be the run's last step it ends that late
// at most (a large window drawn by a slow GL costs more than a dissolve's step of 5 ms;
// the paced runs that have such short steps last 2.5 s and more, so that is under 0.7 %
// of them). A frame that would run later waits for a later delay, unless the screen has
// waited long.
// The cost of a frame is the median of the last few: one slow frame (the machine was
// busy) neither holds the frames back nor spaces them out. A frame written whole (the
// first, and the first after a change of size: a fresh surface or texture, a renderer
// warming up) says nothing of the next and is left out of it.
#pragma once
#include <array>
#include <chrono>

#include "backends/shared/pacing_clock.h"

namespace viva::platform {

class FramePacer {
 public:
  void SetRefresh(PaceDuration refresh) { refresh_ = refresh; }
  PaceDuration Refresh() const { return refresh_; }
  // What a frame is expected to cost.
  PaceDuration Cost() const;

  // The earliest instant of the next frame.
  PaceTime Due() const { return next_; }
  // A frame begun at `at` ends early enough for a delay ending at notAfter, or the
  // screen has waited too long.
  bool Fits(PaceTime at, PaceTime notAfter) const;
  // A frame may be shown now.
  bool MayPresent(PaceTime now, PaceTime notAfter = PaceTime::max()) const {
    return now >= next_ && Fits(now, notAfter);
  }
  // A frame was shown from began to done; whole: all of it was written.
  void Presented(PaceTime began, PaceTime done, bool whole = false);
  // How long a delay ending at deadline may sleep at now: to the deadline, or to the
  // pending frame's turn when it fits before the deadline.
  PaceTime WakeAt(PaceTime now, PaceTime deadline, bool framePending) const;

 private:
  PaceDuration refresh_ = std::chrono::microseconds(16667);
  std::array<PaceDuration, 5> costs_{};  // the last frames' costs, a ring
  int count_ = 0;                        // frames shown so far (up to the ring's size)
  int slot_ = 0;
  PaceTime next_{};
  PaceTime last_{};
};

}  // namespace viva::platform
