// SPDX-License-Identifier: GPL-3.0-or-later
// The font files: missing, short or damaged ones end the program with the runtime
// error report naming the file, never a crash or a read past the data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bgi/font.h"
#include "bgi_support.h"
#include "machine/platform.h"

namespace viva {
namespace {

namespace fs = std::filesystem;
using namespace bgitest;  // NOLINT: the test helpers

// Gives the font loader good, damaged and absent files and checks how each load ends. A fixture
// test runs in an empty directory of its own, made current in SetUp, so the loader meets just what
// Write put there. GameFont supplies good bytes from the source tree, Put16 and Put32 alter single
// fields, and Select runs the load and turns a ProgramExit into its exit code. A loaded font is
// kept, so bgi::ResetForTests has to come before new bytes are tried under the same name. The
// format test works in memory alone.
std::vector<uint8_t> GameFont(const char* name) {
  std::ifstream in(std::string(VIVA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Lowest byte first: 0xFFFFFFF0 is stored as F0 FF FF FF. Nothing is checked, so at + 3 must lie
// inside v.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
// Only the low 16 bits are kept; 255 is stored as FF 00.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

class BgiFontFile : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::CurrentDir();
    // The test's name keeps the tests of one run apart; remove_all then clears what an earlier run
    // with the same seed may have left.
    dir_ = fs::temp_directory_path() /
           ("viva_bgi_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    platform::SetCurrentDir(dir_.string());
    bgi::ResetForTests();
    // CountInk counts the whole surface, so ink from an earlier test would spoil it.
    platform::Video().Clear();
  }
  void TearDown() override {
    bgi::ResetForTests();
    platform::SetCurrentDir(saved_);
    fs::remove_all(dir_);
  }
  // Replaces a file of that name whole. The stream closes on return, so the bytes are in place
  // before the next load.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The exit code and report of selecting the font, or 0 when it loads.
  int Select(int font, std::string* report = nullptr) {
    ::testing::internal::CaptureStderr();
    int code = 0;
    try {
      bgi::InitGraph(4, 1, "");
      bgi::SetTextStyle(font, bgi::kHorizontal, 1);
      // Drawing, and not just selecting, lets a successful load leave ink for CountInk to find.
      bgi::OutTextXY(10, 10, "Ab");
    } catch (const platform::ProgramExit& e) {
      // The program's end arrives as an exception, so the test process lives on to check it.
      code = e.code;
    }
    // Fetched on both paths, because GoogleTest allows just one stderr capture at a time and the
    // next Select starts another.
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (report) *report = err;
    return code;
  }
  fs::path dir_;
  std::string saved_;
};

TEST_F(BgiFontFile, MissingFileIsError2) {
  std::string report;
  EXPECT_EQ(Select(bgi::kTripFont, &report), 2);
  EXPECT_NE(report.find("Runtime error 2"), std::string::npos) << report;
  EXPECT_NE(report.find("trip.chr"), std::string::npos) << report;
  // The font asked for by another name looks for that name.
  const int mine = bgi::InstallUserFont("Mine");
  EXPECT_EQ(Select(mine, &report), 2);
  // The report has the name in lower case with .chr added: Mine becomes mine.chr.
  EXPECT_NE(report.find("mine.chr"), std::string::npos) << report;
}

TEST_F(BgiFontFile, NameMatchedWhateverItsCase) {
  // Stored in capitals while the font is asked for by number, so a match that minds case would
  // miss it on a case-sensitive file system.
  Write("GOTH.CHR", GameFont("goth.chr"));
  EXPECT_EQ(Select(bgi::kGothFont), 0);
  EXPECT_GT(CountInk(), 0);
}

TEST_F(BgiFontFile, LoadedOnFirstUseOnly) {
  bgi::InitGraph(4, 1, "");
  EXPECT_EQ(bgi::InstallUserFont("trip"), bgi::kTripFont);  // no file yet: fine
  Write("trip.chr", GameFont("trip.chr"));
  EXPECT_EQ(Select(bgi::kTripFont), 0);
  // With the file gone a second read would end with code 2. There is no reset in between, and
  // InitGraph, which Select calls again, must not drop the font.
  fs::remove(dir_ / "trip.chr");
  EXPECT_EQ(Select(bgi::kTripFont), 0);  // read once, kept
}

TEST_F(BgiFontFile, DamagedFilesAreError11) {
  const std::vector<uint8_t> good = GameFont("trip.chr");
  // Stops here if the good file is absent or short, since the damage below writes at fixed places
  // in it.
  ASSERT_GT(good.size(), bgi::kChrHeaderSize + 256 * bgi::kChrGlyphEntrySize);
  const size_t table = bgi::kChrHeaderSize;
  const size_t strokes = table + 256 * bgi::kChrGlyphEntrySize;
  // All bytes after the table are strokes, so strokeBytes is the first offset past them and
  // strokeBytes + 1 a size one too large.
  const uint32_t strokeBytes = static_cast<uint32_t>(good.size() - strokes);
  // Table entries are 8 bytes, with the count at 2 and the offset at 4: the offset for A is at
  // table + 65 * 8 + 4 = table + 524.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](auto& v) { v.clear(); }},
      {"header cut", [](auto& v) { v.resize(20); }},
      {"table cut", [&](auto& v) { v.resize(table + 100); }},
      {"strokes cut by one byte", [](auto& v) { v.pop_back(); }},
      {"wrong magic", [](auto& v) { v[0] = 'X'; }},
      {"another format's magic", [](auto& v) { std::memcpy(v.data(), "RIFF", 4); }},
      {"unknown version", [](auto& v) { Put16(v, 4, 2); }},
      {"header size past the end", [](auto& v) { Put16(v, 6, 0xFFFF); }},
      {"header size too small", [](auto& v) { Put16(v, 6, 8); }},
      {"glyph count", [](auto& v) { Put16(v, 8, 255); }},
      {"stroke area past the end", [&](auto& v) { Put32(v, 12, strokeBytes + 1); }},
      {"stroke area huge", [](auto& v) { Put32(v, 12, 0xFFFFFFFF); }},
      {"zero design size", [](auto& v) { Put16(v, 18, 0); }},
      {"offset past the strokes", [&](auto& v) { Put32(v, table + 'A' * 8 + 4, strokeBytes); }},
      {"offset huge", [&](auto& v) { Put32(v, table + 'A' * 8 + 4, 0xFFFFFFF0); }},
      {"count past the strokes", [&](auto& v) { Put16(v, table + 0xFF * 8 + 2, 0xFFFF); }},
      {"bad pen code", [&](auto& v) { v[strokes] = 7; }},
  };
  for (const Case& c : cases) {
    // A fresh copy, so that each case carries its own damage alone.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    Write("trip.chr", bytes);
    bgi::ResetForTests();
    std::string report;
    // Select draws only Ab, yet damage to entry 0xFF must be refused as well, so the whole table
    // has to be checked at load.
    EXPECT_EQ(Select(bgi::kTripFont, &report), 11) << c.what;
    EXPECT_NE(report.find("\"trip.chr\""), std::string::npos) << c.what << ": " << report;
    EXPECT_NE(report.find("damaged font file"), std::string::npos) << c.what << ": " << report;
    // No ink shows that the file was refused before anything was drawn.
    EXPECT_EQ(CountInk(), 0) << c.what;
  }
}

// Every shorter file is refused, and random damage is either refused or harmless.
TEST_F(BgiFontFile, EveryTruncationAndRandomDamage) {
  for (const char* name : {"trip.chr", "goth.chr"}) {
    const std::vector<uint8_t> good = GameFont(name);
    bgi::FontData f;
    std::string error;
    // The whole file must parse first, or the refusals below would prove nothing.
    ASSERT_TRUE(bgi::ParseFont(good.data(), good.size(), f, error)) << error;
    for (size_t n = 0; n < good.size(); ++n) {
      // A vector of just n bytes, so a read past the cut also leaves the vector's data.
      std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
      EXPECT_FALSE(bgi::ParseFont(cut.data(), cut.size(), f, error)) << name << " " << n;
    }
  }
  // The fixed seed repeats the same damage on every run, so a failing round can be run again.
  std::mt19937 rng(866);
  const std::vector<uint8_t> good = GameFont("trip.chr");
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = good;
    // Odd rounds hit the whole file, even ones the first 32 + 256 * 8 = 2080 bytes.
    for (int k = 0; k < 8; ++k) {
      // Mostly the header and the glyph table, where damage can mislead a reader.
      const size_t at = rng() % (round % 2 ? bytes.size() : 32 + 256 * 8);
      bytes[at] = static_cast<uint8_t>(rng());
    }
    Write("trip.chr", bytes);
    bgi::ResetForTests();
    const int code = Select(bgi::kTripFont);
    // 0 is allowed because a new byte can equal the old one or still make a valid font.
    EXPECT_TRUE(code == 0 || code == 11) << round;
  }
}

TEST(BgiFontFormat, EncodeThenParseGivesTheSameFont) {
  bgi::FontData f;
  f.xMul = 2;
  f.xDiv = 5;
  f.yMul = 1;
  f.yDiv = 2;
  f.capTop = 50;
  f.baseline = 92;
  f.descender = 106;
  f.xHeightTop = 64;
  for (auto& g : f.glyphs) g.advance = 40;
  f.glyphs['A'].advance = 33;
  // The -3 and the 120, which lies below the descender at 106, check that signed and outlying
  // coordinates survive.
  f.glyphs['A'].moves = {{bgi::kPenUp, 0, 92}, {bgi::kPenDown, 10, 50}, {bgi::kPenDown, -3, 120}};
  // 0xFF is the last table entry, and its stroke starts and ends at one point.
  f.glyphs[0xFF].moves = {{bgi::kPenUp, 1, 1}, {bgi::kPenDown, 1, 1}};
  const std::vector<uint8_t> bytes = bgi::EncodeFont(f);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VCHR");
  bgi::FontData back;
  std::string error;
  ASSERT_TRUE(bgi::ParseFont(bytes.data(), bytes.size(), back, error)) << error;
  EXPECT_EQ(back.xMul, 2);
  EXPECT_EQ(back.yDiv, 2);
  EXPECT_EQ(back.baseline, 92);
  EXPECT_EQ(back.glyphs['A'].advance, 33);
  ASSERT_EQ(back.glyphs['A'].moves.size(), 3u);
  EXPECT_EQ(back.glyphs['A'].moves[2].x, -3);
  EXPECT_EQ(back.glyphs['A'].moves[2].y, 120);
  EXPECT_EQ(back.glyphs[0xFF].moves.size(), 2u);
  // Encoding again covers the stored fields not compared one by one above.
  EXPECT_EQ(bgi::EncodeFont(back), bytes);
}

}  // namespace
}  // namespace viva
