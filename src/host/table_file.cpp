// SPDX-License-Identifier: GPL-3.0-or-later
// RECORDS-like files: the lock, the read, the replacement, the checks at start.
#include "host/table_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "machine/files.h"
#include "machine/platform.h"

namespace viva::platform {

namespace {

constexpr int kMaxLinks = 40;          // as the host's own limit on a chain of links
constexpr time_t kStaleSeconds = 60;   // a temporary file older than this is a leftover

ReplaceStep faultStep = ReplaceStep::None;
int faultErrno = 0;
void (*pauseHook)() = nullptr;
constexpr unsigned kLockRetryMs = 20;
std::chrono::milliseconds lockWait{5000};

// The injected error for this step (cleared once given), or 0.
int Fault(ReplaceStep step) {
  if (faultStep != step) return 0;
  faultStep = ReplaceStep::None;
  return faultErrno;
}

FileProblem Problem(int code, std::string_view operation, std::string_view detail) {
  return FileProblem{code, std::string(operation),
                     DosErrorText(code) + " (" + std::string(detail) + ")"};
}

FileProblem ErrnoProblem(std::string_view operation, int err, bool writing) {
  return Problem(DosCodeOfErrno(err, writing), operation, std::strerror(err));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The refusals that DOS would give for a plain file: read-only by its mode bits (for
// root too), or not a file at all. A file with other hard links is refused as well: a
// replacement would leave them with the old table.
FileProblem Refusal(const std::string& path, const struct stat& st, std::string_view name) {
  if (!S_ISREG(st.st_mode))
    return Problem(kAccessDenied, "open", std::string(name) + " is not a plain file");
  if (st.st_nlink > 1)
    return Problem(kAccessDenied, "create",
                   std::string(name) + " has other hard links; they would keep the old table");
  // A table that cannot be read is never written over: its results would be lost.
  if (::access(path.c_str(), R_OK) != 0)
    return Problem(kAccessDenied, "open",
                   std::string(name) + " cannot be read: " + std::strerror(errno));
  if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
    return Problem(kAccessDenied, "create", std::string(name) + " is read-only");
  return {};
}

// In a shared folder with the sticky bit (mode 1777), only the file's owner may replace
// it, or the folder's owner, or root.
FileProblem StickyRefusal(const std::string& folder, const struct stat& st, std::string_view name) {
  struct stat fs {};
  if (::stat(folder.c_str(), &fs) != 0 || !(fs.st_mode & S_ISVTX)) return {};
  const uid_t me = ::geteuid();
  if (me == 0 || st.st_uid == me || fs.st_uid == me) return {};
  return Problem(kAccessDenied, "create",
                 std::string(name) + " belongs to another user in the shared folder " + folder);
}

// The nearest folder of `dir` that exists: where a missing folder would be created.
FileProblem CheckFolder(const std::string& dir) {
  std::string d = dir.empty() ? "." : dir;
  for (;;) {
    struct stat st {};
    if (::stat(d.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        return Problem(kPathNotFound, "create", d + " is not a folder");
      if (::access(d.c_str(), W_OK | X_OK) != 0) {
        const int err = errno;
        return Problem(DosCodeOfErrno(err, true), "create",
                       "cannot write in the folder " + d + ": " + std::strerror(err));
      }
      return {};
    }
    if (errno != ENOENT && errno != ENOTDIR) {
      const int err = errno;
      return Problem(DosCodeOfErrno(err, true), "create", d + ": " + std::strerror(err));
    }
    const std::string up = FolderOf(d);
    if (up == d) return Problem(kPathNotFound, "create", d + " does not exist");
    d = up;
  }
}

// The temporary file of a save: hidden, and marked so that no file a person names can be
// taken for one (RECORDS.backup is the player's own).
constexpr std::string_view kTempMarker = ".viva-save-";
constexpr size_t kTempRandom = 6;  // mkstemp's XXXXXX

std::string TempPrefix(const std::string& base) { return "." + base + std::string(kTempMarker); }

bool IsOurLeftover(const std::string& entry, const std::string& base) {
  const std::string prefix = TempPrefix(base);
  if (entry.size() != prefix.size() + kTempRandom || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return false;
  }
  return true;
}

// A save killed between creating and renaming its temporary file leaves it behind; only
// our own, plain and old enough not to be another run's save in progress, are removed.
void RemoveLeftovers(const std::string& folder, const std::string& base) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (!IsOurLeftover(entry, base)) continue;
    const std::string path = folder + "/" + entry;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (now - st.st_mtime > kStaleSeconds) ::unlink(path.c_str());
  }
  ::closedir(d);
}

// Opens the table (never through a link, never waiting on a pipe); not a plain file is
// a refusal.
int OpenPlain(const std::string& path, struct stat& st) {
  bool notPlain = false;
  const int fd = OpenPlainFile(path, O_NOFOLLOW, st, notPlain);
  if (fd < 0 && notPlain) errno = EACCES;
  return fd;
}

FileProblem ReadAll(int fd, size_t limit, std::vector<uint8_t>& data) {
  data.clear();
  uint8_t buf[4096];
  while (data.size() < limit) {
    const size_t want = limit - data.size() < sizeof buf ? limit - data.size() : sizeof buf;
    const ssize_t got = ::read(fd, buf, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrnoProblem("read", errno, false);
    if (got == 0) break;
    data.insert(data.end(), buf, buf + got);
  }
  return {};
}

FileProblem WriteAll(int fd, const std::vector<uint8_t>& data) {
  size_t done = 0;
  while (done < data.size()) {
    if (const int e = Fault(ReplaceStep::Write)) return Problem(kWriteError, "write", std::strerror(e));
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Problem(kWriteError, "write", std::strerror(errno));
    done += static_cast<size_t>(n);
  }
  if (const int e = Fault(ReplaceStep::Write)) return Problem(kWriteError, "write", std::strerror(e));
  return {};
}

// The mode the new file gets: that of the file it replaces, else what a plain create
// would give.
mode_t NewFileMode(bool exists, const struct stat& st) {
  if (exists) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncFolder(int dirFd) { ::fsync(dirFd); }

// The folder and its parents, made when missing; the host's reason when they cannot be.
FileProblem MakeFolders(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  std::filesystem::create_directories(dir, ec);
  if (ec)
    return Problem(DosCodeOfErrno(ec.value(), true), "create",
                   "cannot create the folder " + dir + ": " + std::strerror(ec.value()));
  return {};
}

// Holds the folder's lock for the life of the object.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      err_ = errno;
      return;
    }
    if (const int e = Fault(ReplaceStep::Lock)) {
      err_ = e;
      return;
    }
    // A save takes milliseconds: a lock held longer belongs to a program that is stuck
    // or not ours. The wait is bounded and ends early on a close or a signal.
    const bool quitAtStart = QuitPending();
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        err_ = errno;
        return;
      }
      if ((!quitAtStart && QuitPending()) || std::chrono::steady_clock::now() >= deadline) {
        busy_ = true;
        return;
      }
      WaitOnOtherProgram(kLockRetryMs);
    }
    TableLocked(folder_ = folder);
    locked_ = true;
  }
  ~FolderLock() {
    if (locked_) TableUnlocked(folder_);
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int Error() const { return err_; }
  bool Busy() const { return busy_; }  // another program held the lock all the while
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  int err_ = 0;
  bool busy_ = false;
  bool locked_ = false;
  std::string folder_;
};

}  // namespace

