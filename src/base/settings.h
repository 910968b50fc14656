// SPDX-License-Identifier: GPL-3.0-or-later
// Settings read from the environment (the window build's VIVA_* variables), checked.
// An unset or empty variable is no setting; a bad value is an error naming the
// variable, its value and what it wants, and the caller keeps its default.
// The same settings may be kept in a settings file, NAME=VALUE lines with the
// environment's names, so a game started from a menu keeps them; the environment wins.
#pragma once
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viva::platform {

// A number in [least, greatest]: decimal, with an optional fraction; not nan or inf.
std::optional<double> NumberSetting(std::string_view name, const char* value, double least,
                                    double greatest, std::string& error);
// On or off: 1/0, yes/no, true/false, on/off (any case).
std::optional<bool> FlagSetting(std::string_view name, const char* value, std::string& error);
// One of a few words (any case); the index of the word in choices.
std::optional<size_t> ChoiceSetting(std::string_view name, const char* value,
                                    std::initializer_list<std::string_view> choices,
                                    std::string& error);

// A settings file's lines: NAME=VALUE (spaces around either ignored), blank lines and
// # comments. Names not in `known` and lines without "=" are errors "PATH:LINE: why";
// a later line of a name wins.
struct SettingsFile {
  struct Entry {
    std::string value;
    std::string origin;  // "PATH:LINE", for messages
  };
  std::map<std::string, Entry, std::less<>> entries;
  std::vector<std::string> errors;
};
SettingsFile ParseSettings(std::string_view text, const std::string& path,
                           std::initializer_list<std::string_view> known);
// The value of a setting: the environment's when set and not empty, else the file's
// (origin then names its line, for a message), else null.
const char* SettingValue(const SettingsFile& file, const char* name, std::string& origin);

}  // namespace viva::platform
