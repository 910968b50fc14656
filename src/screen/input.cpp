// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, the software pointer and the waits for input. Every wait polls; no handler
// is ever installed.
#include "screen/input.h"

#include "machine/platform.h"
#include "screen/driver_interface.h"

namespace viva {

// A reading goes from the mouse service into MouseButtons, MouseX and MouseY, and the pointer, the
// waits and PointIn work from those. PollPointer compares them with PointerX and PointerY and
// redraws on a change; WaitInput runs it until a key, a button or, if asked, a movement ends the
// wait. MousePresent has to be set from outside, since ReadMouse and the range calls do nothing
// while it is false.
bool MousePresent = false;
uint16_t MouseButtons = 0;
int16_t MouseX = 0, MouseY = 0;
int16_t PointerX = 0, PointerY = 0;
bool PointerEnabled = false;
uint8_t LastKey = 0;

bool ResetMouse() {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  platform::MouseCall(ax, bx, cx, dx);
  return ax != 0;
}

void SetMouseRangeX(int16_t least, int16_t greatest) {
  if (!MousePresent) return;
  uint16_t ax = 7, bx = 0;
  auto cx = static_cast<uint16_t>(least), dx = static_cast<uint16_t>(greatest);
  platform::MouseCall(ax, bx, cx, dx);
}

void SetMouseRangeY(int16_t least, int16_t greatest) {
  if (!MousePresent) return;
  uint16_t ax = 8, bx = 0;
  auto cx = static_cast<uint16_t>(least), dx = static_cast<uint16_t>(greatest);
  platform::MouseCall(ax, bx, cx, dx);
}

void ReadMouse(uint16_t& buttons, int16_t& x, int16_t& y) {
  if (!MousePresent) return;
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  platform::MouseCall(ax, bx, cx, dx);
  buttons = bx;
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
}

void ShowPointer(int16_t x, int16_t y) { DrvPointerShow(x, y); }

void HidePointer() { DrvPointerHide(); }

void PollPointer() {
  ReadMouse(MouseButtons, MouseX, MouseY);
  // A still mouse draws nothing.
  if (MouseX == PointerX && MouseY == PointerY) return;
  HidePointer();
  PointerX = MouseX;
  PointerY = MouseY;
  ShowPointer(PointerX, PointerY);
}

void WaitRelease() {
  // Reads without moving the pointer: it stands still while a button is held.
  while (MouseButtons != 0) {
    // Cleared first because ReadMouse writes nothing without a mouse, and the loop would then
    // never end.
    MouseButtons = 0;
    ReadMouse(MouseButtons, MouseX, MouseY);
  }
}

void WaitInput(bool withMove) {
  // A button still held from an earlier click is let go first, or it would end this wait at once.
  if (MousePresent) WaitRelease();
  const int16_t x0 = MouseX, y0 = MouseY;
  MouseButtons = 0;
  if (withMove) {
    while (!KeyPressed() && MouseX == x0 && MouseY == y0 && MouseButtons == 0) {
      if (MousePresent) PollPointer();
    }
  } else {
    while (!KeyPressed() && MouseButtons == 0) {
      if (MousePresent) PollPointer();
    }
  }
  while (KeyPressed()) LastKey = ReadKey();
  if (MousePresent) WaitRelease();
}

// Tests the last reading, not a new one; all four edges count as inside, so 15 to 95 is 81 columns
// wide.
bool PointIn(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return x1 <= MouseX && MouseX <= x2 && y1 <= MouseY && MouseY <= y2;
}

void CopyRectPointerOff(int16_t sx, int16_t sy, int16_t tx, int16_t ty, int16_t width,
                        int16_t height) {
  // Taken before hiding, and used instead of PointerX and PointerY, which HelpScreen changes
  // without drawing the pointer.
  const PointerOnView pointer = DrvPointerState();
  if (pointer.shown) HidePointer();
  DrvCopyRect(sx, sy, tx, ty, width, height, 0);
  if (pointer.shown) ShowPointer(pointer.x, pointer.y);
}

bool KeyPressed() { return platform::KeyPressed(); }

uint8_t ReadKey() { return platform::ReadKey(); }

}  // namespace viva
