// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures shipped in data/: what the game's directory search and reads expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/files.h"

namespace viva {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VIVA_SOURCE_DIR) / "data";

std::vector<fs::path> Pictures() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(kData)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".pic") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PictureFiles, TwelveToTwentyValidNamesOfExactSize) {
  const std::vector<fs::path> pics = Pictures();
  // PictureList has room for 20; a game needs at least one, variety a dozen.
  EXPECT_GE(pics.size(), 12u);
  EXPECT_LE(pics.size(), 20u);
  for (const fs::path& p : pics) {
    const std::string name = p.filename().string();
    SCOPED_TRACE(name);
    EXPECT_TRUE(platform::IsValid83(name));
    EXPECT_LE(name.size(), 12u);
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), ::isupper));
    EXPECT_EQ(fs::file_size(p), 44225u);  // 305 x 290, 4 bits a pixel
  }
}

// The help picture: 300 x 290 at 4 bits a pixel; the player sees its rows 1..289 and
// columns 0..294 on the frame's light blue, so everything drawn stays in there.
TEST(PictureFiles, HelpPictureDrawsOnlyWhereItIsShown) {
  const fs::path help = kData / "help.pct";
  ASSERT_TRUE(fs::exists(help));
  ASSERT_EQ(fs::file_size(help), 43500u);
  std::ifstream f(help, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 43500u);
  auto pixel = [&](int x, int y) {
    const size_t k = static_cast<size_t>(y) * 300 + x;
    return (k & 1) ? bytes[k / 2] & 0x0F : bytes[k / 2] >> 4;
  };
  int drawn = 0;
  for (int y = 0; y < 290; ++y) {
    for (int x = 0; x < 300; ++x) {
      const int c = pixel(x, y);
      if (c == 9) continue;
      ++drawn;
      ASSERT_TRUE(y >= 1 && x <= 294) << "x " << x << " y " << y;
    }
  }
  EXPECT_GT(drawn, 3000);  // there is text on it
}

// Every picture found by the game's own search, in the order it reports them.
TEST(PictureFiles, GameSearchFindsEveryPicture) {
  const std::string old = platform::CurrentDir();
  platform::SetCurrentDir(kData.string());
  const std::vector<platform::DirEntry> found = platform::FindFiles("*.pic", 0x3F);
  platform::SetCurrentDir(old);
  const std::vector<fs::path> pics = Pictures();
  ASSERT_EQ(found.size(), pics.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].name, pics[i].filename().string());
    EXPECT_EQ(found[i].size, 44225u);
  }
}

}  // namespace
}  // namespace viva
