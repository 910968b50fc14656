// The PC speaker as samples: a square wave whose edges are smoothed with PolyBLEP, so
// the harmonics above the Nyquist frequency do not fold back as a whine.
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace viva::platform {

namespace {
// The correction of a unit step at phase 0, for a wave advancing dt cycles a sample.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

SquareWaveRenderer::SquareWaveRenderer(int sampleRate, float volume)
    : rate_(sampleRate > 0 ? sampleRate : 48000), volume_(volume) {}

void SquareWaveRenderer::Add(const ToneChange& change) { pending_.push_back(change); }

void SquareWaveRenderer::Render(int64_t firstSample, float* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int64_t n = firstSample + static_cast<int64_t>(i);
    // A change takes effect from the first sample at or after its time.
    while (!pending_.empty() &&
           std::ceil(pending_.front().timeMs * rate_ / 1000.0) <= static_cast<double>(n)) {
      unsigned hz = pending_.front().hz;
      pending_.pop_front();
      if (hz != hz_) {
        if (hz_ == 0) phase_ = 0;  // the speaker starts a fresh cycle
        hz_ = hz;
      }
    }
    double dt = static_cast<double>(hz_) / rate_;
    if (hz_ == 0 || dt >= 0.5) {
      // Silent, or a pitch no sample rate can carry.
      out[i] = 0.0f;
      continue;
    }
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += PolyBlep(phase_, dt);
    double half = phase_ + 0.5;
    if (half >= 1.0) half -= 1.0;
    v -= PolyBlep(half, dt);
    out[i] = static_cast<float>(v * volume_);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  std::vector<uint8_t> pcm(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    float s = std::clamp(samples[i], -1.0f, 1.0f);
    auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
    pcm[2 * i] = static_cast<uint8_t>(v);
    pcm[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  }
  std::fwrite(pcm.data(), 1, pcm.size(), f);
  bool ok = !std::ferror(f);
  return std::fclose(f) == 0 && ok;
}

}  // namespace viva::platform
