// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file services over the host's files.
#include "machine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "machine/platform.h"
#include "base/settings.h"

namespace viva::platform {

namespace fs = std::filesystem;

namespace {

// Turns DOS-style names into host paths and serves reads, writes and listings on them. A name is
// split into folders, each matched without regard to case, starting from g_currentDir or the root;
// DosFile and FindFiles both begin with that lookup. Failures that DosFile does not hand back to
// its caller end in RuntimeError, which reports the problem and throws ProgramExit. The current
// folder and the error hook are globals shared by the whole program.
std::string g_currentDir = ".";

// Folds ASCII letters only, so accented letters in a UTF-8 name must match byte for byte.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string UpperName(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of a directory whose name matches, case-insensitively; an exact match wins,
// then the first in name order, so the choice does not depend on the directory's order.
std::optional<std::string> MatchInDir(const std::string& dir, std::string_view name) {
  std::string exact = Join(dir, name);
  struct stat st{};
  // lstat, not stat: a link whose target is missing still counts as an entry.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? "." : dir, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    // Byte order decides between spellings: for "readme", "README" beats "Readme", since 'E' sorts
    // before 'e'.
    if (SameNameIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return Join(dir, *best);
}

// Splits a DOS name into its folder parts and its last part; both separators count.
std::vector<std::string> SplitPath(std::string_view dosName) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : dosName) {
    if (c == '/' || c == '\\') {
      // Empty parts are dropped, so "A//B" splits like "A/B". A leading separator leaves no part
      // either, which is why ResolveFolder looks at the first character itself.
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Pushed even when empty, so the list always has a last part; "DATA/" gives "DATA" and "".
  parts.push_back(cur);
  return parts;
}

// Resolves the folder part of a DOS name; nullopt when a folder is missing.
std::optional<std::string> ResolveFolder(std::string_view dosName, std::string& last) {
  auto parts = SplitPath(dosName);
  last = parts.back();
  std::string dir = (!dosName.empty() && (dosName[0] == '/' || dosName[0] == '\\'))
                        ? std::string("/")
                        : g_currentDir;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    auto next = MatchInDir(dir, parts[i]);
    if (!next || !IsDirectory(*next)) return std::nullopt;
    dir = *next;
  }
  if (!IsDirectory(dir.empty() ? "." : dir)) return std::nullopt;
  return dir;
}

const char* ReasonOf(int code) {
  switch (code) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kTooManyFiles: return "too many open files";
    case kAccessDenied: return "access denied";
    case kInvalidFormat: return "invalid format";
    case kReadError: return "read error";
    case kWriteError: return "write error";
    case 8: return "not enough memory";
    case 103: return "file not open";
    default: return "error";
  }
}

// DOS matching of a name against a pattern: both are laid out in the 8 + 3 fields of
// a directory entry, '*' fills the rest of its field with '?', '?' matches anything.
void Fields(std::string_view s, bool pattern, char out[11]) {
  // Short parts stay padded with blanks, and '?' matches a blank too: "A?.C" finds "A.C".
  std::fill(out, out + 11, ' ');
  // Without a dot the extension stays blank, so "*" finds only names without an extension, while
  // "*.*" becomes eleven '?' and finds every name.
  size_t dot = s.rfind('.');
  std::string_view name = s, ext;
  if (dot != std::string_view::npos) {
    name = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
  auto fill = [&](std::string_view part, char* field, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (pattern && part[i] == '*') {
        std::fill(field + i, field + width, '?');
        return;
      }
      field[i] = Upper(part[i]);
    }
  };
  fill(name, out, 8);
  fill(ext, out + 8, 3);
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  char p[11], n[11];
  Fields(pattern, true, p);
  Fields(name, false, n);
  for (int i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

constexpr uint32_t kDefaultMaxAvail = 600000;
constexpr uint64_t kWholeFileLimit = 64ull << 20;

}  // namespace

// The same errno can mean different things: a create that meets ENOENT lacks a folder, not the
// file. Values not listed, such as EACCES, become access denied, and so does the -1 that DosFile
// keeps for something that is not a plain file.
int DosCodeOfErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return writing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO: return writing ? kWriteError : kReadError;
    default: return kAccessDenied;
  }
}

