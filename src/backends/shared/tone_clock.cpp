// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/tone_clock.h"

#include <algorithm>

namespace viva::platform {

double ToneClock::Place(double programMs, unsigned hz, double renderedMs) {
  double target = programMs + offset_;
  bool fresh = hz_ == 0 && programMs - lastChangeMs_ > 1000;
  // Early changes wait in the queue and the notes keep their lengths: a device that
  // lags (SDL's disk writer on a busy machine) drifts a few tens of ms in a tune.
  if (!anchored_ || fresh || target < renderedMs + 1 || target > renderedMs + latencyMs_ * 8) {
    // A new tune, or the clocks have drifted so far apart that the change would fall
    // in what is already rendered (or much too late): start again at the latency.
    offset_ = renderedMs + latencyMs_ - programMs;
    anchored_ = true;
    target = programMs + offset_;
  }
  target = std::max(target, lastTargetMs_);
  lastTargetMs_ = target;
  lastChangeMs_ = programMs;
  hz_ = hz;
  return target;
}

}  // namespace viva::platform
