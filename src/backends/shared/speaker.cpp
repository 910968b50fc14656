// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker as samples: a square wave whose edges are smoothed with PolyBLEP, so
// the harmonics above the Nyquist frequency do not fold back as a whine.
#include "backends/shared/speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/bytes.h"
#include "machine/files.h"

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

bool WriteWavStream(const std::string& path, uint64_t count, int sampleRate,
                    const std::function<void(float* out, size_t n)>& render) {
  if (count > kMaxWavSamples) return false;
  std::string why;  // a pipe or a device is refused: its open could wait without end
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(CreatePlainFile(path, why), std::fclose);
  if (!f) return false;
  // The 44-byte header of a PCM WAV: 16-bit mono samples at sampleRate.
  const auto dataBytes = static_cast<uint32_t>(count * 2);
  const auto rate = static_cast<uint32_t>(sampleRate);
  uint8_t header[44];
  std::memcpy(header, "RIFF", 4);
  StoreLe32(header + 4, 36 + dataBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  StoreLe32(header + 16, 16);
  StoreLe16(header + 20, 1);  // PCM
  StoreLe16(header + 22, 1);  // mono
  StoreLe32(header + 24, rate);
  StoreLe32(header + 28, rate * 2);
  StoreLe16(header + 32, 2);
  StoreLe16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  StoreLe32(header + 40, dataBytes);
  bool ok = std::fwrite(header, 1, sizeof header, f.get()) == sizeof header;
  std::vector<uint8_t> bytes;
  // A piece at a time, so that hours of sound need no more memory than seconds.
  constexpr size_t kPiece = size_t{1} << 16;
  std::vector<float> samples(kPiece);
  for (uint64_t done = 0; ok && done < count;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(kPiece, count - done));
    render(samples.data(), n);
    bytes.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
      float v = std::clamp(samples[i], -1.0f, 1.0f);
      auto pcm = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f)));
      bytes[2 * i] = static_cast<uint8_t>(pcm);
      bytes[2 * i + 1] = static_cast<uint8_t>(pcm >> 8);
    }
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    done += n;
  }
  ok = ok && std::fflush(f.get()) == 0 && !std::ferror(f.get());
  return std::fclose(f.release()) == 0 && ok;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
  size_t at = 0;
  return WriteWavStream(path, samples.size(), sampleRate, [&](float* out, size_t n) {
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, out);
    at += n;
  });
}

}  // namespace viva::platform