FileProblem LocateTableFile(const std::string& dir, std::string_view name, std::string& path) {
  const std::string folder = dir.empty() ? "." : dir;
  path = MatchInFolder(folder, name).value_or(folder + "/" + std::string(name));
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    if (hops == kMaxLinks) return ErrnoProblem("open", ELOOP, false);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return ErrnoProblem("open", errno, false);
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : FolderOf(path) + "/" + target;
  }
}

FileProblem ReadTableFile(const std::string& dir, std::string_view name, size_t limit,
                          std::vector<uint8_t>& data, bool& exists) {
  data.clear();
  exists = false;
  std::string path;
  if (FileProblem p = LocateTableFile(dir, name, path)) {
    exists = true;
    return p;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // No file, or no folder for it yet: nothing to read (the folder is CheckTableFile's).
    if (errno == ENOENT || errno == ENOTDIR) return {};
    exists = true;
    return ErrnoProblem("open", errno, false);
  }
  exists = true;
  if (!S_ISREG(st.st_mode))
    return Problem(kAccessDenied, "open", std::string(name) + " is not a plain file");
  const int fd = OpenPlain(path, st);
  if (fd < 0) return ErrnoProblem("open", errno, false);
  FileProblem p = ReadAll(fd, limit, data);
  ::close(fd);
  return p;
}

