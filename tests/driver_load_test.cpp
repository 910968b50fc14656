// SPDX-License-Identifier: GPL-3.0-or-later
// The driver file: its parser, LoadDriver's record reading and failures, the command
// wrappers, the recorder and the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "driver_support.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "host/png.h"
#include "screen/driver_interface.h"

namespace viva {
namespace {

namespace fs = std::filesystem;

// Checks the driver image as bytes given to ParseResource, as a file read by LoadDriver, through
// the Drv wrappers, and straight at driver::Entry. The damage cases start from a good image built
// in memory and change one thing each, so a refusal can be traced to it. The loaded driver, the
// recorder, the trace sink and the video surface outlive a single test, so tests reset what they
// use; the DriverLoad fixture does so around each of its own. Two tests read data/egac16.bin and
// need the source tree.
std::vector<uint8_t> GoodImage() { return driver::BuildResource(drivertest::TestResource()); }

// Stores v low byte first: 60000 (0xEA60) at 24 becomes 0x60, 0xEA. It overwrites in place without
// a bounds check, so b must hold at least at + 2 bytes.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(DriverResource, RoundTrip) {
  auto bin = GoodImage();
  // LoadDriver reads records of 128 bytes and drops a part record at the end, so an image of
  // another length would lose its tail.
  EXPECT_EQ(bin.size() % 128, 0u);
  driver::Resource r;
  std::string why;
  ASSERT_TRUE(driver::ParseResource(bin.data(), bin.size(), r, why)) << why;
  auto want = drivertest::TestResource();
  EXPECT_EQ(0, std::memcmp(r.font, want.font, sizeof r.font));
  EXPECT_EQ(r.pointerWidth, 3);
  EXPECT_EQ(r.pointerHeight, 4);
  EXPECT_EQ(r.hotX, 1);
  EXPECT_EQ(r.hotY, 1);
  EXPECT_EQ(r.pointer, want.pointer);
}

TEST(DriverResource, DamagedImagesAreRejected) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The pointer begins at 32 + 3584: the header, then 256 glyphs of 14 rows. Byte 100 is therefore
  // row 12 of glyph 4, where a changed value is still a legal font row and only the checksum can
  // tell. Hot spot 3 is the first column outside a pointer 3 wide.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"header cut", [](auto& b) { b.resize(31); }},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }},
      {"other version", [](auto& b) { Put16(b, 8, 2); }},
      {"other header size", [](auto& b) { Put16(b, 10, 40); }},
      {"glyph height 16", [](auto& b) { Put16(b, 14, 16); }},
      {"pointer width 0", [](auto& b) { Put16(b, 16, 0); }},
      {"pointer 65535 high", [](auto& b) { Put16(b, 18, 65535); }},
      {"hot spot outside", [](auto& b) { Put16(b, 20, 3); }},
      {"payload size too big", [](auto& b) { Put16(b, 24, 60000); }},
      {"payload cut", [](auto& b) { b.resize(3600); }},
      {"font byte changed", [](auto& b) { b[100] ^= 1; }},
      {"pointer byte changed", [](auto& b) { b[32 + 3584] ^= 4; }},
      {"checksum changed", [](auto& b) { b[28] ^= 0x80; }},
      {"pointer colour 17",
       [](auto& b) {
         // Built anew instead of patched, so the checksum fits the data and the colour itself must
         // cause the refusal. Pointer bytes hold colour + 1, which makes 16 the highest valid one.
         auto r = drivertest::TestResource();
         r.pointer[5] = 17;
         b = driver::BuildResource(r);
       }},
  };
  for (const auto& c : cases) {
    auto bin = GoodImage();
    c.damage(bin);
    std::vector<uint8_t> exact(bin);  // a buffer of exactly that size, for the sanitizer
    exact.shrink_to_fit();
    driver::Resource r;
    std::string why;
    EXPECT_FALSE(driver::ParseResource(exact.data(), exact.size(), r, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  driver::Resource r;
  std::string why;
  // 4000 bytes would be enough for an image, so the null pointer has to be refused for itself, not
  // for its size.
  EXPECT_FALSE(driver::ParseResource(nullptr, 4000, r, why));
}

TEST(DriverResource, CommittedFileHasJoiningBoxLinesAndDigits) {
  std::ifstream in(std::string(VIVA_SOURCE_DIR) + "/data/egac16.bin", std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<uint8_t> bin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bin.size() % 128, 0u);
  driver::Resource r;
  std::string why;
  ASSERT_TRUE(driver::ParseResource(bin.data(), bin.size(), r, why)) << why;
  // Vertical strokes run through all 14 rows, horizontal ones across all 8 columns, at
  // the same column and row in every glyph, so cells placed side by side join.
  auto column = [&](uint8_t c) {
    // ANDing the rows keeps just the pixel columns set in all 14. A horizontal arm fills one row
    // and so drops out, which lets crossing glyphs be compared with the plain vertical stroke.
    uint8_t all = 0xFF;
    for (int row = 0; row < 14; ++row) all &= r.font[c][row];
    return all;
  };
  const uint8_t vertical = column(0xB3);  // │
  EXPECT_NE(vertical, 0);
  for (uint8_t c : {0xB4, 0xC3, 0xC5}) EXPECT_EQ(column(c), vertical) << int(c);
  int across = -1;
  for (int row = 0; row < 14; ++row)
    if (r.font[0xC4][row] == 0xFF) across = row;  // ─
  // Stops the test if no row is full, because across would still be -1 and is used as an index
  // below.
  ASSERT_GE(across, 0);
  for (uint8_t c : {0xC2, 0xC1, 0xC5, 0xC3, 0xB4}) {
    uint8_t row = r.font[c][across];
    // Bit 7 is the leftmost pixel. The stroke's own columns are taken out so that only the arms
    // are demanded: with a stroke of 0x18 the halves are 0xE0 and 0x07.
    uint8_t leftHalf = 0xF0 & ~vertical, rightHalf = 0x0F & ~vertical;
    if (c != 0xC3) {  // ├ has no left arm
      EXPECT_EQ(row & leftHalf, leftHalf) << int(c);
    }
    if (c != 0xB4) {  // ┤ has no right arm
      EXPECT_EQ(row & rightHalf, rightHalf) << int(c);
    }
  }
  // Upper corners must reach the bottom row and lower corners the top row, where the neighbouring
  // cell's stroke carries on.
  for (uint8_t c : {0xDA, 0xBF}) EXPECT_EQ(r.font[c][13] & vertical, vertical) << int(c);  // ┌ ┐
  for (uint8_t c : {0xC0, 0xD9}) EXPECT_EQ(r.font[c][0] & vertical, vertical) << int(c);   // └ ┘
  for (int c = '0'; c <= '9'; ++c) {
    int bits = 0;
    // Counts the set pixels of the 8 x 14 cell, so a blank or nearly blank digit fails.
    for (int row = 0; row < 14; ++row) bits += __builtin_popcount(r.font[c][row]);
    EXPECT_GT(bits, 10) << char(c);
  }
  EXPECT_EQ(r.hotX, 0);
  EXPECT_EQ(r.hotY, 0);
  EXPECT_EQ(r.pointer[0], 1);  // black outline at the tip
}

// A folder of its own for each test, made the program's current directory.
class DriverLoad : public ::testing::Test {
 protected:
  // The process id and test name keep tests running in parallel out of each other's folders. A
  // driver left loaded by an earlier test is dropped here, so loading starts afresh.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("viva_driver_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    platform::SetCurrentDir(dir_.string());
    UnloadDriverForTests();
    ::unsetenv("VIVA_MAXAVAIL");
  }
  // The recorder goes first: it points at a vector local to the test body, which is already
  // destroyed by now.
  void TearDown() override {
    SetDriverRecorder(nullptr);
    UnloadDriverForTests();
    ::unsetenv("VIVA_MAXAVAIL");
    platform::SetCurrentDir(".");
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadDriver opens it.
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The exit code LoadDriver ends the program with; 0 when it returned.
  static int LoadCode() {
    // The program's end arrives as an exception, which lets the test go on after a failed load.
    // Other exceptions pass through and fail the test.
    try {
      LoadDriver();
    } catch (const platform::ProgramExit& e) {
      return e.code;
    }
    return 0;
  }
  fs::path dir_;
};

TEST_F(DriverLoad, FailuresEndWithTheirCodes) {
  auto good = GoodImage();
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> file;  // nullptr: no file at all
    int code;
  };
  // A file without one whole 128-byte record is a read error. Cutting one byte off the good image
  // costs its entire last record, and what remains is no valid image. Fifty extra bytes make no
  // full record, so they are dropped and the file loads.
  const Case cases[] = {
      {"missing", nullptr, platform::kFileNotFound},
      {"empty", [] { return std::vector<uint8_t>{}; }, platform::kReadError},
      {"shorter than one record", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 100); },
       platform::kReadError},
      {"wrong magic", [&] { auto b = good; b[1] = 0; return b; }, platform::kInvalidFormat},
      {"last record cut off",
       [&] { return std::vector<uint8_t>(good.begin(), good.end() - 1); }, platform::kInvalidFormat},
      {"trailing part record dropped",
       [&] { auto b = good; b.resize(b.size() + 50, 0xEE); return b; }, 0},
  };
  for (const auto& c : cases) {
    // Removes the previous case's file; a case whose function is empty then runs with none.
    fs::remove(dir_ / "egac16.bin");
    if (c.file) Write("egac16.bin", c.file());
    EXPECT_EQ(LoadCode(), c.code) << c.name;
    EXPECT_EQ(DriverLoaded(), c.code == 0) << c.name;
    UnloadDriverForTests();
  }
}

