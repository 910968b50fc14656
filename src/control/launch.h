// SPDX-License-Identifier: GPL-3.0-or-later
// What both executables do before the game starts: the informational arguments, the
// folder the game runs in and the folder of RECORDS.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace viva {

// --help or --version as the first argument: prints the text and returns 0.
std::optional<int> HandleInfoArguments(const std::vector<std::string>& args,
                                       const std::string& program);

// Makes the run folder the current directory: explicitDir when given (viva-headless
// --data), else the search of FindDataDir; then chooses the RECORDS folder. False and
// a message when no folder holds the data.
bool ChooseFolders(const std::string* explicitDir, std::string& error);

}  // namespace viva
