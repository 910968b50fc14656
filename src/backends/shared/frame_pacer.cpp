// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/frame_pacer.h"

#include <algorithm>

namespace viva::platform {

PaceDuration FramePacer::Cost() const {
  if (count_ == 0) return {};
  std::array<PaceDuration, 5> sorted = costs_;
  auto end = sorted.begin() + count_;
  std::nth_element(sorted.begin(), sorted.begin() + count_ / 2, end);
  return sorted[static_cast<size_t>(count_ / 2)];
}

bool FramePacer::Fits(PaceTime at, PaceTime notAfter) const {
  if (at - last_ >= 4 * refresh_) return true;
  return notAfter == PaceTime::max() || at + Cost() <= notAfter + refresh_;
}

void FramePacer::Presented(PaceTime began, PaceTime done, bool whole) {
  if (!whole) {
    costs_[static_cast<size_t>(slot_)] = done - began;
    slot_ = (slot_ + 1) % static_cast<int>(costs_.size());
    count_ = std::min(count_ + 1, static_cast<int>(costs_.size()));
  }
  last_ = done;
  next_ = began + std::max<PaceDuration>(refresh_, 5 * Cost() / 4);
}

PaceTime FramePacer::WakeAt(PaceTime now, PaceTime deadline, bool framePending) const {
  // The frame is judged at the instant it could begin: a turn already past does not
  // make a frame fit that cannot begin before now (a delay would then spin).
  PaceTime at = std::max(next_, now);
  if (framePending && at < deadline && Fits(at, deadline)) return at;
  return deadline;
}

}  // namespace viva::platform
