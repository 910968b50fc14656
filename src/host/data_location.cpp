// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/data_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "machine/files.h"

namespace viva::platform {
namespace {

std::string g_recordsDir;

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool Writable(const std::string& dir) { return ::access(dir.c_str(), W_OK) == 0; }

// Where the data were looked for, with the reason when the folder is there but cannot be
// read (an install made under a strict umask): "not found" would send the player astray.
std::string Looked(const std::string& dir, const std::string& what) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), R_OK | X_OK) != 0)
    return dir + " (" + what + ", which exists but cannot be read: " + std::strerror(errno) + ")";
  return dir + " (" + what + ")";
}

}  // namespace

bool HoldsGameData(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  // The driver, the text font and the dictionary: without them the game cannot start.
  static const char* const kNeeded[] = {"egac16.bin", "trip.chr", "rus_word.bin"};
  for (const char* name : kNeeded) {
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::string n = entry.path().filename().string();
      if (n.size() == std::char_traits<char>::length(name)) {
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i)
          same = std::tolower(static_cast<unsigned char>(n[i])) == name[i];
        if (same) { found = true; break; }
      }
    }
    if (!found) return false;
  }
  return true;
}

std::optional<std::string> FindDataDir(const std::string& currentDir, const char* vivaData,
                                       const std::string& installedDir, std::string& error) {
  std::vector<std::string> looked;
  if (HoldsGameData(currentDir)) return currentDir;
  looked.push_back(Looked(currentDir, "the current folder"));
  if (vivaData && *vivaData) {
    if (HoldsGameData(vivaData)) return std::string(vivaData);
    looked.push_back(Looked(vivaData, "VIVA_DATA"));
  }
  if (HoldsGameData(installedDir)) return installedDir;
  looked.push_back(Looked(installedDir, "the installed data folder"));
  error = "the game's data files (egac16.bin, trip.chr, rus_word.bin ...) were not found in ";
  for (size_t i = 0; i < looked.size(); ++i) {
    if (i) error += i + 1 == looked.size() ? " or " : ", ";
    error += looked[i];
  }
  return std::nullopt;
}

std::string ExecutablePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string InstalledDataDir(const std::string& exePath, const std::string& dataFromBin,
                             const std::string& configured) {
  if (exePath.empty() || dataFromBin.empty()) return configured;
  std::filesystem::path dir = std::filesystem::path(exePath).parent_path() / dataFromBin;
  std::string beside = dir.lexically_normal().string();
  // A trailing separator would make a different-looking name for the same folder.
  if (beside.size() > 1 && beside.back() == '/') beside.pop_back();
  return HoldsGameData(beside) ? beside : configured;
}

std::string RecordsDirFor(const std::string& runDir, const std::string& installedDir,
                          const char* xdgDataHome, const char* home) {
  if (!SameFolder(runDir, installedDir) && Writable(runDir)) return runDir;
  std::string base;
  if (xdgDataHome && *xdgDataHome && xdgDataHome[0] == '/') {
    base = xdgDataHome;
  } else {
    // Without HOME the user's home comes from the password database: never a shared
    // folder that anyone could plant a table in.
    std::string h = home && *home ? home : "";
    if (h.empty()) {
      if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        h = pw->pw_dir;
    }
    // No home at all: the run folder stays, and the check at start says why it will not do.
    if (h.empty()) return runDir;
    base = h + "/.local/share";
  }
  return base + "/viva";
}

void SetRecordsDir(const std::string& dir) { g_recordsDir = dir; }
const std::string& RecordsDir() { return g_recordsDir.empty() ? CurrentDir() : g_recordsDir; }

std::string InstalledDataDirOfThisRun() {
  return InstalledDataDir(ExecutablePath(), VIVA_DATA_FROM_BIN, VIVA_INSTALLED_DATA);
}

std::optional<std::string> FindRunDir(const std::string& installedDir, std::string& error) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  // Built in one piece: GCC 12 warns falsely (-Wrestrict) on assigning "." afterwards.
  const std::string cwd = ec ? std::string(".") : here.string();
  return FindDataDir(cwd, std::getenv("VIVA_DATA"), installedDir, error);
}

std::string RecordsDirOfThisRun(const std::string& runDir, const std::string& installedDir) {
  return RecordsDirFor(runDir, installedDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string RecordsFileName(const std::string& name) {
  const std::string& dir = RecordsDir();
  if (dir == CurrentDir()) return name;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  return ((ec ? std::filesystem::path(dir) : abs) / name).string();
}

}  // namespace viva::platform
