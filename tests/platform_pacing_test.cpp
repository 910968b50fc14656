// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pacing: the delay schedule, the frame pacer and the speaker's clocks, on
// instants the tests choose.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "backends/shared/delay_schedule.h"
#include "backends/shared/frame_pacer.h"
#include "backends/shared/tone_clock.h"

using namespace viva::platform;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

PaceTime At(double ms) {
  return PaceTime{} + std::chrono::duration_cast<PaceDuration>(
                          std::chrono::duration<double, std::milli>(ms + 1e6));
}
double MsOf(PaceTime t) { return std::chrono::duration<double, std::milli>(t - At(0)).count(); }

}  // namespace

TEST(DelaySchedule, ARunKeepsToTheSumOfItsDelays) {
  // 252 steps of 10 ms, each step's drawing taking 0 to 9 ms, and each delay waking up
  // to 3 ms late: the run ends at 2520 ms, not later.
  DelaySchedule d;
  double now = 0;
  for (int step = 0; step < 252; ++step) {
    now += step % 10;  // the program's own work
    double deadline = MsOf(d.Begin(At(now), 10));
    EXPECT_NEAR(deadline, (step + 1) * 10.0, 1e-6) << step;
    now = std::max(now, deadline) + step % 4;  // the scheduler's lateness
    d.Returned(At(now));
  }
  EXPECT_NEAR(now, 2520 + 251 % 4, 1e-6);
}

TEST(DelaySchedule, WhenARunStartsAgain) {
  // A 10 ms delay ends at 10 and returns `lateness` later; the program calls the next
  // 10 ms delay `gap` after that.
  struct Case {
    const char* what;
    double lateness, gap, deadline;
  };
  for (const auto& c : std::vector<Case>{
           {"straight after: the schedule goes on", 0, 0, 20},
           {"the program took a while: made up", 0, 30, 20},
           {"exactly the slack: still the run", 0, 50, 20},
           {"past the slack: a new run from now", 0, 51, 71},
           {"woke late: made up", 240, 0, 20},
           {"hopelessly behind: a new run", 260, 0, 280},
       }) {
    DelaySchedule d;
    d.Begin(At(0), 10);
    d.Returned(At(10 + c.lateness));
    EXPECT_NEAR(MsOf(d.Begin(At(10 + c.lateness + c.gap), 10)), c.deadline, 1e-6) << c.what;
  }
}

TEST(DelaySchedule, ToneChangesRightAfterADelayBelongToItsDeadline) {
  DelaySchedule d;
  EXPECT_EQ(d.ProgramTime(At(5)), At(5)) << "before any delay";
  EXPECT_FALSE(d.InRun(At(5)));
  d.Begin(At(0), 100);
  d.Returned(At(103));  // woke 3 ms late
  struct Case {
    double now, want;
    bool inRun;
  };
  for (const auto& c : std::vector<Case>{{103, 100, true}, {104.9, 100, true}, {105, 105, true},
                                         {153, 153, true}, {153.5, 153.5, false}}) {
    EXPECT_NEAR(MsOf(d.ProgramTime(At(c.now))), c.want, 1e-6) << c.now;
    EXPECT_EQ(d.InRun(At(c.now)), c.inRun) << c.now;
  }
  // A delay that returned very late (a stalled machine) stamps the real time.
  d.Begin(At(200), 10);
  d.Returned(At(470));
  EXPECT_NEAR(MsOf(d.ProgramTime(At(470))), 470, 1e-6);
}

TEST(FramePacer, AtMostOnceARefreshAndFourFifthsOfTheTimeForASlowRenderer) {
  FramePacer p;
  p.SetRefresh(milliseconds(16));
  EXPECT_TRUE(p.MayPresent(At(0)));
  p.Presented(At(0), At(2));  // 2 ms: the refresh rules
  EXPECT_FALSE(p.MayPresent(At(15.9)));
  EXPECT_TRUE(p.MayPresent(At(16)));
  for (int i = 0; i < 5; ++i) p.Presented(At(100 * i), At(100 * i + 20));
  // 20 ms a frame: a quarter as much again before the next begins.
  EXPECT_FALSE(p.MayPresent(At(424.9)));
  EXPECT_TRUE(p.MayPresent(At(425)));
}

TEST(FramePacer, OneSlowFrameNeitherHoldsTheNextBackNorSpacesThemOut) {
  // Frames of 3 ms, then one of 30 ms (the machine was busy): the next is due a refresh
  // later and fits in a delay of 5 ms as before.
  FramePacer p;
  p.SetRefresh(milliseconds(16));
  for (int i = 0; i < 5; ++i) p.Presented(At(20 * i), At(20 * i + 3));
  p.Presented(At(100), At(130));
  EXPECT_NEAR(MsOf(p.Due()), 116, 1e-6);
  EXPECT_TRUE(p.MayPresent(At(131), At(136)));
  // Slow frames one after the other are the renderer's cost: it counts then.
  p.Presented(At(140), At(170));
  p.Presented(At(200), At(230));
  EXPECT_FALSE(p.MayPresent(At(260), At(265)));
}

TEST(FramePacer, AFrameWrittenWholeIsLeftOutOfTheCost) {
  // The first frame of a fresh window (90 ms: new pages, a renderer warming up) does not
  // keep the next, which writes a few rows, out of a 5 ms delay.
  FramePacer p;
  p.SetRefresh(milliseconds(16));
  p.Presented(At(0), At(90), true);
  EXPECT_TRUE(p.MayPresent(At(90), At(95)));
  p.Presented(At(90), At(93));
  p.Presented(At(110), At(140), true);  // after a change of size
  EXPECT_NEAR(MsOf(p.Due()), 126, 1e-6);
  EXPECT_TRUE(p.MayPresent(At(141), At(146)));
}

