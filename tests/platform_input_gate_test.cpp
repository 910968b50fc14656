// SPDX-License-Identifier: GPL-3.0-or-later
// Host input let through to the program as viva-headless lets a script through: a
// session recorded through the gate, played on the headless machine, shows the program
// the same input in the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/shared/input_gate.h"
#include "backends/shared/recorder.h"
#include "fake_host.h"

using namespace viva::platform;

namespace {

// The program below says where it is; the fake host times its input by it.
std::function<void(int)> g_phase = [](int) {};

// A program with the game's kinds of loops; it notes what it sees. full: every poll's
// answer, a run of the same answer once (a replay may go straight to the end of a run
// of polls that see nothing new); otherwise only what changed.
std::vector<std::string> RunProgram(bool full) {
  std::vector<std::string> log;
  std::string last;
  auto note = [&](const std::string& s) {
    if (full && s == last) return;
    last = s;
    log.push_back(s);
  };
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  ax = 7, cx = 10, dx = 630;
  MouseCall(ax, bx, cx, dx);
  ax = 8, cx = 10, dx = 340;
  MouseCall(ax, bx, cx, dx);
  uint16_t buttons = 0, x = 0, y = 0;
  auto readMouse = [&](const char* where) {
    uint16_t a = 3, b, c, d;
    MouseCall(a, b, c, d);
    if (full || b != buttons || c != x || d != y)
      note(std::string(where) + " mouse " + std::to_string(b) + " " + std::to_string(c) + " " +
           std::to_string(d));
    buttons = b, x = c, y = d;
  };
  auto drain = [&](const char* where) {
    std::string keys;
    while (KeyPressed()) keys += " " + std::to_string(ReadKey());
    note(std::string(where) + " keys" + keys);
  };
  // A dissolve: delays only, keys typed meanwhile wait.
  for (int i = 0; i < 30; ++i) Delay(10);
  readMouse("dissolve");
  drain("dissolve");
  // A wait for any input, with movement.
  g_phase(1);
  for (int pass = 0;; ++pass) {
    bool key = KeyPressed();
    if (full) note("wait key " + std::to_string(key));
    if (key) break;
    uint16_t ox = x, oy = y;
    readMouse("wait");
    if (x != ox || y != oy || buttons) break;
  }
  drain("wait");
  while (buttons) readMouse("release");
  // A paced loop: polls between delays.
  g_phase(2);
  for (int i = 0; i < 40; ++i) {
    readMouse("paced");
    if (KeyPressed()) note("paced key " + std::to_string(ReadKey()));
    Delay(7);
  }
  // Keys read one by one, waiting.
  g_phase(3);
  for (int i = 0; i < 4; ++i) note("read " + std::to_string(ReadKey()));
  // A wait for a click.
  g_phase(4);
  while (true) {
    readMouse("click");
    if (buttons) break;
  }
  while (buttons) readMouse("release");
  g_phase(5);
  try {
    for (int i = 0; i < 1000000; ++i) {  // waits are not counted in polls
      readMouse("end");
      if (KeyPressed()) note("end key " + std::to_string(ReadKey()));
    }
    note("no close");
  } catch (const QuitRequested&) {
    note("closed");
  }
  return log;
}

// The host's input at pumps of the program's calls, through the real-time machine.
viva::testing::FakeHost::Schedule Schedule() {
  auto key = [](uint8_t b) { return [b](RealTimeMachine& m) { m.HostKey({b}); }; };
  auto mouse = [](int x, int y, uint16_t b) {
    return [=](RealTimeMachine& m) { m.HostMouse(x, y, 0, 0, 640, 350, b); };
  };
  viva::testing::FakeHost::Schedule s;
  s[{0, 5}] = {key('a'), key('b')};                   // typed during the dissolve
  s[{0, 12}] = {mouse(100, 100, 0)};                  // moved: ends the wait at once
  s[{2, 10}] = {key('p')};                            // read by the paced loop
  s[{2, 25}] = {mouse(200, 150, 0), mouse(210, 150, 0), key('q')};
  s[{3, 0}] = {key('x'), key('y'), key(13)};          // typed ahead of the reads
  s[{3, 200}] = {key('w')};                           // a read waits long for it
  s[{4, 300}] = {mouse(3, 400, 1), mouse(3, 400, 0)};  // a quick click, out of range
  s[{5, 300}] = {mouse(300, 200, 2)};                 // a press...
  s[{5, 301}] = {mouse(301, 200, 0)};                 // ...released elsewhere
  s[{5, 500}] = {key('z')};
  s[{5, 900}] = {[](RealTimeMachine&) { RequestQuit(); }};
  return s;
}

std::vector<std::string> Replay(const std::string& script, bool full) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(ParseScript(script, events, error)) << error;
  HeadlessMachine machine({}, events);
  SetBackend(&machine);
  ClearQuit();
  auto log = RunProgram(full);
  SetBackend(nullptr);
  ClearQuit();
  return log;
}

