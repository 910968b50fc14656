// SPDX-License-Identifier: GPL-3.0-or-later
// Where a screenshot goes: the user's pictures folder as the desktop names it, else
// ~/Pictures, else the records folder.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

namespace viva::platform {

// XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default) when that
// folder exists, else ~/Pictures when it exists, else recordsDir.
std::string PicturesFolder(const char* xdgConfigHome, const char* home,
                           const std::string& recordsDir);

// The XDG_PICTURES_DIR set in the text of a user-dirs.dirs file, "$HOME" expanded;
// empty when it sets none that is usable ("$HOME/..." or an absolute path).
std::string PicturesDirIn(std::string_view userDirs, const std::string& home);

// viva-20261218-193012.png; the n-th shot of one second (n > 1) gets "-n".
std::string ScreenshotName(const std::tm& when, int n);

}  // namespace viva::platform
