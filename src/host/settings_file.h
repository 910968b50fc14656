// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file of the window build, where the host keeps a user's settings.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/settings.h"

namespace viva::platform {

// $XDG_CONFIG_HOME/viva/settings, else $HOME/.config/viva/settings; empty without either.
std::string SettingsFilePath(const char* xdgConfigHome, const char* home);

// Reads the file at path (a missing one holds no settings; at most 64 KiB, a plain file).
SettingsFile ReadSettingsFile(const std::string& path,
                              std::initializer_list<std::string_view> known);

}  // namespace viva::platform
