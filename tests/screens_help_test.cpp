// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen: the picture read checked, put out of sight, and raised row by row
// until a key or a button stops it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fake_machine.h"
#include "machine/files.h"
#include "screen/input.h"
#include "screen/shared.h"
#include "screens/help.h"

namespace viva {
namespace {

namespace fs = std::filesystem;
using namespace testing;  // NOLINT: the test helpers
using Log = std::vector<DriverRecord>;

// Runs HelpScreen on a picture file written to a temporary folder and checks the driver log, the
// mouse reads and the machine's clock. SetUp makes that folder the current one, since the picture
// is looked for there. A test writes the picture, plans the key or button that will end the
// screen, and calls HelpScreen, which returns once it is stopped. The log then splits at entry 41:
// a fixed opening before it, the row copies and pointer commands from there on.
class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("viva_help_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    oldDir_ = platform::CurrentDir();
    platform::SetCurrentDir(dir_.string());
    MousePresent = true;
    MouseButtons = 0;
    MouseX = PointerX = 300;
    MouseY = PointerY = 200;
    b_.machine.mouse = {0, 300, 200};
  }
  // The old folder becomes current again before the temporary one is removed.
  void TearDown() override {
    platform::SetCurrentDir(oldDir_);
    fs::remove_all(dir_);
  }
  void Picture(size_t size) {
    std::vector<char> bytes(size);
    // The bytes wrap modulo 256 and repeat after 256 steps, so a byte's value tells its place
    // within such a run; the last byte of a full picture, 43499 * 7, is stored as 109.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream(dir_ / "HELP.PCT", std::ios::binary).write(bytes.data(), static_cast<long>(size));
  }
  int RunExpectingExit() {
    ::testing::internal::CaptureStderr();
    // Stays -1 if HelpScreen returns normally, so a missing exit fails the comparison in the
    // caller.
    int code = -1;
    try {
      HelpScreen();
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    ::testing::internal::GetCapturedStderr();
    return code;
  }
  // What comes before the reveal: the ground, the picture out of sight, the squares.
  static Log Prelude() {
    // Rows from 351 down lie below the 350 on view, so the picture can be put there unseen.
    Log l = {Cmd(kSetColor, {9}), Cmd(kBar, {0, 351, 640, 700}), Cmd(kMoveTo, {320, 350})};
    return l;
  }
  void ExpectPrelude(const Log& l) {
    // The opening takes entries 0 to 40: three commands, the image, 36 growing squares and a last
    // wider bar. At least one more must follow, as the tests slice from entry 41.
    ASSERT_GE(l.size(), 42u);
    EXPECT_EQ(Log(l.begin(), l.begin() + 3), Prelude());
    EXPECT_EQ(l[3].command, kPutImage);
    EXPECT_EQ(std::vector<uint16_t>(l[3].words.begin(), l[3].words.begin() + 3),
              (std::vector<uint16_t>{300, 290, 0}));
    EXPECT_EQ(l[4], Cmd(kBar, {467, 161, 475, 169}));
    EXPECT_EQ(l[39], Cmd(kBar, {327, 21, 615, 309}));
    EXPECT_EQ(l[40], Cmd(kBar, {319, 21, 623, 309}));
    for (int i = 1; i <= 36; ++i) {
      // Squares around (471, 165) growing by 4 pixels a side: step 1 spans 467 to 475 across, step
      // 36 spans 327 to 615.
      EXPECT_EQ(l[3 + i], Cmd(kBar, {471 - 4 * i, 165 - 4 * i, 471 + 4 * i, 165 + 4 * i}));
    }
  }
  fs::path dir_;
  std::string oldDir_;
  Bench b_;
};

TEST_F(Help, AMissingOrShortPictureEndsTheProgram) {
  EXPECT_EQ(RunExpectingExit(), platform::kFileNotFound);
  // One byte short of 290 rows of 150 bytes, which is 43500.
  Picture(43499);
  EXPECT_EQ(RunExpectingExit(), platform::kReadError);
  EXPECT_TRUE(b_.calls.empty());
}

TEST_F(Help, AKeyTypedBeforeStopsItBeforeTheFirstRow) {
  Picture(43500 + 100);  // bytes after the picture are not read
  b_.machine.Type({'x'});
  HelpScreen();
  const Log l = Calls(b_.calls);
  ExpectPrelude(l);
  EXPECT_EQ(Log(l.begin() + 41, l.end()), Log{PointerHideCmd()});
  EXPECT_TRUE(b_.machine.keys.empty());  // it does not reach the board
  EXPECT_EQ(b_.machine.mouseReads, 0);
  EXPECT_EQ(PictureBuffer[43499], static_cast<uint8_t>(43499 * 7));
}

TEST_F(Help, AHeldButtonStopsItOnceReleased) {
  Picture(43500);
  // The first read sees the press at (400, 120), the last its release at (410, 125); the pointer
  // position below keeps the first.
  b_.machine.mouseScript = {{1, 400, 120}, {1, 400, 120}, {0, 410, 125}};
  HelpScreen();
  const Log l = Calls(b_.calls);
  ExpectPrelude(l);
  EXPECT_EQ(Log(l.begin() + 41, l.end()), Log{PointerHideCmd()});
  EXPECT_TRUE(b_.machine.mouseScript.empty());
  EXPECT_EQ(PointerX, 400);  // set from the read that saw the button, not drawn
  EXPECT_EQ(PointerY, 120);
  EXPECT_EQ(b_.machine.now, 0u);
}

TEST_F(Help, RisesRowByRowToTheEndThenWaits) {
  Picture(43500);
  b_.machine.onKeyPoll = [this](int n) {
    // Poll 400 lies beyond the 289 rows, so the key falls in the final wait. It has two bytes, and
    // both must be gone afterwards.
    if (n == 400) b_.machine.Type({0, 72});
  };
  HelpScreen();
  const Log l = Calls(b_.calls);
  ExpectPrelude(l);
  const Log copies = Only(l, kCopyRect);
  ASSERT_EQ(copies.size(), 289u);
  for (int i = 1; i <= 289; ++i) {
    // Step i copies the picture's top i rows so that they end at row 309: step 1 fills row 309
    // alone, step 289 rows 21 to 309. At 10 ms a step that makes 2890 ms.
    EXPECT_EQ(copies[i - 1], Cmd(kCopyRect, {320, 351, 320, 310 - i, 295, i, 0}));
  }
  EXPECT_EQ(l.back(), PointerHideCmd());
  EXPECT_EQ(b_.machine.now, 2890u);
  EXPECT_TRUE(b_.machine.keys.empty());
}

TEST_F(Help, WithoutAMouseOnlyAKeyStopsIt) {
  Picture(43500);
  MousePresent = false;
  b_.machine.mouseInstalled = false;
  b_.machine.onKeyPoll = [this](int n) {
    if (n == 100) b_.machine.Type({13});
  };
  HelpScreen();
  const Log l = Calls(b_.calls);
  // Keys are polled once before a row: the 100th poll finds the key, after 99 rows and 990 ms.
  EXPECT_EQ(Only(l, kCopyRect).size(), 99u);
  EXPECT_EQ(Only(l, kPointer), Log{});
  EXPECT_EQ(b_.machine.now, 990u);
}

}  // namespace
}  // namespace viva