TEST_F(DriverLoad, NameMatchedWithoutCase) {
  // On a file system that tells case apart, only a search that ignores case finds this name.
  Write("EGAC16.BIN", GoodImage());
  EXPECT_EQ(LoadCode(), 0);
  EXPECT_TRUE(DriverLoaded());
}

TEST_F(DriverLoad, NoRoomPrintsAndSendsNothing) {
  Write("egac16.bin", GoodImage());
  ::setenv("VIVA_MAXAVAIL", "3000", 1);  // less than (n + 1) x 128
  std::vector<DriverRecord> sent;
  SetDriverRecorder(&sent);
  // Set beforehand because an earlier test may have left it true, and the last check needs a known
  // start.
  platform::Video().graphics = false;
  ::testing::internal::CaptureStdout();
  // Unlike a bad file, lack of memory does not end the program: DriverStart prints the message and
  // returns false. The 3000 bytes would not even hold the font's 3584.
  bool started = DriverStart(1);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(started);
  EXPECT_EQ(out, "ERROR.  No room for driver.\n");
  EXPECT_FALSE(DriverLoaded());
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(platform::Video().graphics);
}

TEST_F(DriverLoad, StartSendsInitAndCharSizeAndStopEnds) {
  Write("egac16.bin", GoodImage());
  std::vector<DriverRecord> sent;
  SetDriverRecorder(&sent);
  // Gives the surface a colour other than 0, so that the clearing at start can be seen.
  platform::Video().pixels.fill(7);
  ASSERT_TRUE(DriverStart(1));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].command, driver::kDrvInit);
  EXPECT_EQ(sent[0].words, (DriverWords{1, 0}));
  EXPECT_EQ(sent[1].command, driver::kDrvCharSize);
  EXPECT_EQ(sent[1].words, (DriverWords{14, 1}));
  EXPECT_TRUE(platform::Video().graphics);
  EXPECT_EQ(platform::Video().Row(400)[400], 0);  // cleared at start
  DrvSetColor(4);
  DrvBar(0, 0, 1, 1);
  EXPECT_EQ(platform::Video().Row(1)[1], 4);  // recorded and drawn
  DriverStop();
  EXPECT_EQ(sent.back().command, driver::kDrvInit);
  // Init serves for both ends: first word 1 starts graphics, 0 stops them.
  EXPECT_EQ(sent.back().words, (DriverWords{0, 0}));
  EXPECT_FALSE(platform::Video().graphics);
}