std::vector<std::string> Record(bool full, std::string& script) {
  const std::string path = ::testing::TempDir() + "/input_gate.script";
  std::vector<std::string> log;
  {
    viva::testing::FakeRealTime rt(Schedule());
    EXPECT_TRUE(rt.machine.Record(path, ""));
    g_phase = [&rt](int phase) { rt.host.Phase(phase); };
    uint8_t h, m, sec, hs;
    GetTime(h, m, sec, hs);
    log = RunProgram(full);
    g_phase = [](int) {};
  }
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  script = all.str();
  return log;
}

}  // namespace

TEST(InputGate, ReplayShowsTheProgramEveryPollTheSame) {
  std::string script;
  auto live = Record(true, script);
  EXPECT_EQ(live.back(), "closed");
  EXPECT_EQ(Replay(script, true), live) << script;
  // The quick click was seen by a read of the mouse, though a key poll came first.
  auto changes = Record(false, script);
  EXPECT_NE(std::find(changes.begin(), changes.end(), "click mouse 1 10 340"), changes.end());
  EXPECT_EQ(Replay(script, false), changes);
}

TEST(InputGate, OneInputPerPollAndEveryMouseStateSeen) {
  InputGate gate(true);
  gate.HostMouse(50, 60, 1);  // a move and a press
  gate.HostMouse(50, 60, 0);
  gate.HostKey({'k'});
  std::vector<std::string> seen;
  uint16_t ax, bx, cx, dx;
  for (int i = 0; i < 5; ++i) {
    gate.Poll(false);  // a key poll first: the mouse waits for its read
    gate.Poll(true);
    ax = 3;
    gate.Mouse().Interrupt(ax, bx, cx, dx);
    seen.push_back(std::to_string(bx) + " " + std::to_string(cx) + " " + std::to_string(dx) +
                   " keys " + std::to_string(gate.Keys().Bytes()));
  }
  // The first poll only tells the gate the program listens. In the order they came, each
  // mouse state seen by a read before the next input; the key last.
  EXPECT_EQ(seen, (std::vector<std::string>{"0 50 60 keys 0", "1 50 60 keys 0", "0 50 60 keys 0",
                                            "0 50 60 keys 1", "0 50 60 keys 1"}));
  // A key read that waits does not read the mouse: a move cannot hold up the key after it.
  gate.Keys().Pop();
  gate.HostMouse(70, 80, 0);
  gate.HostKey({'m'});
  for (int i = 0; i < 3 && gate.Keys().Empty(); ++i) gate.Poll(false, true);
  EXPECT_EQ(gate.Keys().Bytes(), 1u);
  EXPECT_EQ(gate.Mouse().X(), 70);
}

TEST(InputGate, ADelayLetsOneInputThroughAtItsTime) {
  InputGate gate(false);
  for (int i = 0; i < 4; ++i) gate.Poll(false);
  EXPECT_EQ(gate.Clock(), 4);
  gate.HostKey({'a'});
  gate.HostKey({'b'});
  gate.HostMouse(1, 2, 1);  // no mouse driver: ignored
  gate.BeginDelay(100);
  EXPECT_TRUE(gate.Step(40));
  EXPECT_FALSE(gate.Step(60)) << "the program has not polled since 'a'";
  gate.EndDelay();
  EXPECT_EQ(gate.Clock(), 104);
  EXPECT_EQ(gate.Keys().Bytes(), 1u);
  EXPECT_FALSE(gate.Poll(false)) << "a poll first shows the program has seen 'a'";
  EXPECT_TRUE(gate.Poll(false));
  EXPECT_EQ(gate.Keys().Bytes(), 2u);
  EXPECT_FALSE(gate.Pending());
}
