// SPDX-License-Identifier: GPL-3.0-or-later
// Speaker samples, WAV files and PNG files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/png.h"
#include "backends/shared/speaker.h"
#include "machine/video.h"

using namespace viva::platform;
namespace fs = std::filesystem;

namespace {
// Renders square waves into memory, and writes WAV and PNG files to the temporary directory to
// check their contents. SquareWaveRenderer takes tone changes as a time in milliseconds and a
// frequency, with 0 for silence, while Render works in absolute sample numbers: at 48000 Hz, 1000
// ms is sample 48000. WAV files are checked byte by byte. PNG files mostly go back through
// ReadPalettePng, with a look at the raw bytes where a chunk matters.
int SignChanges(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

std::string TempPath(const std::string& name) {
  // The process id keeps test programs running at the same time off each other's files. Within one
  // process the name alone must differ.
  return (fs::temp_directory_path() / ("viva_" + std::to_string(::getpid()) + "_" + name))
      .string();
}
}  // namespace

TEST(SquareWave, FrequencyAndToneChangesAtTheirSamples) {
  SquareWaveRenderer r(48000, 0.5f);
  r.Add({0, 523});
  r.Add({1000, 0});
  r.Add({1500, 1000});
  r.Add({2500, 0});
  std::vector<float> s(48000 * 3);
  // Rendered in uneven blocks, as an audio callback asks for them.
  for (size_t at = 0; at < s.size();) {
    // 777 does not divide 48000, 72000 or 120000, so each later tone change falls inside a block
    // rather than on its edge.
    size_t n = std::min<size_t>(777, s.size() - at);
    r.Render(static_cast<int64_t>(at), s.data() + at, n);
    at += n;
  }
  // A square wave changes sign twice a period, so one second at 523 Hz gives about 1046 changes.
  EXPECT_NEAR(SignChanges(s, 0, 48000), 2 * 523, 2);
  EXPECT_EQ(SignChanges(s, 48000 + 10, 72000), 0);
  EXPECT_NEAR(SignChanges(s, 72000, 120000), 2 * 1000, 2);
  for (size_t i = 48000; i < 72000; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  EXPECT_NE(s[72001], 0.0f) << "the tone starts at its sample (its first edge is the midpoint)";
  EXPECT_EQ(s[120000], 0.0f);
  EXPECT_NE(s[119999], 0.0f);
  for (float v : s) ASSERT_LE(std::fabs(v), 0.5f + 1e-6f);
}

TEST(SquareWave, EdgesAreSmoothed) {
  // A naive square wave jumps by the full 2 * volume in one sample; a band-limited one
  // spreads the edge over two samples.
  SquareWaveRenderer r(48000, 1.0f);
  r.Add({0, 440});
  std::vector<float> s(4800);
  r.Render(0, s.data(), s.size());
  float biggest = 0;
  for (size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
  // At volume 1 an unsmoothed edge would jump by 2.0, which the upper bound rules out. The lower
  // bound makes sure there is a wave with real edges at all.
  EXPECT_LT(biggest, 1.9f);
  EXPECT_GT(biggest, 0.5f);
}

TEST(Wav, HeaderAndSamples) {
  std::string path = TempPath("t.wav");
  ASSERT_TRUE(WriteWav(path, {0.0f, 1.0f, -1.0f, 2.0f}, 48000));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 44-byte header, then four samples of two bytes.
  ASSERT_EQ(b.size(), 44u + 8u);
  auto u32 = [&](size_t at) {
    // The top byte is cast first because a uint8_t promotes to int, where a shift by 24 could
    // reach the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
  };
  auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
  EXPECT_EQ(u32(4), 36u + 8u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);      // PCM
  EXPECT_EQ(u16(22), 1);      // mono
  EXPECT_EQ(u32(24), 48000u);
  // Bytes per second: 48000 samples of two bytes.
  EXPECT_EQ(u32(28), 96000u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(static_cast<int16_t>(u16(44)), 0);
  EXPECT_EQ(static_cast<int16_t>(u16(46)), 32767);
  // Samples are scaled by 32767 both ways, so -1.0 does not reach -32768.
  EXPECT_EQ(static_cast<int16_t>(u16(48)), -32767);
  EXPECT_EQ(static_cast<int16_t>(u16(50)), 32767) << "clipped";
  fs::remove(path);
}

TEST(Wav, StreamedInPiecesAsOneRender) {
  // More samples than one piece: the file holds the same as one render would give.
  const size_t count = 150001;
  std::vector<float> whole(count);
  {
    SquareWaveRenderer r(48000, 0.5f);
    r.Add({0, 440});
    r.Add({1000, 0});
    r.Add({1500, 523});
    r.Render(0, whole.data(), count);
  }
  SquareWaveRenderer r(48000, 0.5f);
  r.Add({0, 440});
  r.Add({1000, 0});
  r.Add({1500, 523});
  // The callback is told only how many samples to produce, so this carries the position from one
  // piece to the next.
  int64_t first = 0;
  std::string path = TempPath("s.wav");
  ASSERT_TRUE(WriteWavStream(path, count, 48000, [&](float* out, size_t n) {
    r.Render(first, out, n);
    first += static_cast<int64_t>(n);
  }));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(b.size(), 44 + 2 * count);
  EXPECT_EQ(b[40] | (b[41] << 8) | (b[42] << 16) | (b[43] << 24), static_cast<int>(2 * count));
  for (size_t i = 0; i < count; ++i) {
    auto v = static_cast<int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8));
    ASSERT_EQ(v, std::lround(whole[i] * 32767.0f)) << "sample " << i;
  }
  fs::remove(path);
  // Over the 4 GB its sizes can say: refused before anything is written.
  EXPECT_FALSE(WriteWavStream(path, kMaxWavSamples + 1, 48000, [](float*, size_t) {}));
  // The path was removed just above, so a file here could only come from the refused call.
  EXPECT_FALSE(fs::exists(path));
  // On Linux /dev/full opens normally but fails writes as if the disk were full, so the failure
  // has to come back through the result.
  EXPECT_FALSE(WriteWavStream("/dev/full", count, 48000, [](float* out, size_t n) {
    std::fill_n(out, n, 0.0f);
  }));
}

TEST(Png, PaletteRoundTrip) {
  const int w = 37, h = 11;
  std::vector<uint8_t> px(w * h);
  // The row number is added so that neighbouring rows differ: row 0 starts with 0, row 1 with (259
  // + 1) % 16 = 4.
  for (int i = 0; i < w * h; ++i) px[i] = static_cast<uint8_t>((i * 7 + i / w) % 16);
  std::string path = TempPath("t.png");
  ASSERT_TRUE(WritePalettePng(path, px.data(), w, h));
  std::vector<uint8_t> back;
  int bw = 0, bh = 0;
  ASSERT_TRUE(ReadPalettePng(path, back, bw, bh));
  EXPECT_EQ(bw, w);
  EXPECT_EQ(bh, h);
  EXPECT_EQ(back, px);

  // An RGB picture in EGA colours reads as the same indices.
  std::vector<uint8_t> rgb;
  for (uint8_t p : px) {
    // A palette entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    uint32_t c = viva::platform::kEgaPalette[p];
    rgb.insert(rgb.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                           static_cast<uint8_t>(c)});
  }
  ASSERT_TRUE(WriteRgbPng(path, rgb.data(), w, h));
  ASSERT_TRUE(ReadPalettePng(path, back, bw, bh));
  EXPECT_EQ(back, px);
  fs::remove(path);
}

TEST(Png, AspectIsKeptInPhys) {
  std::vector<uint8_t> px(640 * 350, 1);
  std::string path = TempPath("aspect.png");
  ASSERT_TRUE(WritePalettePng(path, px.data(), 640, 350, &kEgaAspect));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 48 across for 35 down: 640 x 350 pixels fill a 4:3 frame (640 / 48 : 350 / 35 = 4:3).
  const std::string phys("pHYs\0\0\0\x30\0\0\0\x23\0", 13);
  // The pattern is given its length, 13, because it contains zeros: four letters, two big-endian
  // 32-bit numbers and a unit byte. Unit 0 means the numbers are only a ratio.
  const size_t at = bytes.find(phys);
  ASSERT_NE(at, std::string::npos);
  // The PNG standard requires pHYs to come before the image data.
  EXPECT_LT(at, bytes.find("IDAT"));
  std::vector<uint8_t> back;
  int bw = 0, bh = 0;
  ASSERT_TRUE(ReadPalettePng(path, back, bw, bh));
  EXPECT_EQ(back, px);
  // Without an aspect (snapshots, golden frames) there is no such chunk.
  ASSERT_TRUE(WritePalettePng(path, px.data(), 640, 350));
  std::ifstream again(path, std::ios::binary);
  bytes.assign((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("pHYs"), std::string::npos);
  fs::remove(path);
}

TEST(Png, DamagedFilesAreRefused) {
  std::vector<uint8_t> px(64, 3);
  std::string path = TempPath("d.png");
  ASSERT_TRUE(WritePalettePng(path, px.data(), 8, 8));
  std::ifstream in(path, std::ios::binary);
  std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::vector<uint8_t> back;
  int w, h;
  // The cuts leave an empty file, part of the 8-byte signature, part of the header chunk and half
  // the file. The last takes off the 12-byte IEND chunk and one byte more.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{20}, good.size() / 2, good.size() - 13}) {
    // The temporary stream truncates the file on opening and closes it at the end of the
    // statement, so the reader sees exactly the cut bytes.
    std::ofstream(path, std::ios::binary).write(good.data(), static_cast<std::streamsize>(cut));
    EXPECT_FALSE(ReadPalettePng(path, back, w, h)) << cut;
  }
  auto bad = good;
  // Byte 40 is the last letter of the second chunk's type, after the signature (8), the header
  // chunk (25) and a length (4). A chunk's checksum covers its type as well as its data.
  bad[40] ^= 0x55;  // inside a chunk: its checksum fails
  std::ofstream(path, std::ios::binary).write(bad.data(), static_cast<std::streamsize>(bad.size()));
  EXPECT_FALSE(ReadPalettePng(path, back, w, h));
  EXPECT_FALSE(ReadPalettePng(TempPath("missing.png"), back, w, h));
  fs::remove(path);
}
