// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/files.h"

namespace viva::platform {

namespace {

// Finds the settings path and reads the file whole into memory before ParseSettings sees any of
// it. An empty path or a missing file gives an empty result; other failures give one error that
// starts with the path.
constexpr size_t kMaxSettingsFile = 64 * 1024;

}  // namespace

std::string SettingsFilePath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && xdgConfigHome[0] == '/')
    return std::string(xdgConfigHome) + "/viva/settings";
  if (home && *home) return std::string(home) + "/.config/viva/settings";
  return "";
}

SettingsFile ReadSettingsFile(const std::string& path,
                              std::initializer_list<std::string_view> known) {
  SettingsFile none;
  if (path.empty()) return none;
  struct stat st {};
  bool notPlain = false;
  const int fd = OpenPlainFile(path, 0, st, notPlain);
  if (fd < 0) {
    // Saved at once, since building the strings below may change errno.
    const int err = errno;
    if (notPlain) none.errors.push_back(path + ": not a plain file");
    else if (err != ENOENT) none.errors.push_back(path + ": " + std::strerror(err));
    return none;
  }
  std::string text;
  char buf[4096];
  ssize_t n;
  // The limit is tested after each read: exactly 65536 bytes pass, while 65537 bring text over the
  // limit and are refused below.
  while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() <= kMaxSettingsFile)
    text.append(buf, static_cast<size_t>(n));
  const int readErr = n < 0 ? errno : 0;
  ::close(fd);
  if (readErr) {
    none.errors.push_back(path + ": " + std::strerror(readErr));
    return none;
  }
  if (text.size() > kMaxSettingsFile) {
    none.errors.push_back(path + ": larger than 64 KiB");
    return none;
  }
  return ParseSettings(text, path, known);
}

}  // namespace viva::platform