std::string DosErrorText(int code) { return ReasonOf(code); }

std::optional<std::string> MatchInFolder(const std::string& dir, std::string_view name) {
  return MatchInDir(dir, name);
}

void SetCurrentDir(const std::string& dir) { g_currentDir = dir.empty() ? "." : dir; }
const std::string& CurrentDir() { return g_currentDir; }

// Gives nullopt for a missing folder, a missing entry or a name that ends in a separator. The
// entry's type is not checked, so the result may be a folder.
std::optional<std::string> ResolveName(std::string_view dosName) {
  std::string last;
  auto dir = ResolveFolder(dosName, last);
  if (!dir || last.empty()) return std::nullopt;
  return MatchInDir(*dir, last);
}

// Keeps the spelling on disk: creating "SAVE.DAT" where "save.dat" exists yields the existing
// path, not a second file. When the folder is missing the name is simply joined to the current
// folder; DosFile::Create rules that case out first.
std::string PathForNewFile(std::string_view dosName) {
  if (auto existing = ResolveName(dosName)) return *existing;
  std::string last;
  auto dir = ResolveFolder(dosName, last);
  if (!dir) return Join(g_currentDir, dosName);
  return Join(*dir, last);
}

bool IsValid83(std::string_view name) {
  auto validChar = [](char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || u <= 0x20) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
  };
  // The split is at the first dot, and a dot is not a valid character, so "A.B.C" fails on its
  // extension. "NAME." fails on an empty extension and ".X" on an empty base, which also keeps out
  // "." and "..".
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (!std::all_of(base.begin(), base.end(), validChar)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 3) return false;
  return std::all_of(ext.begin(), ext.end(), validChar);
}

