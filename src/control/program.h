// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: start-up, the loop of games, shut-down.
#pragma once
#include <string>
#include <vector>

namespace viva {

// Runs the game with the back end already installed; returns the exit code.
// args are the game's arguments (without the program name).
int RunProgram(const std::vector<std::string>& args);

// For an end from outside the game's control (the display library ending the program
// when its connection is lost): saves the table as a window close would, if a game runs.
void SaveRecordsOnAbruptEnd();

// MinWordLength from the first argument (3 unless it begins with 4..9).
int ParseMinWordLength(const std::vector<std::string>& args);

}  // namespace viva
