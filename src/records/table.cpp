// The best-ten table and its file RECORDS: 13-byte records (length byte, 10 name bytes,
// moves as signed 16-bit little-endian), best first, no header.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "platform/data_location.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/records.h"

namespace viva {

std::array<RecordEntry, 11> RecordTable{};
int16_t RecordCount = 0;
int16_t InsertPosition = 0;
PString<10> NameEntry;

namespace {

constexpr int kMaxRows = 10;
constexpr int kRecordBytes = 13;
constexpr int kNameBytes = 10;
constexpr const char* kFileName = "RECORDS";

bool loaded = false;
SaveStep faultStep = SaveStep::None;
int faultErrno = 0;

// Returns the injected error for this step (and clears it), or 0.
int Fault(SaveStep step) {
  if (faultStep != step) return 0;
  faultStep = SaveStep::None;
  return faultErrno;
}

int CreateErrorCode(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return platform::kPathNotFound;
    default:
      return platform::kAccessDenied;
  }
}

int RenameErrorCode(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return platform::kPathNotFound;
    case EIO:
    case ENOSPC:
    case EDQUOT:
      return platform::kWriteError;
    default:
      return platform::kAccessDenied;
  }
}

// The mode the new file gets: that of the file it replaces, else what a plain create
// would give.
mode_t NewFileMode(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The DOS name of RECORDS: plain in the run folder, with its whole path when the
// table is kept elsewhere.
std::string RecordsName() {
  const std::string& dir = platform::RecordsDir();
  if (dir == platform::CurrentDir()) return kFileName;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  return ((ec ? std::filesystem::path(dir) : abs) / kFileName).string();
}

void SyncDir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Reason(int code, int err) {
  std::string r = code == platform::kPathNotFound ? "path not found"
                  : code == platform::kAccessDenied ? "access denied"
                                                    : "write error";
  return r + " (" + std::strerror(err) + ")";
}

// Ends the program with the runtime error report; the temporary file goes first, so
// the folder holds RECORDS as it was.
[[noreturn]] void Fail(int code, std::string_view operation, int err, FILE* f,
                       const std::string& temp) {
  if (f) std::fclose(f);
  if (!temp.empty()) ::unlink(temp.c_str());
  platform::RuntimeError(code, operation, kFileName, Reason(code, err));
}

}  // namespace

void LoadRecords() {
  for (int i = 1; i <= kMaxRows; ++i) {
    RecordTable[i].Name.Assign("          ");
    RecordTable[i].Moves = 0;
  }
  loaded = true;
  RecordCount = 0;
  platform::DosFile f;
  if (!f.TryOpenRead(RecordsName())) return;
  while (RecordCount < kMaxRows) {
    uint8_t rec[kRecordBytes];
    size_t got = 0;
    // An incomplete last record is ignored, as is everything after a read error.
    if (!f.TryRead(rec, kRecordBytes, got)) break;
    ++RecordCount;
    const int len = rec[0] < kNameBytes ? rec[0] : kNameBytes;
    RecordTable[RecordCount].Name.Assign(
        std::string_view(reinterpret_cast<const char*>(rec + 1), static_cast<size_t>(len)));
    RecordTable[RecordCount].Moves = static_cast<int16_t>(LoadLe16(rec + 11));
  }
}

// The new table goes to a temporary file in the same folder, reaches the disk, and only
// then replaces RECORDS: a failure at any point leaves the old file as it was.
void SaveRecords() {
  const std::string dir = platform::RecordsDir();
  if (!std::filesystem::is_directory(dir)) platform::MakeDirs(dir);
  const std::string target = platform::PathForNewFile(RecordsName());

  std::string temp = dir + "/RECORDS.XXXXXX";
  int fd = -1;
  if (const int e = Fault(SaveStep::Create)) {
    errno = e;
  } else {
    fd = ::mkstemp(temp.data());
  }
  if (fd < 0) {
    const int err = errno;
    Fail(CreateErrorCode(err), "create", err, nullptr, std::string());
  }
  ::fchmod(fd, NewFileMode(target));
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    Fail(platform::kAccessDenied, "create", err, nullptr, temp);
  }

  for (int i = 1; i <= RecordCount && i <= kMaxRows; ++i) {
    const RecordEntry& row = RecordTable[i];
    uint8_t rec[kRecordBytes];
    std::memset(rec + 1, ' ', kNameBytes);
    const int len = row.Name.length() < kNameBytes ? row.Name.length() : kNameBytes;
    rec[0] = static_cast<uint8_t>(len);
    for (int k = 1; k <= len; ++k) rec[k] = row.Name[k];
    const auto moves = static_cast<uint16_t>(row.Moves);
    StoreLe16(rec + 11, moves);
    if (const int e = Fault(SaveStep::Write)) Fail(platform::kWriteError, "write", e, f, temp);
    if (std::fwrite(rec, 1, kRecordBytes, f) != kRecordBytes) {
      Fail(platform::kWriteError, "write", errno, f, temp);
    }
  }

  if (const int e = Fault(SaveStep::Flush)) Fail(platform::kWriteError, "write", e, f, temp);
  if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) {
    Fail(platform::kWriteError, "write", errno, f, temp);
  }
  {
    int e = Fault(SaveStep::Close);
    const int rc = std::fclose(f);
    if (rc != 0 && e == 0) e = errno;
    if (e != 0) Fail(platform::kWriteError, "close", e, nullptr, temp);
  }
  {
    int e = Fault(SaveStep::Rename);
    if (e == 0 && std::rename(temp.c_str(), target.c_str()) != 0) e = errno;
    if (e != 0) Fail(RenameErrorCode(e), "close", e, nullptr, temp);
  }
  SyncDir(dir);
  platform::FileWritten(target);
}

int16_t FindRecordRow(int16_t moves) {
  InsertPosition = 0;
  for (int i = RecordCount; i >= 1; --i) {
    if (RecordTable[i].Moves >= moves) InsertPosition = static_cast<int16_t>(i);
  }
  if (InsertPosition == 0 && RecordCount < kMaxRows) {
    InsertPosition = static_cast<int16_t>(RecordCount + 1);
  }
  return InsertPosition;
}

void InsertRecord(const PString<10>& name, int16_t moves) {
  // Only a row that FindRecordRow handed out can be filled.
  if (InsertPosition < 1 || InsertPosition > kMaxRows || InsertPosition > RecordCount + 1) {
    return;
  }
  if (RecordCount < kMaxRows) ++RecordCount;
  for (int i = RecordCount; i >= InsertPosition + 1; --i) RecordTable[i] = RecordTable[i - 1];
  RecordTable[InsertPosition].Name = name;
  RecordTable[InsertPosition].Moves = moves;
}

bool RecordsLoaded() { return loaded; }

void ResetRecordsForTests() {
  for (auto& row : RecordTable) row = RecordEntry{};
  RecordCount = 0;
  InsertPosition = 0;
  NameEntry = PString<10>();
  loaded = false;
  faultStep = SaveStep::None;
  faultErrno = 0;
}

void SetSaveFaultForTests(SaveStep step, int error) {
  faultStep = step;
  faultErrno = error;
}

}  // namespace viva
