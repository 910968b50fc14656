// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse, the software pointer and the waits for input.
#include <gtest/gtest.h>

#include "fake_machine.h"
#include "screen/input.h"

namespace viva {
namespace {

using testing::Bench;
using testing::Calls;
using testing::PointerHideCmd;
using testing::PointerShowCmd;

using State = testing::FakeMachine::MouseState;

// Runs the mouse, pointer and wait routines on a scripted machine and checks them by the driver
// calls they log, the numbers of mouse reads and key polls, and the globals they leave behind. A
// test changes the machine's mouse, script or keys, makes the call and compares. The globals
// outlive a test, so SetUp puts them back, with the pointer and the machine's mouse both at (100,
// 100); a poll then sees no move until a test makes one.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    MousePresent = true;
    MouseButtons = 0;
    MouseX = PointerX = 100;
    MouseY = PointerY = 100;
    PointerEnabled = false;
    LastKey = 0;
    b_.machine.mouse = {0, 100, 100};
  }
  // Both sides have to change: MousePresent is the program's own flag, mouseInstalled belongs to
  // the machine that ResetMouse asks.
  void NoMouse() {
    MousePresent = false;
    b_.machine.mouseInstalled = false;
  }
  Bench b_;
};

TEST_F(Input, PointInIncludesAllFourBounds) {
  // The rectangle runs from 44 to 296 across and from 160 to 269 down. Each outside point is one
  // pixel past a single bound, as (43, 160) is past the left one, so a wrong comparison fails on
  // its own row.
  struct { int16_t x, y; bool in; } cases[] = {
      {44, 160, true}, {296, 269, true}, {43, 160, false}, {296, 270, false},
      {297, 200, false}, {100, 159, false}, {44, 269, true}, {296, 160, true},
  };
  for (const auto& c : cases) {
    MouseX = c.x;
    MouseY = c.y;
    EXPECT_EQ(PointIn(44, 160, 296, 269), c.in) << c.x << "," << c.y;
  }
  EXPECT_EQ(b_.machine.mouseReads, 0);  // reads the last polled position only
}

TEST_F(Input, ResetAndRangesAskTheMouseDriver) {
  EXPECT_TRUE(ResetMouse());
  SetMouseRangeX(10, 630);
  SetMouseRangeY(10, 340);
  EXPECT_EQ(b_.machine.rangesX, (std::vector<std::pair<int16_t, int16_t>>{{10, 630}}));
  EXPECT_EQ(b_.machine.rangesY, (std::vector<std::pair<int16_t, int16_t>>{{10, 340}}));

  NoMouse();
  EXPECT_FALSE(ResetMouse());
  SetMouseRangeX(10, 630);
  // Still the one range from before: without a mouse the call is dropped.
  EXPECT_EQ(b_.machine.rangesX.size(), 1u);
}

TEST_F(Input, WithoutAMouseReadsLeaveTheStateAlone) {
  NoMouse();
  // The machine's state differs from the three starting values below, so a read that wrote any of
  // them would show.
  b_.machine.mouse = {1, 5, 5};
  uint16_t buttons = 7;
  int16_t x = 33, y = 44;
  ReadMouse(buttons, x, y);
  EXPECT_EQ(buttons, 7);
  EXPECT_EQ(x, 33);
  EXPECT_EQ(y, 44);
  // WaitRelease ends at once: the one read leaves the buttons at 0.
  MouseButtons = 1;
  WaitRelease();
  EXPECT_EQ(MouseButtons, 0);
}

TEST_F(Input, PollPointerDrawsOnlyAfterAMove) {
  PollPointer();
  EXPECT_TRUE(b_.calls.empty()) << testing::ShowLog(b_.calls);
  b_.machine.mouse = {0, 120, 200};
  PollPointer();
  EXPECT_EQ(Calls(b_.calls),
            (std::vector<DriverRecord>{PointerHideCmd(), PointerShowCmd(120, 200)}))
      << testing::ShowLog(b_.calls);
  EXPECT_EQ(PointerX, 120);
  EXPECT_EQ(PointerY, 200);
}

