// Settings read from the environment (the window build's VIVA_* variables), checked.
// An unset or empty variable is no setting; a bad value is an error naming the
// variable, its value and what it wants, and the caller keeps its default.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace viva::platform
