/*
 * Paces frames by their measured cost, so that drawing one seldom overruns a deadline.
 */
#include "platform/frame_pacer.h"

#include <algorithm>

namespace viva::platform {

bool FramePacer::Fits(PaceTime at, PaceTime notAfter) const {
  // After four refreshes without a frame one fits regardless of cost.
  return at + cost_ <= notAfter || at - last_ >= 4 * refresh_;
}

void FramePacer::Presented(PaceTime began, PaceTime done) {
  auto cost = done - began;
  // Costs of 8, then 4, average to 7.
  cost_ = (3 * cost_ + cost) / 4;
  last_ = done;
  next_ = began + std::max<PaceDuration>(refresh_, 3 * cost);
}

PaceTime FramePacer::WakeAt(PaceTime now, PaceTime deadline, bool framePending) const {
  if (framePending && next_ < deadline && Fits(next_, deadline)) return std::max(next_, now);
  return deadline;
}

}  // namespace viva::platform