TEST(DriverRecorder, RecordsEveryWrapperWithoutADriver) {
  // A driver left loaded would draw these commands and spoil the pixel comparison at the end.
  UnloadDriverForTests();
  std::vector<DriverRecord> sent;
  SetDriverRecorder(&sent);
  auto before = platform::Video().pixels;
  const int16_t xy[] = {0, 0, 15, 7, 30, 0, 0, 0};
  DrvSetColor(11);
  DrvMoveTo(140, -38);
  DrvLineTo(5, 6);
  DrvFillPolygon(4, xy);
  DrvFrame(1, 2, 3, 4);
  DrvBar(31, 61, 54, 89);
  DrvTextBackground(0, 11);
  DrvText(Cp("  5"));
  DrvPutImage(305, 290, 0, nullptr);
  DrvCopyRect(1, 2, 3, 4, 5, 6, 0);
  DrvSetOrigin(360);
  DrvCharSize(14, 1);
  DrvPointerShow(100, 200);
  DrvPointerHide();
  SetDriverRecorder(nullptr);
  DrvBar(0, 0, 5, 5);  // no recorder, no driver: nothing at all
  using W = DriverWords;
  // Words are unsigned, so -38 is kept as 65498. The polygon's point count and the image pointer
  // are not among the words, text takes one word per character, and pointer show and hide share a
  // command told apart by its first word.
  const std::pair<uint16_t, W> want[] = {
      {driver::kDrvSetColor, {11}},
      {driver::kDrvMoveTo, {140, static_cast<uint16_t>(-38)}},
      {driver::kDrvLineTo, {5, 6}},
      {driver::kDrvFillPolygon, {0, 0, 15, 7, 30, 0, 0, 0}},
      {driver::kDrvFrame, {1, 2, 3, 4}},
      {driver::kDrvBar, {31, 61, 54, 89}},
      {driver::kDrvTextBackground, {0, 11}},
      {driver::kDrvText, {' ', ' ', '5'}},
      {driver::kDrvPutImage, {305, 290, 0}},
      {driver::kDrvCopyRect, {1, 2, 3, 4, 5, 6, 0}},
      {driver::kDrvSetOrigin, {0, 360}},
      {driver::kDrvCharSize, {14, 1}},
      {driver::kDrvPointer, {0, 100, 200}},
      {driver::kDrvPointer, {1}},
  };
  ASSERT_EQ(sent.size(), std::size(want));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].command, want[i].first) << i;
    EXPECT_EQ(sent[i].words, want[i].second) << driver::CommandName(want[i].first);
  }
  // Compared inside EXPECT_TRUE so that a failure does not print the whole surface.
  EXPECT_TRUE(platform::Video().pixels == before);
}

