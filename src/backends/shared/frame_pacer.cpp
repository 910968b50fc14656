// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/frame_pacer.h"

#include <algorithm>

namespace viva::platform {

bool FramePacer::Fits(PaceTime at, PaceTime notAfter) const {
  return at + cost_ <= notAfter || at - last_ >= 4 * refresh_;
}

void FramePacer::Presented(PaceTime began, PaceTime done) {
  auto cost = done - began;
  cost_ = (3 * cost_ + cost) / 4;
  last_ = done;
  next_ = began + std::max<PaceDuration>(refresh_, 3 * cost);
}

PaceTime FramePacer::WakeAt(PaceTime now, PaceTime deadline, bool framePending) const {
  // The frame is judged at the instant it could begin: a turn already past does not
  // make a frame fit that cannot begin before now (a delay would then spin).
  PaceTime at = std::max(next_, now);
  if (framePending && at < deadline && Fits(at, deadline)) return at;
  return deadline;
}

}  // namespace viva::platform