std::vector<DirEntry> FindFiles(std::string_view pattern, uint8_t attrMask) {
  std::vector<DirEntry> found;
  std::string namePattern;
  auto dir = ResolveFolder(pattern, namePattern);
  if (!dir || namePattern.empty()) return found;
  std::error_code ec;
  fs::directory_iterator it(dir->empty() ? "." : *dir, ec);
  if (ec) return found;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    // A name the game could not hold in 12 characters or open again is not reported.
    if (!IsValid83(name) || !MatchesPattern(name, namePattern)) continue;
    struct stat st{};
    if (::stat(it->path().c_str(), &st) != 0) continue;
    DirEntry e;
    e.name = name;
    if (S_ISDIR(st.st_mode)) {
      e.attr = 0x10;
    } else if (S_ISREG(st.st_mode)) {
      e.attr = 0x20;
      // Sizes that do not fit 32 bits are capped: 5 GiB is reported as 4294967295 instead of
      // wrapping to 1 GiB.
      e.size = st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
      if (::access(it->path().c_str(), W_OK) != 0) e.attr |= 0x01;
    } else {
      continue;  // devices, pipes and sockets are not files to the game
    }
    if (name[0] == '.') e.attr |= 0x02;
    // Read-only and archive entries always match; the others need their bits.
    uint8_t special = e.attr & 0x16;
    // A folder has 0x10 here, so it passes a mask of 0x10 but not 0; an entry with none of these
    // bits passes any mask.
    if ((special & attrMask) != special) continue;
    found.push_back(std::move(e));
  }
  // The host's directory order is arbitrary, so the list is sorted by folded name; the raw name
  // breaks ties, which keeps "A" and "a" in a fixed order.
  std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) {
    std::string ua = UpperName(a.name), ub = UpperName(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return found;
}

// Reads the environment on each call and answers 600000 when NumberSetting gives no value. The
// static flag limits the complaint about a bad value to one per run.
uint32_t MaxAvail() {
  std::string error;
  auto n = NumberSetting("VIVA_MAXAVAIL", std::getenv("VIVA_MAXAVAIL"), 0, 0xFFFFFFFFu, error);
  static bool told = false;
  if (!error.empty() && !told) {
    told = true;
    std::fprintf(stderr, "viva: %s; it is ignored\n", error.c_str());
  }
  return n ? static_cast<uint32_t>(*n) : kDefaultMaxAvail;
}

// --- DosFile -------------------------------------------------------------------------

DosFile::~DosFile() {
  // A failed close goes unreported here; code that writes must call Close to learn of it.
  if (f_) std::fclose(f_);
}

// O_NONBLOCK keeps the open from waiting on a pipe and is cleared once the file proves plain. st
// is filled from the descriptor, so it describes the file that was opened even if the path changes
// meanwhile. The caller owns the descriptor; on -1, errno gives the reason only when notPlain is
// false.
int OpenPlainFile(const std::string& path, int extraFlags, struct stat& st, bool& notPlain) {
  notPlain = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    notPlain = true;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Returns a stream for the caller to close, or null with the reason in why. The open has no
// O_TRUNC: contents are dropped only after fstat has shown a plain file.
std::FILE* CreatePlainFile(const std::string& path, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = "it is not a plain file";
    return nullptr;
  }
  // Made between the look and the open: the open does not wait, and the file is refused.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "it is not a plain file";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (::ftruncate(fd, 0) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) {
    why = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

bool DosFile::TryOpenRead(std::string_view dosName) {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  name_ = std::string(dosName);
  writing_ = false;
  // Preset for OpenRead, because a name that resolves to nothing returns before any open sets an
  // error.
  openError_ = ENOENT;
  auto path = ResolveName(dosName);
  if (!path) return false;
  // A pipe or a device under a data file's name would block the open or the reads.
  struct stat st{};
  bool notPlain = false;
  const int fd = OpenPlainFile(*path, 0, st, notPlain);
  if (fd < 0) {
    openError_ = notPlain ? -1 : errno;  // -1: not a plain file
    return false;
  }
  f_ = ::fdopen(fd, "rb");
  if (!f_) {
    openError_ = errno;
    ::close(fd);
  }
  return f_ != nullptr;
}

void DosFile::OpenRead(std::string_view dosName) {
  if (TryOpenRead(dosName)) return;
  std::string last;
  int code;
  // TryOpenRead only says that it failed, so the name is resolved again to tell a missing folder
  // from a missing file and from a failed open.
  auto dir = ResolveFolder(dosName, last);
  auto path = dir ? ResolveName(dosName) : std::nullopt;
  if (!dir) {
    code = kPathNotFound;
  } else if (!path) {
    code = kFileNotFound;
  } else {
    code = DosCodeOfErrno(openError_, false);
  }
  std::string reason = ReasonOf(code);
  if (dir && path)
    reason += " (" + std::string(openError_ < 0 ? "not a plain file" : std::strerror(openError_)) +
              ")";
  RuntimeError(code, "open", dosName, reason);
}

void DosFile::Create(std::string_view dosName) {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  name_ = std::string(dosName);
  writing_ = true;
  std::string last;
  if (!ResolveFolder(dosName, last) || last.empty())
    RuntimeError(kPathNotFound, "create", dosName, ReasonOf(kPathNotFound));
  std::string path = PathForNewFile(dosName);
  if (IsDirectory(path)) RuntimeError(kAccessDenied, "create", dosName, ReasonOf(kAccessDenied));
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) {
    const int err = errno;
    const int code = DosCodeOfErrno(err, true);
    RuntimeError(code, "create", dosName,
                 std::string(ReasonOf(code)) + " (" + std::strerror(err) + ")");
  }
}

// A short count at the end of the file is not an error here; ReadExact makes it one.
size_t DosFile::Read(void* buf, size_t n) {
  if (!f_) RuntimeError(103, "read", name_, ReasonOf(103));
  size_t got = std::fread(buf, 1, n, f_);
  if (std::ferror(f_)) RuntimeError(kReadError, "read", name_, ReasonOf(kReadError));
  return got;
}

void DosFile::ReadExact(void* buf, size_t n) {
  size_t got = Read(buf, n);
  if (got != n) RuntimeError(kReadError, "read", name_, "read error (file too short)");
}

void DosFile::Write(const void* buf, size_t n) {
  if (!f_) RuntimeError(103, "write", name_, ReasonOf(103));
  if (std::fwrite(buf, 1, n, f_) != n || std::ferror(f_))
    RuntimeError(kWriteError, "write", name_,
                 std::string(ReasonOf(kWriteError)) + " (" + std::strerror(errno) + ")");
}

void DosFile::Close() {
  if (!f_) return;
  std::FILE* f = f_;
  // Cleared before the close, so that when RuntimeError throws below, the destructor does not
  // close the stream again.
  f_ = nullptr;
  // A write that only fails when the buffer reaches the disk fails here.
  bool failed = std::fclose(f) != 0;
  if (failed && writing_)
    RuntimeError(kWriteError, "close", name_,
                 std::string(ReasonOf(kWriteError)) + " (" + std::strerror(errno) + ")");
}

bool DosFile::TryRead(void* buf, size_t n, size_t& got) {
  got = 0;
  if (!f_) return false;
  got = std::fread(buf, 1, n, f_);
  return got == n && !std::ferror(f_);
}

// Peeks at one byte and puts it back for the next read. No open file and a read error both count
// as the end.
bool DosFile::AtEnd() {
  if (!f_) return true;
  int c = std::fgetc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return false;
}

// Asks the host, so bytes still in the stream's buffer are not counted. No open file or a failed
// fstat gives 0.
uint64_t DosFile::Size() {
  if (!f_) return 0;
  struct stat st{};
  if (::fstat(fileno(f_), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

std::vector<uint8_t> ReadWholeFile(std::string_view dosName) {
  DosFile f;
  f.OpenRead(dosName);
  uint64_t size = f.Size();
  // No data file comes near this; a larger one is not ours to swallow whole.
  if (size > kWholeFileLimit) RuntimeError(8, "read", dosName, ReasonOf(8));
  // The length is fixed here: a file that shrinks before the read ends in ReadExact's error, and
  // bytes added later are not read.
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (size) f.ReadExact(data.data(), data.size());
  f.Close();
  return data;
}

// For example, code 103 gives: Runtime error 103: read "A.DAT": file not open.
std::string RuntimeErrorText(int code, std::string_view operation, std::string_view file,
                             std::string_view reason) {
  std::string s = "Runtime error " + std::to_string(code) + ": " + std::string(operation);
  s += " \"" + std::string(file) + "\": " + std::string(reason);
  return s;
}

namespace {
void (*g_beforeReport)() = nullptr;
// True while the hook runs, so an error raised inside the hook is reported without calling the
// hook again.
bool g_inBeforeReport = false;
}  // namespace

void SetBeforeErrorReport(void (*hook)()) { g_beforeReport = hook; }

// Never returns: callers use f_ right after their checks and count on the throw. The hook runs
// first, so an error of its own is printed ahead of this one, but the code thrown at the end is
// this one's.
void RuntimeError(int code, std::string_view operation, std::string_view file,
                  std::string_view reason) {
  if (g_beforeReport && !g_inBeforeReport) {
    g_inBeforeReport = true;
    try {
      g_beforeReport();
    } catch (const ProgramExit&) {
      // Its own failure has been reported; this one follows.
    }
    g_inBeforeReport = false;
  }
  std::string text = RuntimeErrorText(code, operation, file, reason);
  std::cerr << text << std::endl;
  if (Tracing()) TraceLine("RuntimeError " + std::to_string(code));
  if (HasBackend()) Machine().ShowError(text);
  throw ProgramExit{code};
}

}  // namespace viva::platform