TEST_F(Input, ACopyMovesTheBlockWithoutThePointer) {
  const DriverRecord copy = testing::Cmd(testing::kCopyRect, {320, 100, 320, 101, 300, 189, 0});
  ShowPointer(120, 200);
  MouseX = 130;  // read since, but the pointer stands where it was drawn
  b_.calls.clear();
  CopyRectPointerOff(320, 100, 320, 101, 300, 189);
  EXPECT_EQ(Calls(b_.calls),
            (std::vector<DriverRecord>{PointerHideCmd(), copy, PointerShowCmd(120, 200)}));
  b_.calls.clear();
  // This hide is logged after the clear, so it is the one expected below; the copy itself adds
  // neither a hide nor a show.
  HidePointer();
  CopyRectPointerOff(320, 100, 320, 101, 300, 189);
  EXPECT_EQ(Calls(b_.calls), (std::vector<DriverRecord>{PointerHideCmd(), copy}))
      << "a removed pointer stays removed";
}

TEST_F(Input, AHeldButtonMustBeReleasedAndPressedAgain) {
  MouseButtons = 1;  // the last read saw it down
  // Reads 1 to 3 see the old press out, read 4 finds the button up, reads 5 and 6 see the new
  // press and read 7 its release: seven in all.
  b_.machine.mouseScript = {{1, 100, 100}, {1, 100, 100}, {0, 100, 100}, {0, 100, 100},
                            {1, 100, 100}, {1, 100, 100}, {0, 100, 100}};
  WaitInput(false);
  EXPECT_TRUE(b_.machine.mouseScript.empty());
  EXPECT_EQ(b_.machine.mouseReads, 7);
  EXPECT_EQ(MouseButtons, 0);
  EXPECT_TRUE(b_.calls.empty());  // the pointer stands still: nothing moved
}

TEST_F(Input, TypedAheadKeysEndTheWaitAndAreAllThrownAway) {
  b_.machine.Type({'a', 'b', 0, 72});
  WaitInput(true);
  EXPECT_TRUE(b_.machine.keys.empty());
  EXPECT_EQ(LastKey, 72);
  EXPECT_EQ(b_.machine.mouseReads, 0);  // the test comes before the poll
}

TEST_F(Input, WithoutAMouseOnlyAKeyEndsTheWait) {
  NoMouse();
  b_.machine.onKeyPoll = [this](int n) {
    if (n == 50) b_.machine.Type({13});
  };
  WaitInput(true);
  EXPECT_EQ(b_.machine.keyPolls, 52);  // the 50th ends the loop, two more empty the buffer
  EXPECT_EQ(LastKey, 13);
  EXPECT_TRUE(b_.calls.empty());
}

TEST_F(Input, AOnePixelMoveEndsAWaitWithMovement) {
  // The third read is one pixel to the right; that both redraws the pointer and ends the wait.
  b_.machine.mouseScript = {{0, 100, 100}, {0, 100, 100}, {0, 101, 100}};
  WaitInput(true);
  EXPECT_EQ(b_.machine.mouseReads, 3);
  EXPECT_EQ(Calls(b_.calls),
            (std::vector<DriverRecord>{PointerHideCmd(), PointerShowCmd(101, 100)}));
}

TEST_F(Input, AWaitWithoutMovementFollowsThePointerUntilAKey) {
  // The first read matches the drawn position, so three reads give two redraws.
  b_.machine.mouseScript = {{0, 100, 100}, {0, 150, 100}, {0, 150, 120}};
  b_.machine.onKeyPoll = [this](int n) {
    if (n == 10) b_.machine.Type({' '});
  };
  WaitInput(false);
  EXPECT_EQ(LastKey, ' ');
  EXPECT_EQ(Calls(b_.calls),
            (std::vector<DriverRecord>{PointerHideCmd(), PointerShowCmd(150, 100),
                                       PointerHideCmd(), PointerShowCmd(150, 120)}));
}

TEST_F(Input, PointerCommands) {
  ShowPointer(7, 8);
  HidePointer();
  EXPECT_EQ(Calls(b_.calls), (std::vector<DriverRecord>{PointerShowCmd(7, 8), PointerHideCmd()}));
}

}  // namespace
}  // namespace viva
