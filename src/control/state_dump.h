// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace viva {
// The game state as JSON under the game's own names (viva-headless --state).
// exitCode < 0: the program has not ended yet.
std::string StateJson(int exitCode);
}  // namespace viva
