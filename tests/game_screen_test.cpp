// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen of a later game, the word stack, the hidden picture and NewWord.
#include "game/game_screen.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game_support.h"
#include "machine/files.h"

namespace viva {
namespace {

namespace fs = std::filesystem;

class Screen : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir_ = fs::temp_directory_path() / ("viva_screen_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::copy_file(fs::path(VIVA_SOURCE_DIR) / "data" / "trip.chr", dir_ / "trip.chr",
                  fs::copy_options::overwrite_existing);
    platform::SetCurrentDir(dir_.string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    GameTest::TearDown();
  }
  void Picture(const std::string& name, size_t bytes) {
    std::ofstream f(dir_ / name, std::ios::binary);
    std::string data(bytes, '\x12');
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    PictureCount = static_cast<int16_t>(PictureCount + 1);
    PictureList[PictureCount] = PString<12>(name);
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : Commands())
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Tile faces drawn in colour `face` with the top-left corner of the tile at (x, y).
  bool TileIn(int x, int y, int face) const {
    auto f = Faces(x + 2, y + 2, 21, 16);
    return std::find(f.begin(), f.end(), face) != f.end();
  }
  fs::path dir_;
};

TEST_F(Screen, LaterGameRedrawsWhatAGameChanges) {
  FirstGame = false;
  Picture("a.pic", kPictureBytes);
  Start("", false);
  DrawGameScreen();
  auto c = Commands();
  const std::vector<std::string> head = {
      "DrvSetColor 14", "DrvBar 31 61 279 89", "DrvSetColor 0", "DrvTextBackground 0 11",
      "DrvMoveTo 140 38", "DrvText \"  0\"", "DrvSetColor 11", "DrvBar 136 111 174 124"};
  ASSERT_GE(c.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 8), head);
  // No background, panel or dissolve on a later game.
  EXPECT_FALSE(Has("DrvBar 0 0 640 350"));
  EXPECT_FALSE(Has("DrvSetOrigin 0 0"));
  // 32 letters, raised and grey.
  for (int i = 1; i <= 32; ++i)
    EXPECT_EQ(Faces(gametest::CellX(i), gametest::CellY(i)), (std::vector<int>{7})) << i;
  // The buttons, the status line and the frame.
  EXPECT_EQ(Faces(215, 290, 80, 20), (std::vector<int>{12}));
  EXPECT_EQ(Faces(115, 290, 80, 20), (std::vector<int>{7}));
  EXPECT_EQ(Faces(15, 290, 80, 20), (std::vector<int>{11}));
  EXPECT_TRUE(Has("DrvBar 10 320 630 345"));
  EXPECT_TRUE(Has("DrvFrame 318 20 624 310"));
  // The growing square, the whole frame, the rows below the view, the label strip.
  EXPECT_TRUE(Has("DrvBar 467 161 475 169"));
  EXPECT_TRUE(Has("DrvBar 327 21 615 309"));
  EXPECT_TRUE(Has("DrvBar 0 351 640 700"));
  EXPECT_EQ(Faces(319, 290, 304, 19), (std::vector<int>{6}));
  // The hidden picture at the end.
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[c.size() - 2], "DrvMoveTo 320 350");
  EXPECT_EQ(c.back().rfind("DrvPutImage 305 290 0", 0), 0u) << c.back();
}

TEST_F(Screen, StackRaisedForShortestWordThreeAndNine) {
  struct Case {
    int minLength, h, topY, topX;
  };
  for (const Case& k : {Case{3, 174, 116, 432}, Case{9, 42, 248, 351}}) {
    SetUp();
    FirstGame = false;
    MinWordLength = static_cast<int16_t>(k.minLength);
    Picture("b.pic", kPictureBytes);
    Start("", false);
    const uint64_t t0 = platform::NowMs();
    DrawGameScreen();
    EXPECT_EQ(platform::NowMs() - t0, static_cast<uint64_t>(k.h) * 10) << k.minLength;
    const std::string src = "DrvCopyRect 338 " + std::to_string(640 - k.h) + " 338 ";
    EXPECT_EQ(CountPrefix(src), k.h) << k.minLength;
    EXPECT_TRUE(Has(src + "289 270 1 0"));
    EXPECT_TRUE(Has(src + std::to_string(290 - k.h) + " 270 " + std::to_string(k.h) + " 0"));
    // The top row of the stack, built 350 rows below its place, green.
    const int rows = 11 - k.minLength;
    int tiles = 0;
    for (int a = k.minLength; a <= 10; ++a)
      for (int j = 1; j <= a; ++j) tiles += TileIn(WordRowStart(a) + (j - 1) * 27, 400 + 22 * a, 2);
    EXPECT_EQ(tiles, (k.minLength + 10) * rows / 2) << k.minLength;
    EXPECT_TRUE(TileIn(k.topX, k.topY + 350, 2)) << k.minLength;
    EXPECT_EQ(k.topY, 50 + 22 * k.minLength);
    TearDown();
  }
}

TEST_F(Screen, ShortPictureIsAReadError) {
  FirstGame = false;
  Picture("short.pic", kPictureBytes - 1);
  Start("", false);
  try {
    DrawGameScreen();
    FAIL() << "a short picture was accepted";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 100);
  }
}

TEST_F(Screen, MissingPictureIsFileNotFound) {
  FirstGame = false;
  PictureCount = 1;
  PictureList[1] = PString<12>("gone.pic");
  Start("", false);
  try {
    DrawGameScreen();
    FAIL() << "a missing picture was accepted";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
}

TEST_F(Screen, NewWordShiftsOnlyWhenTheLengthChanges) {
  Start("", false);
  PrevWordLength = 10;
  LetterUsed[4] = 1;
  PositionShown[3] = true;
  RevealedCount = 1;
  NewWord(10);
  EXPECT_EQ(CountPrefix("DrvCopyRect"), 0);  // first word of a game: no shift
  EXPECT_EQ(LettersFound, 0);
  EXPECT_EQ(WordRowX, 338);
  EXPECT_EQ(WordRowY, 270);
  EXPECT_EQ(LetterUsed[4], 0);
  EXPECT_FALSE(PositionShown[3]);
  EXPECT_EQ(RevealedCount, 0);
  for (int j = 1; j <= 10; ++j) EXPECT_TRUE(TileIn(338 + (j - 1) * 27, 270, 1)) << j;
  for (int i = 1; i <= 32; ++i)
    EXPECT_EQ(Faces(gametest::CellX(i), gametest::CellY(i)), (std::vector<int>{7})) << i;

  Clear();
  NewWord(10);  // a failed word: the same length, no shift
  EXPECT_EQ(CountPrefix("DrvCopyRect"), 0);

  const std::pair<int, int> found[] = {{9, 10}, {8, 19}, {7, 27}, {6, 34},
                                       {5, 40}, {4, 45}, {3, 49}};
  for (auto [length, letters] : found) {
    Clear();
    NewWord(static_cast<uint8_t>(length));
    EXPECT_EQ(CountPrefix("DrvCopyRect 320 "), 22) << length;
    EXPECT_EQ(LettersFound, letters) << length;
    EXPECT_EQ(PrevWordLength, length);
    EXPECT_EQ(WordRowX, WordRowStart(length));
    // The blue row comes after the shift, over the green row that came down.
    auto c = Commands();
    EXPECT_EQ(c[0].rfind("DrvCopyRect", 0), 0u);
    EXPECT_TRUE(TileIn(WordRowStart(length), 270, 1));
  }
}

}  // namespace
}  // namespace viva
