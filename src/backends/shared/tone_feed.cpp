// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/tone_feed.h"

#include <algorithm>

namespace viva::platform {

ToneFeed::ToneFeed(int volume, double latencyMs)
    : volume_(std::clamp(volume, 0, 100)), clock_(latencyMs) {}

void ToneFeed::Start(int rate) {
  // The first valid rate holds; later calls are ignored.
  if (rate_ != 0 || rate <= 0) return;
  renderer_ = std::make_unique<SquareWaveRenderer>(rate, kFullVolume * volume_ / 100.0f);
  rate_ = rate;
}

void ToneFeed::Change(double programMs, unsigned hz) {
  if (rate_ == 0) return;  // no device: no tone is owed
  // Samples to milliseconds: 4800 samples at 48000 Hz are 100 ms.
  const double renderedMs = static_cast<double>(rendered_.load()) * 1000.0 / rate_;
  const double target = clock_.Place(programMs, hz, renderedMs);
  std::lock_guard<std::mutex> lock(mutex_);
  // When full, the oldest change is dropped, so the latest pitch or silence still arrives.
  if (incoming_.size() >= kMaxQueued) incoming_.erase(incoming_.begin());
  incoming_.push_back({target, hz});
}

void ToneFeed::Render(float* out, size_t count) {
  if (!renderer_) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  {
    // The lock covers only the hand-over; rendering runs after it is released, so Change need not
    // wait for it.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const ToneChange& c : incoming_) renderer_->Add(c);
    incoming_.clear();
  }
  renderer_->Render(next_, out, count);
  next_ += static_cast<int64_t>(count);
  rendered_.store(next_);
}

}  // namespace viva::platform
