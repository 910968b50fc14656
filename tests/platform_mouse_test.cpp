// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "machine/mouse.h"

using viva::platform::MouseDriver;

namespace {
// Calls MouseDriver as a program calls the mouse interrupt: a function number goes in through ax
// and the answers come back in the registers. Call passes its own copies by reference and returns
// them as the driver left them. Function 0 resets, 3 reads buttons and position, and 7 and 8 limit
// x and y to the range in cx and dx.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
Regs Call(MouseDriver& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r{ax, bx, cx, dx};
  m.Interrupt(r.ax, r.bx, r.cx, r.dx);
  return r;
}
}  // namespace

TEST(MouseDriverTest, ResetAndRead) {
  MouseDriver m(true);
  Regs r = Call(m, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  m.SetButtons(5);
  m.SetPosition(100, 200);
  r = Call(m, 3);
  EXPECT_EQ(r.ax, 3);
  EXPECT_EQ(r.bx, 5);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 200);
}

TEST(MouseDriverTest, RangesClampAndSwap) {
  MouseDriver m(true);
  Call(m, 0);
  m.SetPosition(0, 349);
  Call(m, 7, 0, 10, 630);
  Call(m, 8, 0, 340, 10);  // least > greatest: swapped
  Regs r = Call(m, 3);
  EXPECT_EQ(r.cx, 10) << "position moved into the new range";
  EXPECT_EQ(r.dx, 340);
  m.SetPosition(-50, 5);
  EXPECT_EQ(m.X(), 10);
  EXPECT_EQ(m.Y(), 10);
  m.SetPosition(639, 349);
  EXPECT_EQ(m.X(), 630);
  EXPECT_EQ(m.Y(), 340);
  // A reset brings back the whole screen.
  Call(m, 0);
  m.SetPosition(639, 0);
  EXPECT_EQ(m.X(), 639);
  EXPECT_EQ(m.Y(), 0);
}

TEST(MouseDriverTest, WithoutDriverNothingChanges) {
  MouseDriver m(false);
  EXPECT_EQ(Call(m, 0, 7, 8, 9).ax, 0);
  // The reset answered 0 in ax, meaning no driver. The distinct values here show that a read then
  // leaves every register as passed.
  Regs r = Call(m, 3, 11, 22, 33);
  EXPECT_EQ(r.ax, 3);
  EXPECT_EQ(r.bx, 11);
  EXPECT_EQ(r.cx, 22);
  EXPECT_EQ(r.dx, 33);
  r = Call(m, 7, 0, 10, 630);
  EXPECT_EQ(r.ax, 7);
  EXPECT_EQ(r.cx, 10);
}