FileProblem CheckTableFile(const std::string& dir, std::string_view name) {
  std::string path;
  if (FileProblem p = LocateTableFile(dir, name, path)) return p;
  const std::string folder = FolderOf(path);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (FileProblem p = Refusal(path, st, name)) return p;
  }
  // The save makes the table's own folder, never one a link points into.
  const std::string ownFolder = dir.empty() ? "." : dir;
  if (folder != FolderOf(ownFolder + "/" + std::string(name))) {
    struct stat fs {};
    if (::stat(folder.c_str(), &fs) != 0 || !S_ISDIR(fs.st_mode))
      return Problem(
          kPathNotFound, "create",
          std::string(name) + " is a link into " + folder + ", which is not a folder that exists");
  }
  if (exists) {
    if (FileProblem p = StickyRefusal(folder, st, name)) return p;
  }
  return CheckFolder(folder);
}

FileProblem ReplaceTableFile(const std::string& dir, std::string_view name, size_t limit,
                             const TableUpdate& update) {
  const std::string folder = dir.empty() ? "." : dir;
  if (FileProblem p = MakeFolders(folder)) return p;
  std::string target;
  if (FileProblem p = LocateTableFile(folder, name, target)) return p;
  const std::string targetFolder = FolderOf(target);

  FolderLock lock(targetFolder);
  if (lock.Error()) return ErrnoProblem("create", lock.Error(), true);
  if (lock.Busy())
    return Problem(kAccessDenied, "create",
                   "another program holds the table's lock on " + targetFolder +
                       "; the table is left as it was");

  // The file as it is now: another game may have saved since this one started.
  std::vector<uint8_t> now;
  struct stat st {};
  bool exists = false;
  if (::lstat(target.c_str(), &st) == 0) {
    exists = true;
    if (FileProblem p = Refusal(target, st, name)) return p;
    const int fd = OpenPlain(target, st);
    if (fd < 0) return ErrnoProblem("open", errno, false);
    FileProblem p = ReadAll(fd, limit, now);
    ::close(fd);
    if (p) return p;
  } else if (errno != ENOENT) {
    return ErrnoProblem("open", errno, false);
  }
  const std::vector<uint8_t> data = update(now);
  if (pauseHook) pauseHook();

  const std::string base = BaseOf(target);
  RemoveLeftovers(targetFolder, base);

  std::string temp = targetFolder + "/" + TempPrefix(base) + "XXXXXX";
  int fd = -1;
  if (const int e = Fault(ReplaceStep::Create)) {
    errno = e;
  } else {
    fd = ::mkstemp(temp.data());
  }
  if (fd < 0) return ErrnoProblem("create", errno, true);
  auto fail = [&](FileProblem p) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return p;
  };
  ::fchmod(fd, NewFileMode(exists, st));

  if (FileProblem p = WriteAll(fd, data)) return fail(p);
  if (const int e = Fault(ReplaceStep::Flush)) return fail(Problem(kWriteError, "write", std::strerror(e)));
  if (::fsync(fd) != 0) return fail(Problem(kWriteError, "write", std::strerror(errno)));
  {
    int e = Fault(ReplaceStep::Close);
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0 && e == 0) e = errno;
    if (e != 0) return fail(Problem(kWriteError, "close", std::strerror(e)));
  }
  {
    int e = Fault(ReplaceStep::Rename);
    if (e == 0 && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
    if (e != 0) return fail(ErrnoProblem("close", e, true));
  }
  SyncFolder(lock.Fd());
  FileWritten(target);
  return {};
}

void SetReplaceFaultForTests(ReplaceStep step, int error) {
  faultStep = step;
  faultErrno = error;
}

void SetReplacePauseForTests(void (*pause)()) { pauseHook = pause; }

void SetLockWaitForTests(unsigned ms) { lockWait = std::chrono::milliseconds(ms); }

}  // namespace viva::platform
