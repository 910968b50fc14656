// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game finds its data and keeps RECORDS, and the two informational arguments.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "control/command_line.h"
#include "control/program.h"
#include "host/data_location.h"

namespace fs = std::filesystem;
using namespace viva;

namespace {

// A fresh folder for one test. The destructor deletes it with everything inside, also when
// GTEST_SKIP returns early, so tests need no cleanup of their own. Keep it as one local object: a
// copy would delete the same folder when it goes out of scope.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/viva-loc-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string str() const { return path.string(); }
};

// Lays down the three file names the search looks for. One byte each is enough here, and each
// temporary stream closes its file at the end of its statement, before the code under test looks.
void MakeDataDir(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* n : {"EGAC16.BIN", "trip.chr", "rus_word.bin"}) std::ofstream(dir / n) << "x";
}

}  // namespace

TEST(DataLocation, SearchOrderIsCurrentThenVivaDataThenInstalled) {
  TempDir t;
  fs::path cwd = t.path / "cwd", env = t.path / "env", inst = t.path / "inst";
  // The current folder exists but is empty, so the first lookups must pass over it.
  fs::create_directories(cwd);
  MakeDataDir(env);
  MakeDataDir(inst);
  std::string err;
  // VIVA_DATA wins over the installed folder.
  EXPECT_EQ(platform::FindDataDir(cwd, env.c_str(), inst, err), env.string());
  // Without it, the installed folder.
  EXPECT_EQ(platform::FindDataDir(cwd, nullptr, inst, err), inst.string());
  EXPECT_EQ(platform::FindDataDir(cwd, "", inst, err), inst.string());
  // A current folder with the data files comes first (names matched case-insensitively).
  MakeDataDir(cwd);
  // Same arguments as the first lookup; only the contents of cwd have changed, so its precedence
  // alone explains the new answer.
  EXPECT_EQ(platform::FindDataDir(cwd, env.c_str(), inst, err), cwd.string());
}

TEST(DataLocation, MissingEverywhereNamesEachPlace) {
  TempDir t;
  std::string err;
  // None of the three folders is created. The temporary behind c_str() lives until the full
  // expression ends, which covers the call.
  auto found = platform::FindDataDir(t.str() + "/a", (t.str() + "/b").c_str(), t.str() + "/c", err);
  EXPECT_FALSE(found.has_value());
  EXPECT_NE(err.find(t.str() + "/a"), std::string::npos);
  EXPECT_NE(err.find(t.str() + "/b (VIVA_DATA)"), std::string::npos);
  EXPECT_NE(err.find(t.str() + "/c"), std::string::npos);
}

TEST(DataLocation, IncompleteFolderDoesNotCount) {
  TempDir t;
  // One of the three files, in lower case. Names match in either case, so the refusal comes from
  // the two absent files.
  std::ofstream(t.path / "egac16.bin") << "x";
  EXPECT_FALSE(platform::HoldsGameData(t.str()));
}

