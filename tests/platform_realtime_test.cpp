// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time machine over a fake host: delays keep their schedule, a waiting program
// rests, tones are stamped on the program's clock, the pointer follows the mouse while
// the program's reads stay polled, and the ways a run ends.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/shared/program_run.h"
#include "fake_host.h"
#include "machine/video.h"

using namespace viva::platform;
using viva::testing::FakeRealTime;

namespace {

void Mouse(RealTimeMachine& m, int x, int y, uint16_t buttons) {
  m.HostMouse(x, y, 0, 0, kScreenWidth, kScreenHeight, buttons);
}

struct Read {
  uint16_t buttons, x, y;
};
Read ReadMouse() {
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return {bx, cx, dx};
}

void ResetMouse() {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

TEST(RealTime, ARunOfDelaysLastsTheirSumThoughTheHostWakesLate) {
  FakeRealTime rt;
  rt.host.late = std::chrono::milliseconds(3);
  const int64_t start = rt.host.Ms();
  for (int i = 0; i < 100; ++i) Delay(10);
  // Each step's lateness is made up by the next; only the last one's stays.
  EXPECT_LE(rt.host.Ms() - start, 1000 + 3 + 2);
  EXPECT_GE(rt.host.Ms() - start, 1000);
  // After a pause a delay starts a new run from now.
  Delay(0);
  rt.host.WaitForInput(200);
  const int64_t again = rt.host.Ms();
  Delay(10);
  EXPECT_GE(rt.host.Ms() - again, 10);
}

TEST(RealTime, TonesAreStampedWhereTheDelayEndedNotWhereTheHostWoke) {
  FakeRealTime rt;
  rt.host.late = std::chrono::milliseconds(4);
  Sound(440);
  Delay(100);
  NoSound();
  Sound(10);  // 18 Hz or less leaves the speaker as it was
  ASSERT_EQ(rt.host.tones.size(), 2u);
  EXPECT_EQ(rt.host.tones[1].second, 0u);
  EXPECT_DOUBLE_EQ(rt.host.tones[1].first - rt.host.tones[0].first, 100);
}

TEST(RealTime, AProgramThatPollsWithNothingHappeningRests) {
  FakeRealTime rt({}, false);
  for (int i = 0; i < RealTimeMachine::kIdlePolls; ++i) KeyPressed();
  EXPECT_EQ(rt.host.rests, 0) << "busy at first";
  KeyPressed();
  EXPECT_EQ(rt.host.rests, 1);
  EXPECT_EQ(rt.host.restMs.back(), 25u);
  EXPECT_EQ(rt.host.waiting, std::vector<bool>{true});
  // Drawing is no rest: the count starts again.
  Video().Touch();
  for (int i = 0; i < RealTimeMachine::kIdlePolls; ++i) KeyPressed();
  EXPECT_EQ(rt.host.rests, 1);
  EXPECT_EQ(rt.host.waiting, (std::vector<bool>{true, false}));
  // A key typed: not waiting until it is read; a key read that waits rests at once.
  rt.machine.HostKey({'a'});
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  rt.host.Phase(1);
  rt.host.At(1, 3, [](RealTimeMachine& m) { m.HostKey({'b'}); });
  const int before = rt.host.rests;
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_GE(rt.host.rests - before, 1);
  EXPECT_EQ(rt.host.restMs.back(), 20u);
}

// The last word's wait ends on a quick click (it ends on a move); the press and the
// release still in the gate must not hold up the name typed after it.
TEST(RealTime, KeysTypedAfterAQuickClickReachAKeyReadThatWaits) {
  FakeRealTime rt;
  ResetMouse();
  rt.host.Phase(1);
  rt.host.At(1, 10, [](RealTimeMachine& m) {
    Mouse(m, 200, 100, 0);
    Mouse(m, 200, 100, 1);
    Mouse(m, 200, 100, 0);
  });
  for (int pass = 0;; ++pass) {
    ASSERT_LT(pass, 1000);
    if (KeyPressed()) break;
    const Read r = ReadMouse();
    if (r.x != 320 || r.y != 175 || r.buttons) break;
  }
  rt.host.Phase(2);
  rt.host.At(2, 5, [](RealTimeMachine& m) {
    m.HostKey({'A'});
    m.HostKey({'B'});
    m.HostKey({13});
  });
  std::string name;
  for (uint8_t c = 0; c != 13;) {
    c = ReadKey();
    name += static_cast<char>(c);
  }
  EXPECT_EQ(name, "AB\r");
}

std::vector<std::pair<int, int>> g_moves;
void NoteMove(int x, int y) { g_moves.emplace_back(x, y); }

TEST(RealTime, ThePointerFollowsTheMouseWhileTheProgramIsBusy) {
  FakeRealTime rt;
  SetPointerMover(&NoteMove);
  g_moves.clear();
  ResetMouse();
  uint16_t ax = 7, bx = 0, cx = 10, dx = 600;
  MouseCall(ax, bx, cx, dx);
  ReadMouse();
  rt.host.Phase(1);
  rt.host.At(1, 3, [](RealTimeMachine& m) { Mouse(m, 200, 120, 0); });
  rt.host.At(1, 9, [](RealTimeMachine& m) { Mouse(m, 630, 130, 1); });
  rt.host.At(1, 11, [](RealTimeMachine& m) { Mouse(m, 630, 130, 0); });
  for (int i = 0; i < 20; ++i) Delay(10);  // a dissolve: no read of the mouse
  // Moved at once, held to the range the program set.
  ASSERT_GE(g_moves.size(), 2u);
  EXPECT_EQ(g_moves.front(), (std::pair<int, int>(200, 120)));
  EXPECT_EQ(g_moves.back(), (std::pair<int, int>(600, 130)));
  // What the program reads is the mouse now; the click it did not poll for is gone.
  const Read r = ReadMouse();
  EXPECT_EQ(r.buttons, 0);
  EXPECT_EQ(r.x, 600);
  EXPECT_EQ(r.y, 130);
  // A tone moves it too.
  rt.host.Phase(2);
  Mouse(rt.machine, 300, 140, 0);
  Sound(440);
  EXPECT_EQ(g_moves.back(), (std::pair<int, int>(300, 140)));
  SetPointerMover(nullptr);
}

TEST(RealTime, ANewBoxUnderAStillPointerIsNoInput) {
  FakeRealTime rt;
  ResetMouse();
  rt.machine.HostMouse(120, 75, 0, 0, 640, 350, 0);
  Read r{};
  for (int i = 0; i < 3; ++i) r = ReadMouse();
  EXPECT_EQ(r.x, 120);
  // Full screen: the same host point now lies over another pixel of the picture.
  rt.machine.HostMouse(120, 75, 0, 81, 800, 438, 0);
  for (int i = 0; i < 3; ++i) r = ReadMouse();
  EXPECT_EQ(r.x, 120);
  EXPECT_EQ(r.y, 75);
  // The next move counts, in the new box.
  rt.machine.HostMouse(200, 300, 0, 81, 800, 438, 0);
  for (int i = 0; i < 3; ++i) r = ReadMouse();
  EXPECT_EQ(r.x, 160);
  EXPECT_EQ(r.y, 175);
}

TEST(RealTime, PictureBoxIsTheLargestOfTheShapeCentred) {
  struct Case {
    int w, h;
    bool aspect;
    Box box;
  } cases[] = {
      {640, 480, true, {0, 0, 640, 480}},    {800, 600, true, {0, 0, 800, 600}},
      {1000, 480, true, {180, 0, 640, 480}}, {640, 350, false, {0, 0, 640, 350}},
      {800, 600, false, {0, 81, 800, 438}},  {1, 1, true, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const Box b = PictureBox(c.w, c.h, c.aspect);
    EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
    EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
    EXPECT_EQ(b.w, c.box.w) << c.w << "x" << c.h;
    EXPECT_EQ(b.h, c.box.h) << c.w << "x" << c.h;
  }
  int x = 0, y = 0;
  PointOnScreen(-5, 1000, 0, 81, 800, 438, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, kScreenHeight - 1);
}

TEST(ProgramRun, EveryWayARunEndsIsAnExitCode) {
  viva::testing::FakeHost host;
  RealTimeMachine machine(host, true, {});
  host.Attach(&machine);
  struct Case {
    const char* what;
    std::function<int()> program;
    int code;
    bool shown;
  } cases[] = {
      {"the program's own end", [] { return 0; }, 0, false},
      {"a runtime error", []() -> int { throw ProgramExit{5}; }, 5, false},
      {"a close", []() -> int { throw QuitRequested{}; }, 0, false},
      {"an error nobody expected", []() -> int { throw std::runtime_error("x"); }, 1, true},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    ProgramRun run("");
    EXPECT_EQ(run.Run(machine, c.program, true), c.code) << c.what;
    EXPECT_EQ(!host.shown.empty(), c.shown) << c.what;
    EXPECT_FALSE(HasBackend()) << c.what;
  }
}

}  // namespace