TEST(DriverTrace, NamesAndParametersInOrder) {
  // Built before the sink is set, because its constructor sends an init command that would
  // otherwise head the trace.
  drivertest::Driver d;
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  platform::SetTraceSink(sink);
  const uint8_t px[4] = {};
  d.Send(driver::kDrvBar, {31, 61, 54, 89});
  d.Text(std::string_view(Cp("  5").view()));
  // Goes in as three code page 866 bytes and must come out of the trace as UTF-8 again.
  d.Text(std::string_view(Cp("┌─Я").view()));
  d.Polygon({0, 0, 15, 7, 30, 0, 0, 0});
  d.Send(driver::kDrvPutImage, {305, 290, 0}, 0, px, sizeof px);
  d.Send(driver::kDrvMoveTo, {-5, 700});
  d.Send(driver::kDrvPointer, {0, 10, 20});
  d.Send(driver::kDrvPointer, {1});
  d.Send(driver::kDrvSetOrigin, {0, 360});
  d.Send(driver::kDrvCopyRect, {320, 99, 320, 100, 300, 190, 0});
  // The sink is detached before the file is read and closed, so that no later command writes to
  // it.
  platform::SetTraceSink(nullptr);
  std::rewind(sink);
  std::string all;
  char buf[256];
  while (std::fgets(buf, sizeof buf, sink)) {
    std::string line(buf);
    // Without a space find gives npos, and npos + 1 wraps to 0, which keeps the whole line.
    all += line.substr(line.find(' ') + 1);  // drop the time
  }
  std::fclose(sink);
  EXPECT_EQ(all,
            "DrvBar 31 61 54 89\n"
            "DrvText \"  5\"\n"
            "DrvText \"┌─Я\"\n"
            "DrvFillPolygon 4 0 0 15 7 30 0 0 0\n"
            "DrvPutImage 305 290 0\n"
            "DrvMoveTo -5 700\n"
            "DrvPointer 0 10 20\n"
            "DrvPointer 1\n"
            "DrvSetOrigin 0 360\n"
            "DrvCopyRect 320 99 320 100 300 190 0\n");
}

TEST(DriverEntry, DamagedImageAtInitIsError11) {
  driver::Reset();
  auto bin = GoodImage();
  // Byte 40 lies in the font, past the 32 header bytes, so the header stays valid and the driver
  // must notice the damage from the data when init reaches it.
  bin[40] ^= 0xFF;
  drivertest::Image img(bin);
  driver::CommandBlock cmd{driver::kDrvInit, 0};
  driver::ParamBlock p;
  p.w[0] = 1;
  try {
    driver::Entry(img.data, img.size, cmd, p);
    ADD_FAILURE() << "no error";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 11);
  }
  driver::Reset();
}