TEST(DataLocation, InstalledDataIsFoundBesideTheExecutable) {
  TempDir t;
  fs::path moved = t.path / "moved", configured = t.path / "configured";
  MakeDataDir(moved / "share/viva");
  fs::create_directories(moved / "bin");
  // Only the bin folder exists, not the executable itself. From moved/bin, "../share/viva" leads
  // to moved/share/viva, and the expected result has neither ".." nor a trailing slash.
  const std::string exe = (moved / "bin/viva").string();
  struct Case {
    std::string exe, fromBin, want;
  };
  const Case cases[] = {
      {exe, "../share/viva", (moved / "share/viva").string()},  // an install moved elsewhere
      {exe, "../share/viva/", (moved / "share/viva").string()},
      {exe, "../share/other", configured.string()},  // nothing there: the configured folder
      {"", "../share/viva", configured.string()},    // the system did not say
      {exe, "", configured.string()},
  };
  for (const auto& c : cases) {
    // The configured folder is never created either, so as the fallback it must come back without
    // a check that it exists.
    EXPECT_EQ(platform::InstalledDataDir(c.exe, c.fromBin, configured.string()), c.want)
        << c.exe << " + " << c.fromBin;
  }
  // The running test's own path is known and real.
  const std::string self = platform::ExecutablePath();
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

TEST(RecordsLocation, WritableRunFolderKeepsRecords) {
  TempDir t;
  fs::path run = t.path / "run", inst = t.path / "inst";
  fs::create_directories(run);
  fs::create_directories(inst);
  EXPECT_EQ(platform::RecordsDirFor(run, inst, "/xdg", "/home/u"), run.string());
}

TEST(RecordsLocation, InstalledFolderUsesTheUsersDataFolder) {
  TempDir t;
  fs::path inst = t.path / "inst";
  fs::create_directories(inst);
  // The folder is writable, yet being the installed one is enough to send the records to the
  // user's data folder.
  EXPECT_EQ(platform::RecordsDirFor(inst, inst, "/xdg", "/home/u"), "/xdg/viva");
  EXPECT_EQ(platform::RecordsDirFor(inst, inst, nullptr, "/home/u"), "/home/u/.local/share/viva");
  // A relative XDG_DATA_HOME is invalid and ignored.
  EXPECT_EQ(platform::RecordsDirFor(inst, inst, "rel", "/home/u"), "/home/u/.local/share/viva");
}

TEST(RecordsLocation, WithoutHomeTheHomeOfThePasswordDatabaseIsUsed) {
  TempDir t;
  fs::path inst = t.path / "inst";
  fs::create_directories(inst);
  const passwd* pw = ::getpwuid(::getuid());
  if (!pw || !pw->pw_dir || !*pw->pw_dir) GTEST_SKIP() << "no home in the password database";
  // Built before the calls below because getpwuid returns static storage that a later lookup may
  // overwrite.
  const std::string want = std::string(pw->pw_dir) + "/.local/share/viva";
  EXPECT_EQ(platform::RecordsDirFor(inst, inst, nullptr, nullptr), want);
  EXPECT_EQ(platform::RecordsDirFor(inst, inst, nullptr, ""), want);
}

TEST(RecordsLocation, ReadOnlyRunFolderUsesTheUsersDataFolder) {
  // Root can write to a folder of mode 0555, so the run folder would still count as writable.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir t;
  fs::path run = t.path / "ro", inst = t.path / "inst";
  fs::create_directories(run);
  ::chmod(run.c_str(), 0555);
  // The run and installed folders differ, so only the missing write permission decides. EXPECT
  // rather than ASSERT lets the test go on to restore the mode.
  EXPECT_EQ(platform::RecordsDirFor(run, inst, "/xdg", "/h"), "/xdg/viva");
  ::chmod(run.c_str(), 0755);
}

TEST(CommandLine, OnlyExactInfoArgumentsAreNew) {
  // minLength is compared only in rows whose info is None. Those rows show that the information
  // arguments count only in first place ("5", "--help" gives 5), that leading digits are enough
  // ("7abc" gives 7), and that other text falls back to 3.
  struct Case { std::vector<std::string> args; InfoRequest info; int minLength; };
  const Case cases[] = {
      {{"--help"}, InfoRequest::Help, 3},
      {{"--version"}, InfoRequest::Version, 3},
      {{"-5"}, InfoRequest::None, 3},
      {{"--x"}, InfoRequest::None, 3},
      {{"--helpme"}, InfoRequest::None, 3},
      {{"5", "--help"}, InfoRequest::None, 5},
      {{"7abc"}, InfoRequest::None, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InfoArgument(c.args), c.info) << c.args[0];
    if (c.info == InfoRequest::None) {
      EXPECT_EQ(ParseMinWordLength(c.args), c.minLength) << c.args[0];
    }
  }
  // Every setting and window key the window build reads is named in the usage text.
  for (const char* named : {"VIVA_DATA", "VIVA_SCALE", "VIVA_FULLSCREEN", "VIVA_ASPECT",
                            "VIVA_VOLUME", "VIVA_NOMOUSE", "VIVA_RENDERER", "VIVA_TRACE",
                            "VIVA_RECORD", "PrintScreen", "Ctrl+F5", "Alt+Enter"}) {
    EXPECT_NE(UsageText("viva").find(named), std::string::npos) << named;
  }
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(VersionText().rfind("viva ", 0), 0u);
}
