// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace viva {
// mode: nonzero letter mode, 0 position mode.
void PickOnBoard(uint8_t mode);
}  // namespace viva
