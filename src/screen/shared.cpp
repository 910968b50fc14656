// SPDX-License-Identifier: GPL-3.0-or-later
// State shared by the screens above the widgets.
#include "screen/shared.h"

#include "bgi/bgi.h"

namespace viva {

uint8_t TextFont = 0;
std::array<uint8_t, kPictureBytes> PictureBuffer{};

void NormalTextStyle() {
  bgi::SetTextStyle(TextFont, bgi::kHorizontal, 1);
  bgi::SetUserCharSize(2, 4, 2, 5);
}

}  // namespace viva
