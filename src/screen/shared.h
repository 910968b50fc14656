// SPDX-License-Identifier: GPL-3.0-or-later
// State and helpers shared by the screens above the widgets.
#pragma once
#include <array>
#include <cstdint>

namespace viva {

// The font number InstallUserFont returned for "trip" at start.
extern uint8_t TextFont;
// SetTextStyle(TextFont, horizontal, 1); SetUserCharSize(2, 4, 2, 5).
void NormalTextStyle();

constexpr int kPictureBytes = 44225;   // 305 x 290 at 4 bits
constexpr int kHelpBytes = 43500;      // 300 x 290 at 4 bits
extern std::array<uint8_t, kPictureBytes> PictureBuffer;

}  // namespace viva
