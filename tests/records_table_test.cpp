// SPDX-License-Identifier: GPL-3.0-or-later
// The best-ten table: loading RECORDS, the insert rule, and a save that never loses
// the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/cp866.h"
#include "host/data_location.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "host/table_file.h"
#include "records/records.h"

namespace viva {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Builds one 13-byte RECORDS entry: a length byte, ten name bytes padded with spaces, then the
// moves as two bytes, low one first. A lengthByte of 0 or more is stored in place of the real name
// length, so a test can make the two disagree. A name over ten bytes is cut, but its full size
// still goes into the length byte.
Bytes Record(std::string_view name, int16_t moves, int lengthByte = -1) {
  Bytes r(13, ' ');
  r[0] = static_cast<uint8_t>(lengthByte < 0 ? name.size() : lengthByte);
  for (size_t i = 0; i < name.size() && i < 10; ++i) r[1 + i] = static_cast<uint8_t>(name[i]);
  // Going through uint16_t keeps the bit pattern of negative moves: -1 becomes FF FF, and 258
  // (0x0102) becomes 02 01.
  r[11] = static_cast<uint8_t>(static_cast<uint16_t>(moves) & 0xFF);
  r[12] = static_cast<uint8_t>(static_cast<uint16_t>(moves) >> 8);
  return r;
}

// Names count from 0 while table rows count from 1, so after a plain load row 2 holds PLAYER1.
// Each name is padded to ten characters, which makes its length byte 10.
Bytes Records(std::initializer_list<int16_t> moves) {
  Bytes out;
  int i = 0;
  for (int16_t m : moves) {
    std::string name = "PLAYER" + std::to_string(i++);
    name.resize(10, ' ');
    Bytes r = Record(name, m);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// The table lives in globals (RecordTable, RecordCount, InsertPosition), so each test starts from
// a reset and from its own folder, made the current one. Tests that set other process-wide values,
// such as the lock wait, put them back themselves.
class RecordsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs running side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("viva_records_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is emptied first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    oldDir_ = platform::CurrentDir();
    platform::SetCurrentDir(dir_.string());
    platform::SetRecordsDir("");
    ResetRecordsForTests();
  }
  void TearDown() override {
    // The process leaves the folder before it is deleted; otherwise the next test would start with
    // a current folder that no longer exists.
    platform::SetCurrentDir(oldDir_);
    platform::SetRecordsDir("");
    ResetRecordsForTests();
    std::error_code ec;
    // Owner rights are given back first, since a folder without them cannot be emptied. The
    // error_code forms keep a failed cleanup from throwing out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Replaces the whole content of the file. The stream is a temporary, so it is flushed and closed
  // before Write returns and a following LoadRecords sees all the bytes.
  void Write(const std::string& name, const Bytes& b) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // A missing file reads as empty, the same as a file of no bytes; a test that must tell them
  // apart has to ask for the file's existence.
  Bytes Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Lists hidden names and subfolders too, but not what is inside them, so a temporary file left
  // beside RECORDS would show up. Sorted because a directory is listed in no fixed order.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Rows are counted from 1, and only the RecordCount rows in use are taken.
  std::vector<int16_t> Moves() {
    std::vector<int16_t> m;
    for (int i = 1; i <= RecordCount; ++i) m.push_back(RecordTable[i].Moves);
    return m;
  }
  void Load(std::initializer_list<int16_t> moves) {
    Write("RECORDS", Records(moves));
    LoadRecords();
  }

  fs::path dir_;
  std::string oldDir_;
};

// An unused row is ten spaces and 0 moves, not an empty name. FindRecordRow both returns the row
// and leaves it in InsertPosition.
TEST_F(RecordsTable, NoFileGivesAnEmptyTableAndAnyResultTakesRowOne) {
  LoadRecords();
  EXPECT_TRUE(RecordsLoaded());
  EXPECT_EQ(RecordCount, 0);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(RecordTable[i].Name.str(), "          ");
    EXPECT_EQ(RecordTable[i].Moves, 0);
  }
  EXPECT_EQ(FindRecordRow(100), 1);
  EXPECT_EQ(InsertPosition, 1);
}

// The moves 258 are stored as 02 01; read the wrong way round they would be 513. The worse result
// stands first here, so the test also shows that loading does not sort.
TEST_F(RecordsTable, ReadsInFileOrderWithLittleEndianSignedMoves) {
  Bytes f = Record("ANNA      ", 258);
  Bytes g = Record("BORIS     ", -1);
  f.insert(f.end(), g.begin(), g.end());
  Write("RECORDS", f);
  LoadRecords();
  ASSERT_EQ(RecordCount, 2);
  EXPECT_EQ(RecordTable[1].Name.str(), "ANNA      ");
  EXPECT_EQ(RecordTable[1].Moves, 258);
  EXPECT_EQ(RecordTable[2].Name.str(), "BORIS     ");
  EXPECT_EQ(RecordTable[2].Moves, -1);
}

TEST_F(RecordsTable, TwelveRecordsAreReadAsTenAndWrittenBackAsTen) {
  Bytes twelve = Records({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Write("RECORDS", twelve);
  LoadRecords();
  EXPECT_EQ(RecordCount, 10);
  EXPECT_EQ(RecordTable[10].Moves, 10);
  SaveRecords();
  // Ten rows of 13 bytes are 130. Saving drops records 11 and 12 from the file even though nothing
  // was inserted.
  EXPECT_EQ(Read("RECORDS"), Bytes(twelve.begin(), twelve.begin() + 130));
}

TEST_F(RecordsTable, DamagedFilesAreReadAsFarAsTheyMakeSense) {
  // An incomplete last record is ignored.
  Bytes f = Records({30, 40});
  // Two whole records are 26 bytes, so these four leave a file of 30, and the reader must stop
  // after the second record.
  f.insert(f.end(), {5, 'A', 'B', 'C'});
  Write("RECORDS", f);
  LoadRecords();
  EXPECT_EQ(Moves(), (std::vector<int16_t>{30, 40}));

  // A name length over 10 is cut to the 10 name bytes; bytes after a short name's
  // length are not part of it.
  Bytes g = Record("ABCDEFGHIJ", 77, 200);
  Bytes h = Record("XYZ", 5);
  g.insert(g.end(), h.begin(), h.end());
  Write("RECORDS", g);
  LoadRecords();
  ASSERT_EQ(RecordCount, 2);
  // The stored length is 200, but only ten bytes belong to the name. Taking the length at its word
  // would run on into the moves and the next record.
  EXPECT_EQ(RecordTable[1].Name.str(), "ABCDEFGHIJ");
  EXPECT_EQ(RecordTable[1].Moves, 77);
  EXPECT_EQ(RecordTable[2].Name.str(), "XYZ");

  // A file shorter than one record gives an empty table.
  Write("RECORDS", Bytes{10, 'A'});
  LoadRecords();
  EXPECT_EQ(RecordCount, 0);
}

TEST_F(RecordsTable, UnreadableRecordsGiveAnEmptyTable) {
  // A folder in the file's place exists but cannot be read as a table; loading has to end normally
  // with no rows.
  fs::create_directory(dir_ / "RECORDS");
  LoadRecords();
  EXPECT_EQ(RecordCount, 0);
}

TEST_F(RecordsTable, TheNameIsMatchedWhateverItsCase) {
  Write("records", Records({42}));
  LoadRecords();
  ASSERT_EQ(RecordCount, 1);
  EXPECT_EQ(RecordTable[1].Moves, 42);
  // InsertRecord is given no row, so the row has to be found first: FindRecordRow leaves it in
  // InsertPosition. The tests here keep to this order for each insert.
  FindRecordRow(10);
  InsertRecord(PString<10>("NEW       "), 10);
  SaveRecords();
  // The file is replaced under its own name; no second file appears.
  EXPECT_EQ(Files(), std::vector<std::string>{"records"});
  EXPECT_EQ(Read("records").size(), 26u);
}

// One insert: the moves already in the file, the new result, the row it should get, and the moves
// afterwards.
struct InsertCase {
  const char* what;
  std::vector<int16_t> table;
  int16_t moves;
  // Counted from 1; 0 means the result does not make the table, and then InsertRecord is not
  // called.
  int16_t row;
  std::vector<int16_t> after;
};

TEST_F(RecordsTable, InsertRule) {
  // The row is the first one whose moves are not less than the new result; with none, it is the
  // next free row, or 0 when all ten are taken. So 40 into 30, 40, 40, 50 gets row 2, and 50 after
  // nine better rows gets row 10. In the unsorted 50, 30 the result 40 stops at row 1 because 50
  // is not less.
  const InsertCase cases[] = {
      {"goes above equal results", {30, 40, 40, 50}, 40, 2, {30, 40, 40, 40, 50}},
      {"full table, equal to the last", {1, 2, 3, 4, 5, 6, 7, 8, 9, 60}, 60, 10,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 60}},
      {"full table, worse than all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 60}, 61, 0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 60}},
      {"nine better rows", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 50, 10,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 50}},
      {"unsorted file: the first row not less", {50, 30}, 40, 1, {40, 50, 30}},
      {"best of a full table", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 1,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file;
    for (size_t i = 0; i < c.table.size(); ++i) {
      // Three letters, one digit and six spaces make the ten characters; the largest index is 9,
      // so the digit never becomes two.
      Bytes r = Record("OLD" + std::to_string(i) + std::string(10 - 3 - std::to_string(i).size(), ' '),
                       c.table[i]);
      file.insert(file.end(), r.begin(), r.end());
    }
    Write("RECORDS", file);
    LoadRecords();
    ASSERT_EQ(FindRecordRow(c.moves), c.row);
    ASSERT_EQ(InsertPosition, c.row);
    if (c.row != 0) InsertRecord(PString<10>("WINNER    "), c.moves);
    EXPECT_EQ(Moves(), c.after);
    // The name proves the insert where the moves cannot: putting 60 over an old 60 in row 10
    // leaves the list of moves unchanged.
    if (c.row != 0) {
      EXPECT_EQ(RecordTable[c.row].Name.str(), "WINNER    ");
    }
  }
}

TEST_F(RecordsTable, EqualResultsShiftDownKeepingTheirNames) {
  Load({30, 40, 40, 50});
  ASSERT_EQ(FindRecordRow(40), 2);
  InsertRecord(PString<10>("NEW       "), 40);
  EXPECT_EQ(RecordCount, 5);
  EXPECT_EQ(RecordTable[2].Name.str(), "NEW       ");
  // PLAYER1 stood in row 2. The newcomer takes that row, and the old rows 2 to 4 each move down by
  // one, name and moves together.
  EXPECT_EQ(RecordTable[3].Name.str(), "PLAYER1   ");
  EXPECT_EQ(RecordTable[4].Name.str(), "PLAYER2   ");
  EXPECT_EQ(RecordTable[5].Name.str(), "PLAYER3   ");
}

TEST_F(RecordsTable, FullTableDropsTheOldLastRow) {
  Load({1, 2, 3, 4, 5, 6, 7, 8, 9, 60});
  // An equal result goes above the old one, so in a full table 60 takes row 10 and PLAYER9, who
  // had the same 60, falls out.
  ASSERT_EQ(FindRecordRow(60), 10);
  InsertRecord(PString<10>("NEW       "), 60);
  EXPECT_EQ(RecordCount, 10);
  EXPECT_EQ(RecordTable[10].Name.str(), "NEW       ");
}

TEST_F(RecordsTable, SavesThirteenBytesARowBestFirst) {
  LoadRecords();
  FindRecordRow(42);
  // Names are kept one byte per letter. In CP866 this name is ten bytes; as UTF-8 its four
  // Cyrillic letters would take eight, 14 with the spaces, and not fit.
  const std::string ivan = Cp("ИВАН      ").str();
  InsertRecord(PString<10>(ivan), 42);
  FindRecordRow(7);
  InsertRecord(PString<10>("AB"), 7);  // a short name is padded
  SaveRecords();
  // The padding fills the ten name bytes only: the length byte stays 2, which is why the name
  // reads back below as AB without spaces.
  Bytes want = Record("AB", 7);
  Bytes second = Record(ivan, 42);
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(Read("RECORDS"), want);
  EXPECT_EQ(Files(), std::vector<std::string>{"RECORDS"});

  // And reads back the same.
  ResetRecordsForTests();
  LoadRecords();
  ASSERT_EQ(RecordCount, 2);
  EXPECT_EQ(RecordTable[1].Name.str(), "AB");
  EXPECT_EQ(RecordTable[2].Moves, 42);
}

TEST_F(RecordsTable, AnEmptyTableIsSavedAsAnEmptyFile) {
  LoadRecords();
  SaveRecords();
  // Asserted first because file_size throws when the file is missing.
  ASSERT_TRUE(fs::exists(dir_ / "RECORDS"));
  EXPECT_EQ(fs::file_size(dir_ / "RECORDS"), 0u);
}

TEST_F(RecordsTable, SavesIntoTheRecordsFolderCreatingIt) {
  // Neither user nor viva exists yet, so the save has to make both levels.
  const fs::path elsewhere = dir_ / "user" / "viva";
  platform::SetRecordsDir(elsewhere.string());
  LoadRecords();
  FindRecordRow(9);
  InsertRecord(PString<10>("SOLO      "), 9);
  SaveRecords();
  EXPECT_EQ(fs::file_size(elsewhere / "RECORDS"), 13u);
  EXPECT_FALSE(fs::exists(dir_ / "RECORDS"));
  ResetRecordsForTests();
  LoadRecords();
  EXPECT_EQ(RecordCount, 1);
}

// A step of the save to fail, the errno it fails with, and the runtime error code the program
// should end with.
struct FaultCase {
  platform::ReplaceStep step;
  int error;
  int code;
};

TEST_F(RecordsTable, AFailedSaveLeavesTheOldFileAndReports) {
  // The code follows from the errno rather than the step: Create gives two different codes here,
  // and EACCES gives the same one at Create and at Rename.
  const FaultCase cases[] = {
      {platform::ReplaceStep::Create, EACCES, platform::kAccessDenied},
      {platform::ReplaceStep::Create, ENOENT, platform::kPathNotFound},
      {platform::ReplaceStep::Write, ENOSPC, platform::kWriteError},
      {platform::ReplaceStep::Flush, EIO, platform::kWriteError},
      {platform::ReplaceStep::Close, EIO, platform::kWriteError},
      {platform::ReplaceStep::Rename, EACCES, platform::kAccessDenied},
  };
  const Bytes old = Records({11, 22, 33});
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    Write("RECORDS", old);
    // The result of the previous case was never saved. Without the reset it could still be waiting
    // in memory and be entered again.
    ResetRecordsForTests();
    LoadRecords();
    FindRecordRow(5);
    InsertRecord(PString<10>("LOST      "), 5);
    platform::SetReplaceFaultForTests(c.step, c.error);
    ::testing::internal::CaptureStderr();
    // No case expects -1, so a save that returns normally fails the comparison below. SaveRecords
    // reports failure by throwing ProgramExit with the code.
    int code = -1;
    try {
      SaveRecords();
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find("Runtime error " + std::to_string(c.code)), std::string::npos) << err;
    EXPECT_NE(err.find("RECORDS"), std::string::npos) << err;
    EXPECT_EQ(Read("RECORDS"), old);
    EXPECT_EQ(Files(), std::vector<std::string>{"RECORDS"});  // no temporary file left
  }
}

TEST_F(RecordsTable, ARecordsFileThatCannotBeReplacedIsKept) {
  // A folder in RECORDS' place: nothing can be renamed over it.
  fs::create_directory(dir_ / "RECORDS");
  // The file inside shows that a refused save does not clear the folder out of its way either.
  Write("RECORDS/keep", Bytes{1, 2, 3});
  LoadRecords();
  ::testing::internal::CaptureStderr();
  int code = -1;
  try {
    SaveRecords();
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, platform::kAccessDenied);
  EXPECT_EQ(Read("RECORDS/keep"), (Bytes{1, 2, 3}));
  EXPECT_EQ(Files(), std::vector<std::string>{"RECORDS"});
}

TEST_F(RecordsTable, TheReplacedFileKeepsItsPermissions) {
  Write("RECORDS", Records({3}));
  // The save puts a new file in place of the old one, so the mode has to be carried over. 0640 is
  // neither the 0644 of a usual umask nor the 0600 of a private temporary file, so it cannot match
  // by chance.
  fs::permissions(dir_ / "RECORDS", fs::perms(0640));
  LoadRecords();
  SaveRecords();
  EXPECT_EQ(fs::status(dir_ / "RECORDS").permissions() & fs::perms::all, fs::perms(0640));
}

}  // namespace
}  // namespace viva

// --- RECORDS shared between games, odd files and odd places ---------------------------

namespace viva {
namespace {

// Runs f and gives its runtime error code (0 when it ended normally) and what it printed.
template <typename F>
std::pair<int, std::string> Outcome(F f) {
  ::testing::internal::CaptureStderr();
  int code = 0;
  try {
    f();
  } catch (const platform::ProgramExit& e) {
    // Only ProgramExit is caught; any other exception goes on to the test framework and fails the
    // test.
    code = e.code;
  }
  return {code, ::testing::internal::GetCapturedStderr()};
}

// Pads to the ten characters of a table name; a longer name would be cut.
std::string Named(std::string name) {
  name.resize(10, ' ');
  return name;
}

// A save reads the file again and enters into it the results won in this run, instead of writing
// the table in memory over it. Otherwise the last game to save would wipe out the others' results.
TEST_F(RecordsTable, ASaveMergesWithWhatAnotherGameSavedMeanwhile) {
  Load({30, 40});
  FindRecordRow(35);
  InsertRecord(PString<10>(Named("MINE")), 35);
  FindRecordRow(45);
  InsertRecord(PString<10>(Named("MINE2")), 45);
  // Another game in the folder saved its own results after this one started.
  Bytes other = Record(Named("OTHER"), 10);
  for (int16_t m : {20, 40, 50}) {
    Bytes r = Record(Named("O" + std::to_string(m)), m);
    other.insert(other.end(), r.begin(), r.end());
  }
  Write("RECORDS", other);
  SaveRecords();
  ResetRecordsForTests();
  LoadRecords();
  // The file held 10, 20, 40, 50, and 35 and 45 were added to it. The 30 is gone: it was loaded
  // from the earlier file, not won here, so it does not come back.
  EXPECT_EQ(Moves(), (std::vector<int16_t>{10, 20, 35, 40, 45, 50}));
  EXPECT_EQ(RecordTable[3].Name.str(), Named("MINE"));
  EXPECT_EQ(RecordTable[5].Name.str(), Named("MINE2"));
}

TEST_F(RecordsTable, AMergeIntoAFullTableKeepsTheInsertRule) {
  Load({});
  FindRecordRow(5);
  InsertRecord(PString<10>(Named("MINE")), 5);
  // Meanwhile the file filled with ten results, the last of them equal to ours.
  Write("RECORDS", Records({1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  SaveRecords();
  // The merged rows are in memory straight after the save, before any new load. The first row not
  // less than 5 is row 9, so PLAYER8 moves to row 10 and PLAYER9 drops out; the moves look the
  // same, and only the names show it.
  EXPECT_EQ(Moves(), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  EXPECT_EQ(RecordTable[9].Name.str(), Named("MINE"));
  EXPECT_EQ(RecordTable[10].Name.str(), Named("PLAYER8"));
  // Saved once: a second save does not enter it again.
  SaveRecords();
  EXPECT_EQ(Read("RECORDS").size(), 130u);
  ResetRecordsForTests();
  LoadRecords();
  EXPECT_EQ(RecordTable[9].Name.str(), Named("MINE"));
  // Entered a second time, the result would take row 9 again, push its first copy to row 10 and
  // drop PLAYER8.
  EXPECT_EQ(RecordTable[10].Name.str(), Named("PLAYER8"));
}

struct RefusedCase {
  const char* what;
  std::function<void(const fs::path& dir)> make;  // puts the odd RECORDS in place
  const char* notice;                             // what the start says
};

TEST_F(RecordsTable, ATableThatCannotBeReplacedIsToldAtStartAndKept) {
  const Bytes old = Records({11, 22});
  // File modes do not stop root from reading, so with no permission bits root can still load the
  // table and is told it is read-only, while other users are told it cannot be read.
  const RefusedCase cases[] = {
      {"read-only by its mode, for root too",
       [](const fs::path& d) { fs::permissions(d / "RECORDS", fs::perms(0444)); }, "read-only"},
      {"no permission at all",
       [](const fs::path& d) { fs::permissions(d / "RECORDS", fs::perms::none); },
       ::geteuid() == 0 ? "read-only" : "cannot be read"},
      {"a second hard link",
       [](const fs::path& d) { fs::create_hard_link(d / "RECORDS", d / "other"); }, "hard links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Undoes the previous case before Write: the second link would make create_hard_link fail, and
    // a read-only file would not open for writing. On the first pass neither file exists, and ec
    // takes the error.
    fs::remove(dir_ / "other", ec);
    fs::permissions(dir_ / "RECORDS", fs::perms(0644), ec);
    Write("RECORDS", old);
    c.make(dir_);
    const fs::perms mode = fs::status(dir_ / "RECORDS").permissions();
    ResetRecordsForTests();
    auto [loadCode, notice] = Outcome([] { LoadRecords(); });
    EXPECT_EQ(loadCode, 0);
    EXPECT_NE(notice.find("RECORDS"), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    EXPECT_NE(notice.find("not be saved"), std::string::npos) << notice;
    FindRecordRow(5);
    InsertRecord(PString<10>(Named("LOST")), 5);
    auto [code, err] = Outcome([] { SaveRecords(); });
    EXPECT_EQ(code, platform::kAccessDenied);
    EXPECT_NE(err.find("Runtime error 5"), std::string::npos) << err;
    // With no permission bits Read would get nothing for an ordinary user, so the file is opened
    // up for the comparison and its mode put back afterwards.
    fs::permissions(dir_ / "RECORDS", fs::perms(0644));
    EXPECT_EQ(Read("RECORDS"), old);
    fs::permissions(dir_ / "RECORDS", mode);
    EXPECT_EQ(fs::status(dir_ / "RECORDS").permissions(), mode);
  }
  fs::permissions(dir_ / "RECORDS", fs::perms(0644));
}

TEST_F(RecordsTable, APipeNamedRecordsNeverBlocks) {
  // A plain open of a pipe waits until the other end is opened, which never happens here, so a
  // careless load or save would hang rather than fail.
  ASSERT_EQ(::mkfifo((dir_ / "RECORDS").c_str(), 0644), 0);
  auto [loadCode, notice] = Outcome([] { LoadRecords(); });
  EXPECT_EQ(loadCode, 0);
  EXPECT_NE(notice.find("not a plain file"), std::string::npos) << notice;
  EXPECT_EQ(RecordCount, 0);
  auto [code, err] = Outcome([] { SaveRecords(); });
  EXPECT_EQ(code, platform::kAccessDenied);
  EXPECT_TRUE(fs::is_fifo(dir_ / "RECORDS"));
}

TEST_F(RecordsTable, ALinkedTableIsWrittenThroughToItsTarget) {
  fs::create_directories(dir_ / "keep");
  Write("keep/table", Records({20}));
  fs::create_symlink("keep/table", dir_ / "RECORDS");
  LoadRecords();
  ASSERT_EQ(Moves(), std::vector<int16_t>{20});
  FindRecordRow(9);
  InsertRecord(PString<10>(Named("LINKED")), 9);
  SaveRecords();
  // A rename onto RECORDS itself would have put a plain file in place of the link and left
  // keep/table at its old 13 bytes.
  EXPECT_TRUE(fs::is_symlink(dir_ / "RECORDS"));
  EXPECT_EQ(Read("keep/table").size(), 26u);
  // The temporary file was made beside the target, and is gone.
  EXPECT_EQ(Files(), (std::vector<std::string>{"RECORDS", "keep"}));
  // The table is the one entry in keep, so nothing temporary stayed beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "keep"), fs::directory_iterator()), 1);

  // A link to a table not yet written creates it; a loop of links is a path problem.
  fs::remove(dir_ / "RECORDS");
  fs::create_symlink("keep/new", dir_ / "RECORDS");
  LoadRecords();
  SaveRecords();
  EXPECT_TRUE(fs::exists(dir_ / "keep" / "new"));
  // A link into a folder that does not exist: said at start, as the save cannot make it.
  fs::remove(dir_ / "RECORDS");
  fs::create_symlink("gone/table", dir_ / "RECORDS");
  ResetRecordsForTests();
  auto [goneCode, goneNotice] = Outcome([] { LoadRecords(); });
  EXPECT_NE(goneNotice.find("is a link into"), std::string::npos) << goneNotice;
  EXPECT_NE(goneNotice.find("not be saved"), std::string::npos) << goneNotice;
  auto [savedCode, savedErr] = Outcome([] { SaveRecords(); });
  EXPECT_EQ(savedCode, platform::kPathNotFound) << savedErr;
  // Unlike the records folder, which a save creates, the folder a link points into is not made.
  EXPECT_FALSE(fs::exists(dir_ / "gone"));

  fs::remove(dir_ / "RECORDS");
  // The link names itself, so following it never reaches a file.
  fs::create_symlink("RECORDS", dir_ / "RECORDS");
  ResetRecordsForTests();
  auto [loadCode, notice] = Outcome([] { LoadRecords(); });
  EXPECT_NE(notice.find("symbolic links"), std::string::npos) << notice;
  auto [code, err] = Outcome([] { SaveRecords(); });
  EXPECT_EQ(code, platform::kPathNotFound) << err;
}

TEST_F(RecordsTable, OnlyOurOwnOldLeftoversGoAtTheNextSave) {
  // The player's own files look like a name plus six letters; ours are hidden and marked.
  const std::vector<std::string> players = {"RECORDS.backup", "RECORDS.saved1", "RECORDS.a1B2c3",
                                            ".RECORDS.viva-save-abc", "keep.table.old123"};
  const std::string ours = ".RECORDS.viva-save-a1B2c3", fresh = ".RECORDS.viva-save-zz99ZZ";
  const std::string oursByLink = ".RECORDS.viva-save-link01";
  fs::create_directories(dir_ / "keep");
  Write("keep/table", Records({1}));
  fs::create_symlink("keep/table", dir_ / "RECORDS");
  for (const std::string& name : players) Write(name, Bytes{1});
  for (const char* name : {"keep/table.backup", "keep/.table.viva-save-Q1w2E3"})
    Write(name, Bytes{1});
  Write(ours, Bytes{1});
  Write(fresh, Bytes{1});
  fs::create_symlink("RECORDS.backup", dir_ / oursByLink);
  // The players' files are made as old as the leftover, so it must be their names that save them,
  // not their age. The fresh temporary keeps the current time.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const std::string& name : players) fs::last_write_time(dir_ / name, old);
  for (const char* name : {"keep/table.backup", "keep/.table.viva-save-Q1w2E3"})
    fs::last_write_time(dir_ / name, old);
  fs::last_write_time(dir_ / ours, old);
  // Another user's, in a shared folder, is theirs to remove.
  const std::string others = ".RECORDS.viva-save-other1";
  // Giving a file to another user takes root's rights, so this part is checked only when the tests
  // run as root.
  const bool root = ::geteuid() == 0;
  if (root) {
    Write(others, Bytes{1});
    fs::last_write_time(dir_ / others, old);
    ASSERT_EQ(::chown((dir_ / others).c_str(), 65534, 65534), 0);
  }

  // Beside a linked table's target only that target's own leftovers go.
  LoadRecords();
  SaveRecords();
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(dir_ / "keep")) kept.push_back(e.path().filename());
  std::sort(kept.begin(), kept.end());
  // The target is called table, so its leftover is .table.viva-save- with six characters. That one
  // is gone, and the backup with no such mark stays.
  EXPECT_EQ(kept, (std::vector<std::string>{"table", "table.backup"}));

  // In the table's own folder: the player's files, a fresh temporary (another run's save in
  // progress) and a link stay; only an old plain one of ours goes.
  fs::remove(dir_ / "RECORDS");
  // With a plain file in place of the link, the save now works in this folder and looks for
  // leftovers of RECORDS.
  Write("RECORDS", Records({1}));
  ResetRecordsForTests();
  LoadRecords();
  SaveRecords();
  std::vector<std::string> want = players;
  // The old leftover named in ours is the one file missing from this list.
  want.insert(want.end(), {"RECORDS", fresh, oursByLink, "keep"});
  if (root) want.push_back(others);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Files(), want);
}

TEST_F(RecordsTable, AnOddRecordsFolderIsToldAtStartWithItsRealReason) {
  // A backslash is a plain character of a host path, not a DOS separator.
  platform::SetRecordsDir((dir_ / "a\\b" / "viva").string());
  auto [c1, quiet] = Outcome([] { LoadRecords(); });
  // A folder that is merely not there yet gives no notice, since the save can make it.
  EXPECT_EQ(quiet, "");
  FindRecordRow(3);
  InsertRecord(PString<10>(Named("BACKSLASH")), 3);
  SaveRecords();
  EXPECT_EQ(fs::file_size(dir_ / "a\\b" / "viva" / "RECORDS"), 13u);

  // A folder that cannot be made: said at start, and the save gives the host's reason.
  Write("plain", Bytes{1});
  // plain is a file, so no folder can be made beneath it.
  platform::SetRecordsDir((dir_ / "plain" / "viva").string());
  ResetRecordsForTests();
  auto [c2, notice] = Outcome([] { LoadRecords(); });
  EXPECT_NE(notice.find("not a folder"), std::string::npos) << notice;
  auto [code, err] = Outcome([] { SaveRecords(); });
  EXPECT_EQ(code, platform::kPathNotFound);
  EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
}

TEST(DosCodes, ErrnoMapsToWhatThePlayersProblemIs) {
  struct Case {
    int err;
    bool writing;
    int code;
  };
  // The writing flag changes the answer for two of these: ENOENT is a missing file when reading
  // but a missing path when writing, and EIO is a read or a write error.
  const Case cases[] = {
      {ENOENT, false, platform::kFileNotFound}, {ENOENT, true, platform::kPathNotFound},
      {ENOTDIR, false, platform::kPathNotFound}, {ELOOP, false, platform::kPathNotFound},
      {EMFILE, false, platform::kTooManyFiles},  {EACCES, true, platform::kAccessDenied},
      {EROFS, true, platform::kAccessDenied},    {ENOSPC, true, platform::kWriteError},
      {EDQUOT, true, platform::kWriteError},     {EIO, true, platform::kWriteError},
      {EIO, false, platform::kReadError},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::DosCodeOfErrno(c.err, c.writing), c.code) << std::strerror(c.err);
}

TEST_F(RecordsTable, NoInodesLeftIsAWriteErrorWithItsReason) {
  LoadRecords();
  // Creating a file can fail for lack of space too; this must not be reported as a refused access
  // just because it happens at the Create step.
  platform::SetReplaceFaultForTests(platform::ReplaceStep::Create, ENOSPC);
  auto [code, err] = Outcome([] { SaveRecords(); });
  EXPECT_EQ(code, platform::kWriteError);
  EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
}

TEST_F(RecordsTable, ALockHeldByAnotherProgramEndsTheSaveInBoundedTime) {
  Write("RECORDS", Records({7}));
  LoadRecords();
  FindRecordRow(3);
  InsertRecord(PString<10>(Named("WAITED")), 3);
  // flock locks of two open files conflict even within one process.
  const int other = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  // The lock is taken on the folder, not on RECORDS: each save replaces that file, and a lock on
  // the old one would not hold back a program that opens the new one.
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  platform::SetLockWaitForTests(300);
  const auto begun = std::chrono::steady_clock::now();
  auto [code, err] = Outcome([] { SaveRecords(); });
  const auto waited = std::chrono::steady_clock::now() - begun;
  EXPECT_EQ(code, platform::kAccessDenied) << err;
  EXPECT_NE(err.find("another program holds the table's lock"), std::string::npos) << err;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_EQ(Read("RECORDS"), Records({7}));

  // A close or a signal meanwhile ends the wait at once.
  platform::SetLockWaitForTests(60000);
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::RequestQuit();
  });
  auto [code2, err2] = Outcome([] { SaveRecords(); });
  // The thread is joined before the request is cleared; the other way round, a late request could
  // stay set for the following saves.
  closer.join();
  platform::ClearQuit();
  EXPECT_EQ(code2, platform::kAccessDenied) << err2;
  EXPECT_EQ(Read("RECORDS"), Records({7}));

  // Once the lock is free the result is saved.
  ::close(other);
  // Closing the descriptor releases the lock. The two failed saves did not lose the result: 3 is
  // entered now above the 7, giving two rows and 26 bytes.
  SaveRecords();
  EXPECT_EQ(RecordCount, 2);
  EXPECT_EQ(Read("RECORDS").size(), 26u);
  platform::SetLockWaitForTests(5000);
}

}  // namespace
}  // namespace viva
