// SPDX-License-Identifier: GPL-3.0-or-later
// The stroked-font text layer: the calls the game makes of its graphics library.
// Text is drawn with the driver's line rule on the surface rows 0 to 349.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/pstring.h"

namespace viva::bgi {

constexpr int kTripFont = 1;
constexpr int kGothFont = 4;
constexpr int kHorizontal = 0;

// Sets up stroked text on the driver's surface; the result is not used by the game.
int InitGraph(int graphDriver, int graphMode, std::string_view driverPath);
// Matches name case-insensitively to "name.chr" in the current directory and returns its
// font number ("trip" 1, "goth" 4). The file is read on first use.
int InstallUserFont(std::string_view name);

void SetTextStyle(int font, int direction, int charSize);
void SetUserCharSize(int multX, int divX, int multY, int divY);
void SetColor(int colour);
void MoveTo(int x, int y);
// Texts are CP866 bytes.
void OutText(std::string_view text);
void OutTextXY(int x, int y, std::string_view text);
template <int N> void OutText(const PString<N>& s) { OutText(s.view()); }
template <int N> void OutTextXY(int x, int y, const PString<N>& s) { OutTextXY(x, y, s.view()); }

// The text's advance in pixels in the current style.
int TextWidth(std::string_view text);

int GetX();
int GetY();
int GetColor();

// Back to the state before InitGraph (fonts unloaded), for tests.
void ResetForTests();

}  // namespace viva::bgi
