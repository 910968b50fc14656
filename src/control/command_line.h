// SPDX-License-Identifier: GPL-3.0-or-later
// The two informational arguments. Every other argument keeps its game meaning (the
// first character of the first argument may set the shortest word).
#pragma once
#include <string>
#include <vector>

namespace viva {

enum class InfoRequest { None, Help, Version };
// Only a first argument that is exactly "--help" or "--version" counts.
InfoRequest InfoArgument(const std::vector<std::string>& args);
std::string UsageText(const std::string& program);
std::string VersionText();

}  // namespace viva
