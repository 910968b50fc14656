// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets the game screen is built from.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/pstring.h"

namespace viva {

// Draws the game screen's buttons, tiles, texts and status line; the toggle and click calls also
// wait until the mouse button is up.
void DrawButton(int16_t x, int16_t y, int16_t width, int16_t height, int16_t face,
                int16_t labelColour, int16_t style, const String255& label, uint8_t mark);
void DrawTile(int16_t x, int16_t y, int16_t face, int16_t letterColour, uint8_t letter);
void DrawShadowText(int16_t x, int16_t y, const String255& text, uint8_t colour, bool shadow);
void ShowStatus(const String255& text);
void PressWordButton();
void ReleaseWordButton();
void ToggleSound();
void ClickExitButton();
void ClickNewButton();

// The sound switch's state, read and flipped by ToggleSound; true looks pressed.
extern bool SoundOn;

}  // namespace viva
