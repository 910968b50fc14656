// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "machine/files.h"
#include "machine/platform.h"

using namespace viva::platform;
namespace fs = std::filesystem;

namespace {
// Runs each test inside its own empty directory, made the current one, so the bare names that
// tests hand to DosFile, FindFiles and ResolveName are looked up there. The current directory is
// state shared by the whole process, so these tests can't run side by side in threads.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel test processes apart. Clearing the path first
    // drops leftovers from a run that died before TearDown and had the same id.
    dir_ = fs::temp_directory_path() /
           ("viva_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_ = CurrentDir();
    SetCurrentDir(dir_.string());
  }
  void TearDown() override {
    // Leave the directory before deleting it, so the current directory doesn't point at a removed
    // folder.
    SetCurrentDir(saved_);
    fs::remove_all(dir_);
  }
  // The default content is one byte, which the size check on beta.pic relies on.
  void Make(const std::string& name, const std::string& content = "x") {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::vector<std::string> Names(std::string_view pattern, uint8_t mask) {
    std::vector<std::string> r;
    for (const auto& e : FindFiles(pattern, mask)) r.push_back(e.name);
    return r;
  }
  fs::path dir_;
  std::string saved_;
};

// Returns the code carried by ProgramExit, or -1 when f returns normally. An exception of another
// type passes through and fails the test.
int ExitCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}
}  // namespace

TEST(Names83, Validity) {
  // Upper limits that still pass: a stem of eight characters and an extension of three. RECORDS
  // shows that the extension may be absent altogether.
  for (const char* ok : {"A.PIC", "abcdefgh.pic", "RECORDS", "x_1-2.b", "1.PIC", "ab~1.txt"})
    EXPECT_TRUE(IsValid83(ok)) << ok;
  // One character over either limit fails, and so does a dot with nothing after it, although a
  // name with no dot is valid.
  for (const char* bad : {"", ".pic", "abcdefghi.pic", "a.pict", "a b.pic", "a.b.c", "a.",
                          "\xD0\xB6.pic", "a+b.pic", ".hidden"})
    EXPECT_FALSE(IsValid83(bad)) << bad;
}

TEST_F(FilesTest, FindFilesKeepsValidNamesInNameOrder) {
  // longname1 has a nine-character stem, so it matches *.pic as a pattern but must still be left
  // out as an invalid name.
  for (const char* n : {"zeta.pic", "Alpha.PIC", "beta.pic", "longname1.pic", "two.dots.pic",
                        "x.pict", "notes.txt", "sp ace.pic", ".hid.pic"})
    Make(n);
  fs::create_directory(dir_ / "dir.pic");
  // The mask 0x3F includes the DOS directory bit 0x10, which lets dir.pic in.
  EXPECT_EQ(Names("*.pic", 0x3F), (std::vector<std::string>{"Alpha.PIC", "beta.pic",
                                                             "dir.pic", "zeta.pic"}));
  // Directories only with their bit.
  EXPECT_EQ(Names("*.pic", 0x00),
            (std::vector<std::string>{"Alpha.PIC", "beta.pic", "zeta.pic"}));
  EXPECT_EQ(Names("?eta.pic", 0), (std::vector<std::string>{"beta.pic", "zeta.pic"}));
  EXPECT_EQ(Names("*.*", 0), (std::vector<std::string>{"Alpha.PIC", "beta.pic", "notes.txt",
                                                       "zeta.pic"}));
  EXPECT_EQ(Names("NOTES.TXT", 0), (std::vector<std::string>{"notes.txt"}));
  EXPECT_TRUE(Names("*.bmp", 0x3F).empty());
  auto entries = FindFiles("beta.pic", 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 1u);
  // 0x20 is the DOS archive attribute; only that bit is checked.
  EXPECT_EQ(entries[0].attr & 0x20, 0x20);
}

TEST_F(FilesTest, FindFilesInMissingFolderFindsNothing) {
  SetCurrentDir((dir_ / "nowhere").string());
  EXPECT_TRUE(FindFiles("*.pic", 0x3F).empty());
}

