// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up in its order and the ends that come before the first game.
#include "control/program.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "control/state_dump.h"
#include "game/state.h"
#include "game_support.h"
#include "host/data_location.h"
#include "machine/files.h"
#include "backends/headless/headless.h"

namespace viva {
namespace {

namespace fs = std::filesystem;

// Runs the whole program headless in a scratch directory and judges it by its exit code, its
// trace, its error output and the globals it leaves behind. A test lays out data files with File
// and calls Run with a key script; Run refills trace_ and stderr_, which Find and the expectations
// then read. Game state, records and driver outlive a single run, so SetUp resets them before each
// test, but Run itself does not.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes running side by side out of each other's directory.
    dir_ = fs::temp_directory_path() / ("viva_program_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* f : {"egac16.bin", "trip.chr", "goth.chr"})
      fs::copy_file(fs::path(VIVA_SOURCE_DIR) / "data" / f, dir_ / f);
    ResetGameState();
    ResetRecordsForTests();
    UnloadDriverForTests();
  }
  void TearDown() override {
    UnloadDriverForTests();
    platform::SetCurrentDir(".");
    platform::SetRecordsDir("");
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Writes bytes copies of one character, so the tests depend on a file's name and size, not on
  // real content.
  void File(const std::string& name, size_t bytes) {
    std::ofstream f(dir_ / name, std::ios::binary);
    std::string data(bytes, '\x35');
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  int Run(const std::string& script, std::vector<std::string> args = {}) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before RunHeadless is given its path.
    std::ofstream(dir_ / "script.txt") << script;
    platform::HeadlessCommandLine cmd;
    cmd.dataDir = dir_.string();
    cmd.scriptPath = (dir_ / "script.txt").string();
    cmd.tracePath = (dir_ / "trace.txt").string();
    cmd.options.maxMs = 600000;
    cmd.gameArgs = std::move(args);
    platform::SetRecordsDir(dir_.string());
    testing::internal::CaptureStderr();
    const int code = platform::RunHeadless(
        cmd, [](const std::vector<std::string>& a) { return RunProgram(a); },
        [](int c) { return StateJson(c); });
    stderr_ = testing::internal::GetCapturedStderr();
    std::ifstream in(dir_ / "trace.txt");
    // A test may call Run several times; without this, Find could match lines of an earlier run.
    trace_.clear();
    for (std::string line; std::getline(in, line);) {
      // Drops the leading time: "120 TextMode" is kept as "TextMode".
      const size_t sp = line.find(' ');
      trace_.push_back(sp == std::string::npos ? line : line.substr(sp + 1));
    }
    return code;
  }
  // Index of the first trace line that begins with prefix, at or after from; -1 if none.
  int Find(const std::string& prefix, int from = 0) const {
    for (int i = from; i < static_cast<int>(trace_.size()); ++i)
      if (trace_[i].rfind(prefix, 0) == 0) return i;
    return -1;
  }
  fs::path dir_;
  std::string stderr_;
  std::vector<std::string> trace_;
};

TEST_F(Program, NoPictureEndsInOrderBeforeTheTitle) {
  File("help.pct", kHelpBytes);
  EXPECT_EQ(Run("key Enter\n"), 1);
  EXPECT_NE(stderr_.find("*.pic"), std::string::npos) << stderr_;
  EXPECT_EQ(Find("DrvSetOrigin"), -1);   // no title screen
  EXPECT_EQ(Find("InstallUserFont"), -1);
  ASSERT_GE(trace_.size(), 2u);
  EXPECT_EQ(trace_[trace_.size() - 2], "DrvInit 0 0");
  EXPECT_EQ(trace_.back(), "TextMode");
  EXPECT_FALSE(fs::exists(dir_ / "RECORDS"));
}

TEST_F(Program, StartUpRunsInItsOrder) {
  // Created before a.pic, so the expected order below cannot come from the order of creation.
  File("b.pic", kPictureBytes);
  File("a.pic", kPictureBytes);
  // The title waits for a key; the dictionary then decides.
  Run("wait 5000\nkey Enter\n");
  const std::vector<std::string> order = {
      "DrvInit 1 0", "DrvCharSize 14 1", "InitGraph 4 1", "DrvSetColor 0",
      "DrvBar 0 0 640 350", "InstallUserFont \"trip\"", "Int33 0", "Int33 7 0 10 630",
      "Int33 8 0 10 340", "DrvPointer 1", "DrvSetOrigin 0 360"};
  // Each search starts after the last match: other lines may lie between the steps, but a step out
  // of order fails.
  int at = 0;
  for (const std::string& step : order) {
    const int i = Find(step, at);
    EXPECT_GE(i, at) << step;
    if (i >= 0) at = i + 1;
  }
  EXPECT_EQ(PictureCount, 2);
  EXPECT_EQ(PictureList[1].str(), "a.pic");
  EXPECT_EQ(PictureList[2].str(), "b.pic");
  EXPECT_TRUE(SoundOn);
  EXPECT_EQ(TotalLetters, 52);
}

TEST_F(Program, PictureListKeepsTheFirstTwenty) {
  File("help.pct", kHelpBytes);
  // Names run from p10 to p32; equal widths make name order number order, so the twentieth is p29.
  for (int i = 0; i < 23; ++i) File("p" + std::to_string(10 + i) + ".pic", kPictureBytes);
  Run("wait 5000\nkey Enter\n");
  EXPECT_EQ(PictureCount, 20);
  EXPECT_EQ(PictureList[20].str(), "p29.pic");
}

TEST_F(Program, TotalLettersByShortestWord) {
  File("a.pic", kPictureBytes);
  // Totals are sums of the word lengths up to 10: 52 is 3 + 4 + ... + 10, and 19 is 9 + 10.
  const std::pair<const char*, int> cases[] = {{"3", 52}, {"4", 49}, {"5", 45}, {"6", 40},
                                               {"7", 34}, {"8", 27}, {"9", 19}};
  for (auto [arg, total] : cases) {
    Run("wait 5000\nkey Enter\n", {arg});
    EXPECT_EQ(TotalLetters, total) << arg;
    EXPECT_EQ(MinWordLength, arg[0] - '0');
  }
}

TEST_F(Program, NoRoomForTheDriverSendsNothing) {
  File("a.pic", kPictureBytes);
  ::setenv("VIVA_MAXAVAIL", "100", 1);
  // Run captures only stderr, and this message goes to stdout.
  testing::internal::CaptureStdout();
  const int code = Run("key Enter\n");
  const std::string out = testing::internal::GetCapturedStdout();
  ::unsetenv("VIVA_MAXAVAIL");
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("ERROR.  No room for driver."), std::string::npos) << out;
  // The bare prefix matches every traced call whose name starts with Drv.
  EXPECT_EQ(Find("Drv"), -1);
}

TEST_F(Program, WindowClosedAtTheTitleLeavesAsExitDoes) {
  File("a.pic", kPictureBytes);
  EXPECT_EQ(Run("wait 3000\nclose\n"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "RECORDS"));
  // Leaving this way creates the records file, though empty; the ending without pictures creates
  // none.
  EXPECT_EQ(fs::file_size(dir_ / "RECORDS"), 0u);
  ASSERT_GE(trace_.size(), 2u);
  EXPECT_EQ(trace_.back(), "TextMode");
}

}  // namespace
}  // namespace viva
