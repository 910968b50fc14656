// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkpic: the size and nibble layout of what it writes, and the colours it picks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "driver/raster.h"
#include "machine/video.h"

namespace viva {
namespace {

namespace fs = std::filesystem;

struct Colour {
  uint8_t r, g, b;
};

Colour Ega(int i) {
  const uint32_t v = platform::kEgaPalette[i];
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

class Mkpic : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("viva_mkpic_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A binary PPM of w x h pixels, colour(x, y) each.
  template <typename F>
  std::string WritePpm(const std::string& name, int w, int h, F colour) const {
    std::ofstream f(Path(name), std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Colour c = colour(x, y);
        f.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
      }
    return Path(name);
  }

  static int Run(const std::string& args) {
    const std::string cmd = std::string(VIVA_BINARY_DIR) + "/viva-mkpic " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }

  // The pixel stream: pixel k in byte k / 2, the high nibble first.
  static int Pixel(const std::vector<uint8_t>& bytes, size_t k) {
    return (k & 1) ? bytes[k / 2] & 0x0F : bytes[k / 2] >> 4;
  }

  fs::path dir_;
};

// Palette colours go through unchanged (no resize at 1:1, no error to spread), so the
// file shows the layout: every pixel at its place in one unpadded stream.
TEST_F(Mkpic, PaletteImageKeepsEveryPixelInTheStream) {
  struct Case {
    const char* output;
    const char* size;  // --size, or "" for the extension's
    int w, h;
    size_t bytes;
  };
  const Case cases[] = {
      {"a.pic", "", 305, 290, 44225},
      {"b.pct", "", 300, 290, 43500},
      {"c.bin", "--size 5x3", 5, 3, 8},  // odd count: the last low nibble is padding
      {"d.bin", "--size 7x4", 7, 4, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    auto index = [&](int x, int y) { return (x * 7 + y * 3 + x / 16) % 16; };
    const std::string in =
        WritePpm("in.ppm", c.w, c.h, [&](int x, int y) { return Ega(index(x, y)); });
    ASSERT_EQ(Run(std::string(c.size) + " --pixel-aspect 1 " + in + " " + Path(c.output)), 0);
    const std::vector<uint8_t> bytes = Read(Path(c.output));
    ASSERT_EQ(bytes.size(), c.bytes);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(Pixel(bytes, static_cast<size_t>(y) * c.w + x), index(x, y))
            << "x " << x << " y " << y;
    if ((c.w * c.h) % 2) {
      EXPECT_EQ(bytes.back() & 0x0F, 0);
    }
  }
}

// Row 1 of a 305-wide picture begins in the low nibble of byte 152, and the driver
// draws the file back exactly as it was drawn.
TEST_F(Mkpic, OddWidthRowStartsMidByteAndDriverAgrees) {
  // Each row one colour: row y is colour y % 16, so a shifted row would show at once.
  const std::string in =
      WritePpm("rows.ppm", 305, 290, [](int, int y) { return Ega(y % 16); });
  ASSERT_EQ(Run("--pixel-aspect 1 " + in + " " + Path("rows.pic")), 0);
  const std::vector<uint8_t> bytes = Read(Path("rows.pic"));
  ASSERT_EQ(bytes.size(), 44225u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[151], 0x00);
  EXPECT_EQ(bytes[152], 0x01);  // pixel 304 of row 0, then pixel 0 of row 1
  EXPECT_EQ(bytes[153], 0x11);
  EXPECT_EQ(bytes[305], 0x22);  // row 2 starts on a byte again: pixel 610
  EXPECT_EQ(bytes[44224], (289 % 16) * 0x11);

  platform::VideoMemory video;
  driver::raster::PutImage(video, 320, 350, 305, 290, 0, bytes.data(), bytes.size());
  for (int y = 0; y < 290; ++y) {
    const uint8_t* row = video.Row(350 + y);
    ASSERT_EQ(row[319], 0) << y;
    for (int x = 0; x < 305; ++x) ASSERT_EQ(row[320 + x], y % 16) << "x " << x << " y " << y;
    ASSERT_EQ(row[625], 0) << y;
  }
}

// A flat colour takes the palette colour nearest to it; with dithering that colour
// still covers most of the picture.
TEST_F(Mkpic, FlatColoursTakeTheNearestPaletteEntry) {
  struct Case {
    Colour in;
    int nearest;
  };
  const Case cases[] = {
      {{12, 12, 12}, 0},    {{10, 10, 160}, 1},  {{10, 160, 10}, 2},  {{5, 165, 160}, 3},
      {{160, 8, 8}, 4},     {{160, 10, 165}, 5}, {{165, 90, 10}, 6},  {{175, 175, 175}, 7},
      {{90, 90, 90}, 8},    {{95, 95, 245}, 9},  {{90, 245, 90}, 10}, {{95, 250, 250}, 11},
      {{250, 95, 95}, 12},  {{250, 95, 250}, 13}, {{250, 250, 95}, 14}, {{245, 245, 245}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nearest);
    const std::string in = WritePpm("flat.ppm", 40, 30, [&](int, int) { return c.in; });
    ASSERT_EQ(Run("--size 40x30 --dither none " + in + " " + Path("flat.bin")), 0);
    const std::vector<uint8_t> plain = Read(Path("flat.bin"));
    ASSERT_EQ(plain.size(), 600u);
    for (size_t k = 0; k < 1200; ++k) ASSERT_EQ(Pixel(plain, k), c.nearest) << k;

    ASSERT_EQ(Run("--size 40x30 " + in + " " + Path("dith.bin")), 0);
    const std::vector<uint8_t> dithered = Read(Path("dith.bin"));
    ASSERT_EQ(dithered.size(), 600u);
    std::map<int, int> counts;
    for (size_t k = 0; k < 1200; ++k) ++counts[Pixel(dithered, k)];
    EXPECT_GT(counts[c.nearest], 1200 / 2);
  }
}

// A colour between two palette entries comes out as a mix of them, in about the
// share that makes up the colour: dithering, not rounding.
TEST_F(Mkpic, MidGreyDithersBetweenItsNeighbours) {
  // Half way (in CIELAB lightness) between dark grey 8 and light grey 7.
  const std::string in = WritePpm("grey.ppm", 60, 60, [](int, int) { return Colour{128, 128, 128}; });
  ASSERT_EQ(Run("--size 60x60 " + in + " " + Path("grey.bin")), 0);
  const std::vector<uint8_t> bytes = Read(Path("grey.bin"));
  ASSERT_EQ(bytes.size(), 1800u);
  std::map<int, int> counts;
  for (size_t k = 0; k < 3600; ++k) ++counts[Pixel(bytes, k)];
  EXPECT_GT(counts[7] + counts[8], 3600 * 9 / 10);
  EXPECT_GT(counts[7], 3600 / 5);
  EXPECT_GT(counts[8], 3600 / 5);
}

// The crop keeps the picture's shape on screen: a wide image loses its sides, not its
// proportions. A left half red and right half blue, at twice the needed size, keeps
// the colour boundary in the middle columns.
TEST_F(Mkpic, CropIsCentredAndFollowsCentreOption) {
  const std::string in = WritePpm("halves.ppm", 1200, 400, [](int x, int) {
    return x < 600 ? Ega(4) : Ega(1);
  });
  ASSERT_EQ(Run(in + " " + Path("mid.pic")), 0);
  std::vector<uint8_t> bytes = Read(Path("mid.pic"));
  ASSERT_EQ(bytes.size(), 44225u);
  const int y = 145;
  EXPECT_EQ(Pixel(bytes, y * 305 + 140), 4);
  EXPECT_EQ(Pixel(bytes, y * 305 + 165), 1);

  // Centred at the left edge: all red.
  ASSERT_EQ(Run("--center 0,0.5 " + in + " " + Path("left.pic")), 0);
  bytes = Read(Path("left.pic"));
  for (int x = 0; x < 305; ++x) ASSERT_EQ(Pixel(bytes, y * 305 + x), 4) << x;
}

TEST_F(Mkpic, BadInputIsAnErrorNotAFile) {
  std::ofstream(Path("junk.png"), std::ios::binary) << "not an image at all";
  EXPECT_NE(Run(Path("junk.png") + " " + Path("out.pic")), 0);
  EXPECT_FALSE(fs::exists(Path("out.pic")));
  EXPECT_NE(Run(Path("missing.png") + " " + Path("out.pic")), 0);
  const std::string in = WritePpm("ok.ppm", 4, 4, [](int, int) { return Ega(2); });
  EXPECT_NE(Run(in + " " + Path("out.txt")), 0);  // no size for that name
  EXPECT_NE(Run("--zoom 0 " + in + " " + Path("out.pic")), 0);
  EXPECT_NE(Run("--center 2,0 " + in + " " + Path("out.pic")), 0);
  EXPECT_EQ(Run("--help"), 0);
}

}  // namespace
}  // namespace viva
