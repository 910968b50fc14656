// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's two clocks: the program stamps tone changes on its own clock; the audio
// device sounds them on the clock of the samples it was handed, a fixed latency later.
// The offset between the two is set when a tune starts and kept through it, so the
// lengths of notes come out to the sample.
#pragma once

namespace viva::platform {

class ToneClock {
 public:
  explicit ToneClock(double latencyMs) : latencyMs_(latencyMs) {}

  // A change to hz made at programMs, when renderedMs of sound has been handed to the
  // device: the instant on the device's clock at which it sounds (never before the
  // previous change).
  double Place(double programMs, unsigned hz, double renderedMs);
  // Silent since at least forMs before programMs.
  bool QuietFor(double programMs, double forMs) const {
    return hz_ == 0 && programMs - lastChangeMs_ >= forMs;
  }

 private:
  double latencyMs_;
  bool anchored_ = false;
  double offset_ = 0, lastTargetMs_ = 0, lastChangeMs_ = -1e9;
  unsigned hz_ = 0;
};

}  // namespace viva::platform
