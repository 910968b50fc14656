// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's tone changes on their way from the program to an audio device: placed
// on the device's clock a fixed latency after the program made them (ToneClock), queued,
// and rendered as a square wave when the device asks for samples. The queue is bounded
// (a device that never asks keeps no backlog) and locked (the window's device renders on
// its own thread). After a while of silence the device may rest.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/shared/speaker.h"
#include "backends/shared/tone_clock.h"

namespace viva::platform {

class ToneFeed {
 public:
  static constexpr size_t kMaxQueued = 4096;
  static constexpr float kFullVolume = 0.4f;  // a square wave at full scale is harsh
  static constexpr double kRestAfterMs = 2000;

  // volume 0..100; latencyMs: how long after the program a change sounds.
  ToneFeed(int volume, double latencyMs);

  int Volume() const { return volume_; }
  // The device is open at this sample rate (the renderer starts).
  void Start(int rate);
  bool Started() const { return rate_ != 0; }

  // Program side: a change to hz (0: off) made at programMs.
  void Change(double programMs, unsigned hz);
  // Silent since long enough before programMs for the device to rest.
  bool MayRest(double programMs) const { return clock_.QuietFor(programMs, kRestAfterMs); }

  // Device side: the next count samples.
  void Render(float* out, size_t count);

 private:
  int volume_;
  int rate_ = 0;
  std::unique_ptr<SquareWaveRenderer> renderer_;  // the device's
  std::mutex mutex_;
  std::vector<ToneChange> incoming_;
  int64_t next_ = 0;                  // device side
  std::atomic<int64_t> rendered_{0};  // samples handed to the device so far
  ToneClock clock_;                   // program side
};

}  // namespace viva::platform