// The real driver file drawing a test card; written as a PNG to look at.
TEST_F(DriverLoad, TestCardWithTheCommittedFile) {
  // Leaves the fixture's empty folder for the real data; TearDown still deletes only the temporary
  // one.
  platform::SetCurrentDir(std::string(VIVA_SOURCE_DIR) + "/data");
  ASSERT_TRUE(DriverStart(1));
  DrvSetColor(7);
  DrvBar(0, 0, 640, 350);
  // The records table's box lines: rows 13 apart in 14-row cells.
  DrvSetColor(0);
  DrvTextBackground(0, 15);
  auto text = [](int x, int y, const char* utf8) {
    DrvMoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    DrvText(Cp(utf8));
  };
  text(345, 91, "┌───────┬──────────────┬───────┐");
  text(345, 105, "│       │              │       │");
  text(345, 119, "├───────┼──────────────┼───────┤");
  // Rows start at 132, 145 and 158, each cell overlapping the next by one pixel row, so the
  // strokes must join despite the overlap.
  for (int i = 1; i <= 3; ++i) text(345, 119 + 13 * i, "│       │              │       │");
  DrvSetColor(4);
  text(371, 132, "1");
  text(545, 132, " 42");
  DrvSetColor(0);
  text(371, 145, "2");
  text(545, 145, "100");
  text(345, 131 + 13 * 3, "└───────┴──────────────┴───────┘");
  DrvTextBackground(0, 11);
  text(20, 20, "0123456789  АБВГДЕЖЗИЙКЛМНОП");
  text(20, 40, "РСТУФХЦЧШЩЪЫЬЭЮЯ абвгдежзийклмноп");
  // Code page 866 keeps the small letters in two runs, 0xA0 to 0xAF and 0xE0 to 0xEF, with the box
  // glyphs between them; the samples cover both.
  text(20, 60, "рстуфхцчшщъыьэюя ЁёABCXYZ abcxyz ,-._");
  DrvSetColor(14);
  DrvTextBackground(0, 1);
  text(140, 111, "  5");
  text(140, 130, " 37%");
  // Pyramid tiles, lines and frames.
  for (int t = 0; t < 4; ++t) {
    int x = 20 + 30 * t, y = 200;
    auto poly = [&](int colour, std::initializer_list<int> rel) {
      DrvSetColor(static_cast<int16_t>(colour));
      std::vector<int16_t> xy;
      int k = 0;
      // Even positions are x offsets and odd ones y offsets. For t = 1, where x is 50, the pair
      // 15, 7 becomes 65, 207.
      for (int v : rel) xy.push_back(static_cast<int16_t>(v + (k++ % 2 ? y : x)));
      DrvFillPolygon(static_cast<int>(xy.size() / 2), xy.data());
    };
    // The four polygons repeat their first point at the end and together fill a 30 x 30 square.
    // Tiles are also 30 apart, so neighbours meet at their edges and gaps would show.
    poly(11, {0, 0, 15, 7, 30, 0, 0, 0});
    poly(9, {0, 0, 15, 7, 15, 23, 0, 30, 0, 0});
    poly(8, {0, 30, 15, 23, 30, 30, 0, 30});
    poly(1, {30, 30, 15, 23, 15, 7, 30, 0, 30, 30});
  }
  DrvSetColor(15);
  DrvFrame(20, 250, 140, 330);
  DrvSetColor(12);
  DrvMoveTo(20, 250);
  DrvLineTo(140, 330);
  DrvMoveTo(140, 250);
  DrvLineTo(20, 330);
  DrvPointerShow(200, 260);
  auto& v = platform::Video();
  std::string path = std::string(VIVA_BINARY_DIR) + "/driver_test_card.png";
  ASSERT_TRUE(platform::WritePalettePng(path, v.Row(0), 640, 350));
  DrvPointerHide();
  // The pointer's black tip covered this pixel, as its hot spot is (0, 0); hiding it must bring
  // back the bar's colour 7.
  EXPECT_EQ(v.Row(260)[200], 7);
  DriverStop();
}

}  // namespace
}  // namespace viva