TEST(FramePacer, InsideADelayAFrameMayRunUpToARefreshPastItsEndOrWaitsUnlessItHasWaitedLong) {
  FramePacer p;
  p.SetRefresh(milliseconds(12));
  for (int i = 0; i < 12; ++i) p.Presented(At(i * 100), At(i * 100 + 15));
  // Frames cost 15 ms; the last ended at 1115, the next is due at 1118.75.
  struct Case {
    double now, deadline;
    bool may;
  };
  for (const auto& c : std::vector<Case>{{1120, 1135, true},
                                         {1120, 1124, true},     // 11 ms past the end
                                         {1120, 1123, true},     // a refresh past it
                                         {1120, 1122.9, false},  // more
                                         {1118, 1200, false},    // not yet its turn
                                         {1163, 1164, true}}) {  // waited 4 refreshes
    EXPECT_EQ(p.MayPresent(At(c.now), At(c.deadline)), c.may) << c.now << " " << c.deadline;
  }
}

TEST(FramePacer, ADelaySleepsToTheFramesTurnOrToItsDeadline) {
  FramePacer p;
  p.SetRefresh(milliseconds(12));
  for (int i = 0; i < 12; ++i) p.Presented(At(i * 100), At(i * 100 + 15));  // due at 1118.75
  struct Case {
    const char* what;
    double now, deadline;
    bool pending;
    double wake;
  };
  for (const auto& c : std::vector<Case>{
           {"nothing to show", 1105, 1130, false, 1130},
           {"the frame's turn comes first and it fits", 1110, 1130, true, 1118.75},
           {"the frame's turn is past and it fits now", 1120, 1130, true, 1120},
           {"the frame would run too far past the end", 1110, 1120, true, 1120},
           {"the frame's turn comes after the deadline", 1110, 1118, true, 1118},
       }) {
    EXPECT_NEAR(MsOf(p.WakeAt(At(c.now), At(c.deadline), c.pending)), c.wake, 1e-6) << c.what;
  }
}

TEST(FramePacer, ADissolveOfShortDelaysShowsFiftyFramesASecondAndKeepsItsLength) {
  // The title's dissolve: 504 delays of 5 ms, the screen changing at each, as the window's
  // delay loop runs them on a virtual clock; a frame costs `cost`, the first 30 ms.
  for (double cost : {0.5, 3.0, 8.0, 12.0}) {
    FramePacer p;
    p.SetRefresh(microseconds(16667));
    DelaySchedule d;
    double now = 0;
    int frames = 0;
    bool pending = true;
    for (int step = 0; step < 504; ++step) {
      pending = true;  // the program drew
      const PaceTime deadline = d.Begin(At(now), 5);
      for (;;) {
        if (pending && p.MayPresent(At(now), deadline)) {
          double spent = frames == 0 ? 30 : cost;
          p.Presented(At(now), At(now + spent));
          now += spent;
          pending = false;
          ++frames;
        }
        if (At(now) >= deadline) break;
        now = MsOf(p.WakeAt(At(now), deadline, pending));
      }
      d.Returned(At(now));
    }
    EXPECT_GE(frames / (now / 1000), 50) << cost << " ms a frame";
    EXPECT_LE(now, 2520 + 16.667) << cost << " ms a frame: the last step a refresh late at most";
  }
}

TEST(ToneClock, ATuneKeepsItsNoteLengthsToTheSample) {
  // The device runs 2 % slow against the program: within a tune the notes keep their
  // spacing on the device's clock; a new tune anchors again at the latency.
  ToneClock t(40);
  struct Change {
    double program;
    unsigned hz;
    double rendered, want;
  };
  for (const auto& c : std::vector<Change>{{1000, 523, 990, 1030},  // first: rendered + 40
                                           {1100, 659, 1088, 1130},
                                           {1200, 784, 1186, 1230},
                                           {1300, 0, 1284, 1330},
                                           {5000, 440, 4900, 4940},   // a new tune
                                           {5100, 0, 4998, 5040}}) {
    EXPECT_NEAR(t.Place(c.program, c.hz, c.rendered), c.want, 1e-9) << c.program;
  }
}

TEST(ToneClock, DriftedClocksAnchorAgainAndChangesNeverGoBack) {
  ToneClock t(40);
  EXPECT_NEAR(t.Place(0, 440, 0), 40, 1e-9);
  // The device raced ahead: the change would fall in what is already rendered.
  EXPECT_NEAR(t.Place(10, 0, 60), 100, 1e-9);
  // The device stalled: the change would sound more than 8 latencies late.
  EXPECT_NEAR(t.Place(500, 300, 150), 190, 1e-9);
  EXPECT_NEAR(t.Place(510, 0, 150), 200, 1e-9);

  // Anchored again below the last change, a change still comes after it.
  ToneClock u(40);
  EXPECT_NEAR(u.Place(0, 440, 0), 40, 1e-9);
  EXPECT_NEAR(u.Place(200, 0, 50), 240, 1e-9);
  EXPECT_NEAR(u.Place(300, 440, 50), 340, 1e-9);
  EXPECT_FALSE(u.QuietFor(5000, 2000)) << "a tone is on";
  EXPECT_NEAR(u.Place(400, 0, 60), 340, 1e-9);
  EXPECT_FALSE(u.QuietFor(2399, 2000));
  EXPECT_TRUE(u.QuietFor(2400, 2000));
}
