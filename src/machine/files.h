// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file services over the host's files: names matched case-insensitively in the
// current directory, directory search, sizes, free memory, the runtime error report.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viva::platform {

// DOS error codes used by the runtime error report.
enum DosError : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyFiles = 4,
  kAccessDenied = 5,
  kInvalidFormat = 11,
  kReadError = 100,
  kWriteError = 101,
};

// The DOS code of a failed host call, as the player's problem reads: a missing file 2, a
// missing folder or a loop of links 3, too many open files 4, a refusal 5; any failure
// while writing (a full disk, no inodes left, a quota, an I/O error) 101.
int DosCodeOfErrno(int err, bool writing);
// Opens a host file for reading without ever waiting on a pipe or a device: anything but
// a plain file is refused (-1 with notPlain set; else -1 with errno). extraFlags are
// added to open's (O_NOFOLLOW); st receives the file's status.
int OpenPlainFile(const std::string& path, int extraFlags, struct stat& st, bool& notPlain);
// Creates or truncates a host file for writing (a trace, a recording) without ever waiting
// on a pipe or a device: anything but a plain file is refused. nullptr with `why` set
// when it cannot be opened.
std::FILE* CreatePlainFile(const std::string& path, std::string& why);
// "file not found", "access denied", ... for a DOS code.
std::string DosErrorText(int code);

// The folder the program runs in (its DOS current directory). Default ".".
void SetCurrentDir(const std::string& dir);
const std::string& CurrentDir();

// The host path of a DOS name in the current directory, matched case-insensitively;
// nullopt when no such file exists.
std::optional<std::string> ResolveName(std::string_view dosName);
// The host path a new file of that name gets (an existing match, else the name as given).
std::string PathForNewFile(std::string_view dosName);

// The entry of a host folder whose name matches, case-insensitively; nullopt when none.
std::optional<std::string> MatchInFolder(const std::string& dir, std::string_view name);

struct DirEntry {
  std::string name;   // as the host spells it, at most 12 characters (8.3)
  uint32_t size = 0;
  uint8_t attr = 0;   // 0x20 archive for ordinary files, 0x10 directory
};
// Directory search for a pattern such as "*.pic" or "rus_word.bin" with an attribute
// mask; only valid 8.3 names, in name order. Ordinary files always match; directories,
// hidden and system entries only when the mask has their bits.
std::vector<DirEntry> FindFiles(std::string_view pattern, uint8_t attrMask);
bool IsValid83(std::string_view name);

// The largest block of free memory the game may allocate, in bytes: a fixed 600000,
// or VIVA_MAXAVAIL from the environment (tests of the low-memory paths).
uint32_t MaxAvail();

// A byte stream on a file, opened by DOS name. Checked operations end the program with
// the runtime error report on failure; Try* operations return false instead.
class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Checked.
  void OpenRead(std::string_view dosName);
  void Create(std::string_view dosName);  // replaces any file of that name
  // Reads up to n bytes, returns the count (0 at the end).
  size_t Read(void* buf, size_t n);
  // Reads exactly n bytes; a short file is read error 100.
  void ReadExact(void* buf, size_t n);
  void Write(const void* buf, size_t n);
  void Close();

  // Unchecked.
  bool TryOpenRead(std::string_view dosName);
  bool TryRead(void* buf, size_t n, size_t& got);

  bool IsOpen() const { return f_ != nullptr; }
  bool AtEnd();
  uint64_t Size();
  const std::string& Name() const { return name_; }

 private:
  std::FILE* f_ = nullptr;
  std::string name_;   // the DOS name, for error reports
  bool writing_ = false;
  int openError_ = 0;  // errno of the last failed open
};

// Reads a whole file by DOS name (checked); used by loaders of data files.
std::vector<uint8_t> ReadWholeFile(std::string_view dosName);

// The runtime error report: prints "Runtime error N: <operation> "<file>": <reason>"
// to standard error, shows it in the window, and ends the program with exit code N.
[[noreturn]] void RuntimeError(int code, std::string_view operation, std::string_view file,
                               std::string_view reason);
// Called before the report is given (not again while it runs): the game saves there what
// must not be lost with the error.
void SetBeforeErrorReport(void (*hook)());
// The report's text, for tests.
std::string RuntimeErrorText(int code, std::string_view operation, std::string_view file,
                             std::string_view reason);

}  // namespace viva::platform