TEST_F(FilesTest, NamesResolveIgnoringCase) {
  Make("RUS_WORD.BIN", "abc");
  Make("Help.Pct", "hello");
  auto p = ResolveName("rus_word.bin");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(fs::path(*p).filename(), "RUS_WORD.BIN");
  EXPECT_FALSE(ResolveName("missing.bin").has_value());
  EXPECT_EQ(ReadWholeFile("HELP.PCT"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  // A new file keeps an existing file's spelling, or takes the name as given.
  EXPECT_EQ(fs::path(PathForNewFile("help.pct")).filename(), "Help.Pct");
  EXPECT_EQ(fs::path(PathForNewFile("RECORDS")).filename(), "RECORDS");
}

TEST_F(FilesTest, ReadWriteAndTryOperations) {
  {
    DosFile f;
    f.Create("records");
    f.Write("0123456789", 10);
    f.Close();
  }
  DosFile f;
  ASSERT_TRUE(f.TryOpenRead("RECORDS"));
  EXPECT_EQ(f.Size(), 10u);
  char buf[8];
  size_t got = 0;
  // The file holds 10 bytes: the first read takes 4, the next asks for 8 and gets the remaining 6.
  // It returns false but still reports the count, and a plain Read at the end gives 0.
  EXPECT_TRUE(f.TryRead(buf, 4, got));
  EXPECT_EQ(got, 4u);
  EXPECT_FALSE(f.AtEnd());
  EXPECT_FALSE(f.TryRead(buf, 8, got)) << "a short record is a failure";
  EXPECT_EQ(got, 6u);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.Read(buf, 8), 0u);
  DosFile g;
  EXPECT_FALSE(g.TryOpenRead("nothing"));
  EXPECT_FALSE(g.IsOpen());
}

TEST_F(FilesTest, CheckedFailuresEndWithDosCodes) {
  Make("short.bin", "abc");
  fs::create_directory(dir_ / "folder");
  // A missing name in an existing folder gives 2, a missing folder on the way gives 3, and a
  // directory opened as a file gives 5.
  EXPECT_EQ(ExitCodeOf([] { DosFile f; f.OpenRead("egac16.bin"); }), 2);
  EXPECT_EQ(ExitCodeOf([] { DosFile f; f.OpenRead("nodir/egac16.bin"); }), 3);
  EXPECT_EQ(ExitCodeOf([] { DosFile f; f.OpenRead("folder"); }), 5);
  EXPECT_EQ(ExitCodeOf([] { DosFile f; f.Create("nodir/RECORDS"); }), 3);
  EXPECT_EQ(ExitCodeOf([] {
              DosFile f;
              f.OpenRead("SHORT.BIN");
              char buf[4];
              f.ReadExact(buf, 4);
            }),
            100);
  if (::geteuid() != 0) {  // root opens anything
    // TearDown can still delete this file, because removal depends on the folder's permissions and
    // not on the file's.
    Make("locked.bin");
    ::chmod((dir_ / "locked.bin").c_str(), 0);
    EXPECT_EQ(ExitCodeOf([] { DosFile f; f.OpenRead("locked.bin"); }), 5);
  }
  // On Linux this device opens normally and fails writes for lack of space. The failure may
  // surface in Write or in Close; either one satisfies the test.
  if (fs::exists("/dev/full")) {
    SetCurrentDir("/dev");
    EXPECT_EQ(ExitCodeOf([] {
                DosFile f;
                f.Create("full");
                std::vector<char> block(1 << 16, 'x');
                f.Write(block.data(), block.size());
                f.Close();
              }),
              101);
  }
}

TEST_F(FilesTest, APipeOrALoopUnderADataFileNameIsRefusedAtOnce) {
  // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang the
  // test.
  ASSERT_EQ(::mkfifo((dir_ / "rus_word.bin").c_str(), 0644), 0);
  // The link's target is its own name, so following it has no end.
  fs::create_symlink("loop.pic", dir_ / "loop.pic");
  testing::internal::CaptureStderr();
  // Neither blocks: a pipe is not a file to read, a loop of links no path.
  EXPECT_EQ(ExitCodeOf([] { DosFile f; f.OpenRead("rus_word.bin"); }), 5);
  EXPECT_EQ(ExitCodeOf([] { ReadWholeFile("RUS_WORD.BIN"); }), 5);
  EXPECT_EQ(ExitCodeOf([] { DosFile f; f.OpenRead("loop.pic"); }), 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("not a plain file"), std::string::npos) << err;
  EXPECT_NE(err.find("symbolic links"), std::string::npos) << err;
  DosFile f;
  EXPECT_FALSE(f.TryOpenRead("rus_word.bin"));
}

TEST(RuntimeErrorTest, TextAndCode) {
  EXPECT_EQ(RuntimeErrorText(2, "open", "egac16.bin", "file not found"),
            "Runtime error 2: open \"egac16.bin\": file not found");
  testing::internal::CaptureStderr();
  // Stays -1 if RuntimeError returns without throwing, which fails the code check below.
  int code = -1;
  try {
    RuntimeError(101, "write", "RECORDS", "write error");
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 101);
  EXPECT_EQ(err, "Runtime error 101: write \"RECORDS\": write error\n");
}

TEST(MaxAvailTest, FixedFigureWithOverride) {
  ::unsetenv("VIVA_MAXAVAIL");
  EXPECT_EQ(MaxAvail(), 600000u);
  ::setenv("VIVA_MAXAVAIL", "1000", 1);
  // The variable has to be read on each call: a value cached by the first call would still give
  // 600000 here.
  EXPECT_EQ(MaxAvail(), 1000u);
  ::unsetenv("VIVA_MAXAVAIL");
}
