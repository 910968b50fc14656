// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, the software pointer and the waits for input.
#pragma once
#include <cstdint>

namespace viva {

extern bool MousePresent;
extern uint16_t MouseButtons;
extern int16_t MouseX, MouseY;
extern int16_t PointerX, PointerY;
extern bool PointerEnabled;
extern uint8_t LastKey;

bool ResetMouse();
void SetMouseRangeX(int16_t least, int16_t greatest);
void SetMouseRangeY(int16_t least, int16_t greatest);
void ReadMouse(uint16_t& buttons, int16_t& x, int16_t& y);
void ShowPointer(int16_t x, int16_t y);
void HidePointer();
void PollPointer();
void WaitRelease();
void WaitInput(bool withMove);
bool PointIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// DrvCopyRect (mode 0) with the pointer out of the way: a pointer on view is removed
// first and drawn again at its place after, so its image never travels with the block.
void CopyRectPointerOff(int16_t sx, int16_t sy, int16_t tx, int16_t ty, int16_t width,
                        int16_t height);

// The keyboard's two services.
bool KeyPressed();
uint8_t ReadKey();

}  // namespace viva
