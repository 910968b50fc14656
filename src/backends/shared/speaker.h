// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker's output: tone changes stamped on the program's clock, rendered as a
// band-limited square wave (headless WAV files, the window's audio callback).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace viva::platform {

struct ToneChange {
  double timeMs;   // on the program's clock
  unsigned hz;     // 0 = off
};

// Renders tone changes into samples. Feed changes in time order, then ask for samples
// in order; the renderer keeps its phase across calls.
class SquareWaveRenderer {
 public:
  SquareWaveRenderer(int sampleRate, float volume);
  void Add(const ToneChange& change);
  // Renders count samples starting at sample index firstSample (time = index / rate).
  void Render(int64_t firstSample, float* out, size_t count);
  int SampleRate() const { return rate_; }

 private:
  int rate_;
  float volume_;
  std::deque<ToneChange> pending_;
  unsigned hz_ = 0;
  double phase_ = 0;
};

// Writes 16-bit mono PCM as a WAV file; false on failure.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate);
// The most samples a WAV file holds: its sizes are 32-bit (4 GB).
constexpr uint64_t kMaxWavSamples = (uint64_t{0xFFFFFFFF} - 36) / 2;
// The same for count samples that render gives a piece at a time, in order; false when
// count is over kMaxWavSamples or the file could not be written whole.
bool WriteWavStream(const std::string& path, uint64_t count, int sampleRate,
                    const std::function<void(float* out, size_t n)>& render);

}  // namespace viva::platform
