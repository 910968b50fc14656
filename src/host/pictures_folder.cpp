// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/pictures_folder.h"

#include <filesystem>
#include <fstream>

namespace viva::platform {

namespace {

// A user-dirs.dirs is a few hundred bytes; more is not one.
constexpr std::streamsize kMaxUserDirs = 64 * 1024;

// The error_code form makes a missing or unreachable path simply false instead of throwing.
bool IsDir(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Gives an empty string for anything but a regular file, checked before opening because opening a
// pipe could block.
std::string ReadSmallFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(kMaxUserDirs) + 1, '\0');
  // One byte more than the limit is asked for, so that a file of exactly 65536 bytes passes and a
  // longer one shows itself.
  in.read(text.data(), kMaxUserDirs + 1);
  if (in.gcount() > kMaxUserDirs) return {};
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The quoted value at the start of s, unescaped; false when s does not start with one.
bool Quoted(std::string_view s, std::string& out) {
  if (s.empty() || s[0] != '"') return false;
  out.clear();
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return true;
    // The character after a backslash is taken as it is, so an escaped quote does not end the
    // value.
    if (c == '\\' && i + 1 < s.size()) c = s[++i];
    if (c == '\0') return false;
    out += c;
  }
  return false;
}

}  // namespace

// The last usable setting wins; an unusable line is skipped and leaves an earlier value in place.
std::string PicturesDirIn(std::string_view text, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  std::string found;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Moved on before the checks below, so that each continue goes to the next line.
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    std::string value;
    if (!Quoted(line.substr(kKey.size()), value)) continue;
    constexpr std::string_view kHome = "$HOME";
    // The name must end there or at a slash: "$HOME/Pics" is expanded, "$HOMEX/Pics" is ignored.
    if (value.compare(0, kHome.size(), kHome) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
      if (home.empty()) continue;
      found = home + value.substr(kHome.size());
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  return found;
}

std::string PicturesFolder(const char* xdgConfigHome, const char* home,
                           const std::string& recordsDir) {
  // A relative home is treated like an unset one.
  const std::string h = home && home[0] == '/' ? home : "";
  // Only an absolute XDG_CONFIG_HOME counts; else the default under the home folder.
  std::string config = xdgConfigHome && xdgConfigHome[0] == '/' ? xdgConfigHome : "";
  if (config.empty() && !h.empty()) config = h + "/.config";
  if (!config.empty()) {
    std::string named = PicturesDirIn(ReadSmallFile(config + "/user-dirs.dirs"), h);
    // An unreadable file or an absent setting yields an empty name, which IsDir refuses, so the
    // next choice is tried.
    if (IsDir(named)) return named;
  }
  if (!h.empty() && IsDir(h + "/Pictures")) return h + "/Pictures";
  return recordsDir;
}

std::string ScreenshotName(const std::tm& when, int n) {
  char stamp[40];
  if (std::strftime(stamp, sizeof stamp, "viva-%Y%m%d-%H%M%S", &when) == 0) return "viva.png";
  // The first shot gets no number; n = 2 ends in "-2.png".
  return std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

}  // namespace viva::platform
