// SPDX-License-Identifier: GPL-3.0-or-later
// The tile dissolve: a page drawn on rows 0-349 comes onto the page on view at row 360.
#pragma once

namespace viva {

constexpr int TileWidth = 30;
constexpr int TileHeight = 30;

enum class DissolveSound { Rising, Falling };
void TileDissolve(DissolveSound sound);

}  // namespace viva
