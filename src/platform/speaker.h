// The PC speaker's output: tone changes stamped on the program's clock, rendered as a
// band-limited square wave (headless WAV files, the window's audio callback).
#pragma once
#include <cstdint>
#include <deque>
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

}  // namespace viva::platform
