// SPDX-License-Identifier: GPL-3.0-or-later
// Golden frames of a whole game, played by the real program on the virtual clock with
// the real driver, fonts, help picture and one real picture, over a fixture dictionary
// of one word a length (so the game is known move by move): the start of a game, a
// letter found in the middle of a word, the board with its cursor, a wrong guess, and
// the end with the picture risen in full. Besides the pixel-for-pixel comparison
// (VIVA_UPDATE_GOLDEN=1 writes the frames anew), each frame is checked for what a
// player would see wrong first.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bgi/bgi.h"
#include "control/program.h"
#include "control/state_dump.h"
#include "dictionary/dictionary.h"
#include "game/state.h"
#include "base/cp866.h"
#include "host/data_location.h"
#include "machine/files.h"
#include "backends/headless/headless.h"
#include "host/png.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screens_support.h"

namespace viva {
namespace {

namespace fs = std::filesystem;

const std::map<int, std::string> kWords = {
    {10, "ЛИТЕРАТУРА"}, {9, "ТЕЛЕВИЗОР"}, {8, "КАРТОШКА"}, {7, "МАГАЗИН"},
    {6, "ДОРОГА"},      {5, "КНИГА"},     {4, "ЛУНА"},     {3, "КОТ"}};

// The board cell of a letter: the middle of its button.
std::string ClickLetter(const std::string& utf8Letter) {
  const int i = static_cast<uint8_t>(Cp866FromUtf8(utf8Letter)[0]) - 0x80 + 1;
  const int x = ((i - 1) % 8) * 32 + 44 + 14, y = ((i - 1) / 8) * 28 + 160 + 12;
  return "wait 100\nclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string Letters(const std::string& utf8Word) {
  std::string out;
  const std::string cp = Cp866FromUtf8(utf8Word);
  for (char c : cp) out += ClickLetter(Utf8FromCp866(std::string(1, c)));
  return out;
}

class GameGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("viva_game_golden_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "frames");
    for (const char* f : {"egac16.bin", "trip.chr", "goth.chr", "help.pct", "cat.pic"})
      fs::copy_file(fs::path(VIVA_SOURCE_DIR) / "data" / f, dir_ / f);
    WriteDictionary();
    ResetProgram();
  }
  // The program as before its first run.
  void ResetProgram() {
    ResetGameState();
    ResetRecordsForTests();
    ResetDictionary();
    UnloadDriverForTests();
    bgi::ResetForTests();
    platform::Video().Clear();
  }
  void TearDown() override {
    UnloadDriverForTests();
    bgi::ResetForTests();
    ResetDictionary();
    platform::SetCurrentDir(".");
    platform::SetRecordsDir("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The fixture words as the game's two dictionary files.
  void WriteDictionary() {
    std::vector<uint8_t> words, index;
    auto put32 = [&](int32_t v) {
      for (int b = 0; b < 4; ++b) index.push_back(static_cast<uint8_t>(v >> (8 * b)));
    };
    for (const auto& [length, word] : kWords) {
      const std::string cp = Cp866FromUtf8(word);
      ASSERT_EQ(static_cast<int>(cp.size()), length);
      put32(length);
      put32(1);
      index.push_back(static_cast<uint8_t>(words.size()));
      index.push_back(static_cast<uint8_t>(words.size() >> 8));
      index.push_back(0);
      index.push_back(0);
      words.push_back(static_cast<uint8_t>(length));
      words.insert(words.end(), cp.begin(), cp.end());
    }
    index.insert(index.end(), 12, 0);
    ScrambleWords(words.data(), words.size());
    std::ofstream(dir_ / "rus_word.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<long>(words.size()));
    std::ofstream(dir_ / "rus_tabl.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(index.data()), static_cast<long>(index.size()));
  }

  int Run(const std::string& script, bool mouse = true, const std::string& frames = "frames") {
    std::ofstream(dir_ / "script.txt") << script;
    platform::HeadlessCommandLine cmd;
    cmd.dataDir = dir_.string();
    cmd.scriptPath = (dir_ / "script.txt").string();
    cmd.options.framesDir = (dir_ / frames).string();
    cmd.options.mouse = mouse;
    cmd.options.maxMs = 3000000;
    platform::SetRecordsDir(dir_.string());
    return platform::RunHeadless(
        cmd, [](const std::vector<std::string>& a) { return RunProgram(a); },
        [](int c) { return StateJson(c); });
  }

  // A snapped frame, 640 x 350 palette indices.
  std::vector<uint8_t> Frame(const std::string& name, const std::string& frames = "frames") {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(platform::ReadPalettePng((dir_ / frames / (name + ".png")).string(), px, w, h))
        << name;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350);
    return px;
  }

  fs::path dir_;
};

struct View {
  const std::vector<uint8_t>& px;
  uint8_t operator()(int x, int y) const { return px[static_cast<size_t>(y) * 640 + x]; }
  // Every pixel of the rectangle (inclusive) in colour c.
  bool All(int x1, int y1, int x2, int y2, uint8_t c) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if ((*this)(x, y) != c) return false;
    return true;
  }
  // The bounding box of the pixels of colour c inside a rectangle; {} when there are none.
  struct Box {
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
    bool Empty() const { return x2 < 0; }
  };
  Box Find(int x1, int y1, int x2, int y2, uint8_t c) const {
    Box b;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if ((*this)(x, y) == c) {
          b.x1 = std::min(b.x1, x);
          b.y1 = std::min(b.y1, y);
          b.x2 = std::max(b.x2, x);
          b.y2 = std::max(b.y2, y);
        }
    return b;
  }
};

// A word-row tile at (x, 270): its bevel, its face colour, and its letter (colour c, or
// none for c < 0) inside the face without touching the bevel.
void ExpectTile(const View& v, int x, uint8_t face, int letterColour) {
  SCOPED_TRACE("tile at x " + std::to_string(x));
  EXPECT_EQ(v(x + 5, 270), 15);   // white top bevel
  EXPECT_EQ(v(x, 275), 11);       // light cyan left
  EXPECT_EQ(v(x + 10, 290), 8);   // dark grey bottom
  EXPECT_EQ(v(x + 25, 280), 3);   // cyan right
  EXPECT_EQ(v(x + 3, 273), face);
  EXPECT_EQ(v(x + 22, 287), face);
  if (letterColour < 0) {
    EXPECT_TRUE(v.All(x + 2, 272, x + 23, 288, face));
    return;
  }
  const auto letter = v.Find(x + 2, 272, x + 23, 288, static_cast<uint8_t>(letterColour));
  ASSERT_FALSE(letter.Empty());
  EXPECT_GE(letter.x1, x + 3);
  EXPECT_LE(letter.x2, x + 22);
  EXPECT_GE(letter.y1, 273);
  EXPECT_LE(letter.y2, 287);
}

// A board cell in one of its looks: face, and the bevel of raised or pressed.
void ExpectCell(const View& v, int index, uint8_t face, bool raised) {
  const int x = ((index - 1) % 8) * 32 + 44, y = ((index - 1) / 8) * 28 + 160;
  SCOPED_TRACE("cell " + std::to_string(index));
  EXPECT_EQ(v(x + 3, y + 22), face);
  EXPECT_EQ(v(x + 1, y + 1), raised ? 15 : 0);
  EXPECT_EQ(v(x + 28, y + 25), 0);
}

// The status text: blue, inside the light grey bar, centred (the layout counts 8 pixels
// a character, the most any letter takes; narrow ones and the bearings of the first
// and last letters make the ink up to two characters shorter).
void ExpectStatus(const View& v, int n) {
  const auto text = v.Find(0, 310, 639, 349, 1);
  ASSERT_FALSE(text.Empty());
  EXPECT_GE(text.y1, 326);
  EXPECT_LE(text.y2, 339);
  EXPECT_GE(text.x1, 20);
  EXPECT_LE(text.x2, 610);
  EXPECT_LE(text.x2 - text.x1 + 1, n * 8);
  EXPECT_GE(text.x2 - text.x1 + 1, n * 8 - 16);
  EXPECT_NEAR((text.x1 + text.x2) / 2, 320, 6);
}

// The driver text of a box: which of its three cells hold digits (colour 0 pixels).
std::string Cells(const View& v, int x, int y) {
  std::string out;
  for (int c = 0; c < 3; ++c)
    out += v.Find(x + 8 * c, y, x + 8 * c + 7, y + 13, 0).Empty() ? '_' : '#';
  return out;
}

TEST_F(GameGolden, AWholeGame) {
  std::string s = "wait 4000\nkey Enter\nwait 7000\nkey Enter\nwait 3000\nsnap game_start\n";
  // Move 1 misses (Ф), move 2 finds Т twice: the frame while the turn waits.
  s += ClickLetter("Ф") + "wait 100\nkey Enter\n";
  s += ClickLetter("Т") + "wait 100\nsnap game_midword\nkey Enter\n";
  // Move 3: the cursor walked by keys, then a wrong guess.
  s += "wait 100\nkey Right\nwait 50\nkey Right\nwait 50\nkey Down\nwait 50\nsnap game_cursor\n";
  s += "wait 100\nclick 25 200\n" + Letters("ЛИЕРАУРЕ") + "wait 5000\nsnap game_wrong\nkey Enter\n";
  // Moves 4 to 11: every word by a guess, then the name, the picture, the table.
  for (int length = 10; length >= 3; --length) {
    s += "wait 4000\nclick 25 200\n" + Letters(kWords.at(length)) + "wait 100\nkey Enter\n";
  }
  s += "wait 5000\ntype ТЕСТ\nkey Enter\nwait 8000\nsnap game_end\nstate end\n";
  s += "key Enter\nwait 200\nkey Enter\nwait 3000\nkey Alt-E\n";
  ASSERT_EQ(Run(s), 0);
  EXPECT_EQ(MoveCount, 1);  // the next game had begun when Exit came
  ASSERT_EQ(RecordCount, 1);
  EXPECT_EQ(RecordTable[1].Moves, 11);

  {
    SCOPED_TRACE("game_start");
    const auto px = Frame("game_start");
    const View v{px};
    EXPECT_TRUE(v.All(31, 61, 279, 89, 14));    // the forecast bar, yellow before a move
    EXPECT_TRUE(v.All(136, 111, 174, 124, 11)); // the percent box, empty
    EXPECT_EQ(Cells(v, 140, 38), "__#");        // "  0"
    for (int j = 0; j < 10; ++j) ExpectTile(v, 338 + 27 * j, 1, -1);
    // The word stack: lengths 9 down to 3, green, centred on x 471, 22 rows apart.
    for (int a = 3; a <= 9; ++a) {
      const int x0 = (10 - a) * 27 / 2 + 338, y = 50 + 22 * a;
      EXPECT_EQ(v(x0 + 5, y), 15) << a;
      EXPECT_EQ(v(x0 - 1, y + 5), 9) << a;
      EXPECT_EQ(v(x0 + 27 * (a - 1) + 26, y + 5), 9) << a;
      for (int j = 0; j < a; ++j) EXPECT_EQ(v(x0 + 27 * j + 12, y + 10), 2) << a << " " << j;
    }
    EXPECT_TRUE(v.All(319, 21, 623, 115, 9));   // nothing above the stack's top row
    EXPECT_EQ(v(325, 300), 6);                  // the label strip
    EXPECT_FALSE(v.Find(443, 290, 520, 309, 14).Empty());
    ExpectCell(v, 1, 11, false);                // the cursor on А
    ExpectCell(v, 2, 7, true);
    ExpectStatus(v, 30);
    testing::ExpectGoldenPixels("game_start", px);
  }
  {
    SCOPED_TRACE("game_midword");
    const auto px = Frame("game_midword");
    const View v{px};
    // The big letter: yellow over its black shadow, inside the frame, above the stack.
    const auto big = v.Find(319, 21, 623, 115, 14);
    ASSERT_FALSE(big.Empty());
    EXPECT_GE(big.x1, 456);
    EXPECT_LE(big.x2, 490);
    EXPECT_GE(big.y1, 21);
    EXPECT_LT(big.y2, 116);
    const auto shadow = v.Find(450, 21, 500, 115, 0);
    ASSERT_FALSE(shadow.Empty());
    EXPECT_GT(shadow.x2, big.x2);
    EXPECT_GT(shadow.y2, big.y2);
    // Т at positions 3 and 7 in the just-found look, the rest blank.
    for (int j = 0; j < 10; ++j) {
      const bool t = j == 2 || j == 6;
      ExpectTile(v, 338 + 27 * j, t ? 12 : 1, t ? 15 : -1);
    }
    ExpectCell(v, 21, 9, false);  // Ф, used
    ExpectCell(v, 19, 9, false);  // Т, used
    ExpectCell(v, 1, 7, true);
    EXPECT_EQ(v(31, 75), 15);                   // one move: white to x 31,
    EXPECT_EQ(v(32, 75), 0);                    // the marker at 32,
    EXPECT_TRUE(v.All(33, 61, 279, 89, 9));     // 0 %: light blue
    EXPECT_EQ(Cells(v, 140, 38), "__#");        // "  1"
    EXPECT_EQ(Cells(v, 140, 111), "__#");       // "  0"
    ExpectStatus(v, 55);
    testing::ExpectGoldenPixels("game_midword", px);
  }
  {
    SCOPED_TRACE("game_cursor");
    const auto px = Frame("game_cursor");
    const View v{px};
    for (int j = 0; j < 10; ++j) {
      const bool t = j == 2 || j == 6;
      ExpectTile(v, 338 + 27 * j, t ? 11 : 1, t ? 0 : -1);
    }
    EXPECT_TRUE(v.All(319, 21, 623, 115, 9));   // the big letter erased
    ExpectCell(v, 11, 11, false);               // А, Right, Right, Down: К
    ExpectCell(v, 1, 7, true);
    EXPECT_EQ(v(34, 75), 15);                   // two moves: white to 34,
    EXPECT_EQ(v(35, 75), 0);                    // the marker at 35,
    EXPECT_TRUE(v.All(36, 61, 279, 89, 4));     // 100 %: red
    EXPECT_EQ(Cells(v, 140, 111), "###");       // "100"
    ExpectStatus(v, 30);
    testing::ExpectGoldenPixels("game_cursor", px);
  }
  {
    SCOPED_TRACE("game_wrong");
    const auto px = Frame("game_wrong");
    const View v{px};
    for (int j = 0; j < 10; ++j) ExpectTile(v, 338 + 27 * j, 12, 15);
    EXPECT_EQ(v(13, 200), 15);                  // the word button raised again
    EXPECT_EQ(v(20, 250), 7);
    EXPECT_TRUE(v.All(38, 61, 279, 89, 9));     // the word's letters no longer count
    EXPECT_EQ(Cells(v, 140, 111), "__#");
    ExpectStatus(v, 38);
    testing::ExpectGoldenPixels("game_wrong", px);
  }
  {
    SCOPED_TRACE("game_end");
    const auto px = Frame("game_end");
    const View v{px};
    // The picture's rows 2 to 290 and columns 1 to 295 fill the frame from row 21 to 309.
    std::ifstream f(dir_ / "cat.pic", std::ios::binary);
    std::vector<uint8_t> pic(44225);
    f.read(reinterpret_cast<char*>(pic.data()), static_cast<long>(pic.size()));
    int wrong = 0;
    for (int y = 21; y <= 309; ++y) {
      for (int x = 320; x <= 614; ++x) {
        const size_t n = static_cast<size_t>(y - 21 + 1) * 305 + (x - 320);
        const uint8_t b = pic[n / 2];
        const uint8_t c = n % 2 == 0 ? b >> 4 : b & 15;
        if (v(x, y) != c) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(v.All(319, 21, 319, 289, 9));   // one column of the frame's blue left
    EXPECT_TRUE(v.All(615, 21, 623, 289, 9));   // and nine right
    EXPECT_EQ(v(318, 20), 15);                  // the frame itself untouched
    EXPECT_EQ(v(309, 14), 0);
    ExpectStatus(v, 33);
    testing::ExpectGoldenPixels("game_end", px);
  }
}


// A whole game played by keys alone while the pointer stands still over the word stack:
// the pointer is on view when the stack slides (the word button draws it again), and
// no frame may hold its image anywhere but at its place. Each frame is the same as in a
// game without a mouse, except inside the pointer's rectangle.
TEST_F(GameGolden, ThePointerLeavesNoImageBehind) {
  constexpr int kPointerX = 460, kPointerY = 180;  // over the rows of 5 to 7 letters
  auto right = [](int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += "key Right\n";
    return out;
  };
  std::vector<std::string> snaps;
  auto snap = [&](const std::string& name) {
    snaps.push_back(name);
    return "snap " + name + "\n";
  };
  std::string s = "wait 4000\nkey Enter\nwait 7000\nkey Enter\nwait 3000\n" + snap("start");
  for (int length = 10; length >= 3; --length) {
    const std::string word = Cp866FromUtf8(kWords.at(length));
    // Left from the first column reaches the word button; each letter is walked to
    // from А, since no letter is used.
    s += "wait 100\nkey Left\nwait 50\nkey Enter\n";
    for (char c : word) s += "wait 50\n" + right(static_cast<uint8_t>(c) - 0x80) + "key Enter\n";
    const std::string n = std::to_string(length);
    s += "wait 200\n" + snap("right_" + n) + "key Enter\n";
    // The fanfare (0.94 s) and the pause of 0.5 s, then the slide of 1.54 s.
    if (length > 3) {
      s += "wait 2200\n" + snap("sliding_" + n);
      s += "wait 2000\n" + snap("slid_" + n);
    }
  }
  s += "wait 3000\ntype ТЕСТ\nkey Enter\nwait 8000\n" + snap("picture");
  s += "key Enter\nwait 200\n" + snap("table") + "key Enter\nwait 3000\n" + snap("next");
  s += "key Alt-E\n";

  ASSERT_EQ(Run(s, false, "keys"), 0);
  ASSERT_EQ(RecordCount, 1);
  ResetProgram();
  fs::remove(dir_ / "RECORDS");
  ASSERT_EQ(Run("move " + std::to_string(kPointerX) + " " + std::to_string(kPointerY) + "\n" + s,
                true, "mouse"),
            0);
  ASSERT_EQ(RecordCount, 1);

  std::ifstream f(dir_ / "egac16.bin", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), {});
  driver::Resource res;
  std::string why;
  ASSERT_TRUE(driver::ParseResource(file.data(), file.size(), res, why)) << why;
  const int x1 = kPointerX - res.hotX, y1 = kPointerY - res.hotY;
  const int x2 = x1 + res.pointerWidth - 1, y2 = y1 + res.pointerHeight - 1;

  for (const std::string& name : snaps) {
    SCOPED_TRACE(name);
    const auto keys = Frame(name, "keys"), mouse = Frame(name, "mouse");
    ASSERT_EQ(keys.size(), mouse.size());
    int outside = 0, inside = 0;
    View::Box where;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const size_t k = static_cast<size_t>(y) * 640 + x;
        if (keys[k] == mouse[k]) continue;
        if (x >= x1 && x <= x2 && y >= y1 && y <= y2) {
          ++inside;
          continue;
        }
        ++outside;
        where.x1 = std::min(where.x1, x);
        where.y1 = std::min(where.y1, y);
        where.x2 = std::max(where.x2, x);
        where.y2 = std::max(where.y2, y);
      }
    }
    EXPECT_EQ(outside, 0) << "pixels differ in (" << where.x1 << ", " << where.y1 << ")-("
                          << where.x2 << ", " << where.y2 << ")";
    // On view during and after every slide (and the test sees it).
    if (name.rfind("slid", 0) == 0) {
      EXPECT_GT(inside, 0);
    }
  }
}

}  // namespace
}  // namespace viva
