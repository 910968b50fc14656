// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse as the program reads it in the window build: the state at the read, every
// change between two reads of one polling loop, nothing of what came while the program
// was not reading; and a recording of it plays back the same on viva-headless.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/shared/input_gate.h"
#include "backends/shared/polled_mouse.h"
#include "backends/shared/recorder.h"
#include "fake_host.h"

using namespace viva::platform;

namespace {

// Steps: "host X Y B" (a host event), "key C" (a typed key), "delay" (the program
// delays), "read T" (the program reads the mouse at T ms). Each read gives
// "BUTTONS X Y" as the program sees it, and "+key" when a key came through with it.
std::vector<std::string> Play(const std::vector<std::string>& steps) {
  InputGate gate(true);
  PolledMouse mouse;
  std::vector<std::string> seen;
  // The game's ranges; settled at (100, 100) with nothing held, by reads not reported.
  for (uint16_t fn : {7, 8}) {
    uint16_t ax = fn, bx = 0, least = 10, greatest = fn == 7 ? 630 : 340;
    gate.Mouse().Interrupt(ax, bx, least, greatest);
  }
  mouse.Host(100, 100, 0);
  for (int t : {0, 1}) {
    mouse.Read(t, gate);
    gate.Poll(true);
  }
  for (const std::string& step : steps) {
    std::istringstream in(step);
    std::string op;
    in >> op;
    if (op == "host") {
      int x, y, b;
      in >> x >> y >> b;
      mouse.Host(x, y, static_cast<uint16_t>(b));
    } else if (op == "key") {
      char c;
      in >> c;
      gate.HostKey({static_cast<uint8_t>(c)});
    } else if (op == "delay") {
      gate.BeginDelay(10);
      mouse.Delay();
      gate.EndDelay();
    } else {
      int64_t t;
      in >> t;
      const size_t keys = gate.Keys().Bytes();
      mouse.Read(t, gate);
      gate.Poll(true);
      uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
      gate.Mouse().Interrupt(ax, bx, cx, dx);
      seen.push_back(std::to_string(bx) + " " + std::to_string(cx) + " " + std::to_string(dx) +
                     (gate.Keys().Bytes() > keys ? " +key" : ""));
    }
  }
  return seen;
}

TEST(PolledMouse, AReadSeesWhatAMouseDriverWouldReportThen) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    V steps, seen;
  } cases[] = {
      {"a click between two reads of a loop counts once",
       {"read 10", "host 100 100 1", "host 100 100 0", "read 20", "read 30", "read 40"},
       {"0 100 100", "1 100 100", "0 100 100", "0 100 100"}},
      {"two clicks between two reads count twice",
       {"read 10", "host 100 100 1", "host 100 100 0", "host 100 100 1", "host 100 100 0",
        "read 20", "read 30", "read 40", "read 50", "read 60"},
       {"0 100 100", "1 100 100", "0 100 100", "1 100 100", "0 100 100", "0 100 100"}},
      {"a click at the longest gap of a loop still counts",
       {"read 10", "host 100 100 1", "host 100 100 0", "read 260", "read 270"},
       {"0 100 100", "1 100 100", "0 100 100"}},
      {"a click while the program did not read for longer is gone",
       {"read 10", "host 100 100 1", "host 100 100 0", "read 261", "read 270"},
       {"0 100 100", "0 100 100", "0 100 100"}},
      {"a click during a delay is gone, a key typed with it is not",
       {"read 10", "delay", "host 100 100 1", "key k", "host 100 100 0", "read 30", "read 40"},
       {"0 100 100", "0 100 100 +key", "0 100 100"}},
      {"a button pressed during a delay and still held reads as down",
       {"read 10", "delay", "host 120 100 1", "read 30", "read 40", "read 50"},
       {"0 100 100", "0 120 100", "1 120 100", "1 120 100"}},
      {"a click waiting in the gate when the program went busy is gone",
       {"read 10", "host 150 120 1", "host 150 120 0", "read 20", "delay", "read 40", "read 50"},
       {"0 100 100", "0 150 120", "0 150 120", "0 150 120"}},
      {"a press held over reads between delays is seen, after the move that came with it",
       {"read 10", "delay", "host 150 120 1", "read 30", "delay", "read 50", "delay", "read 70"},
       {"0 100 100", "0 150 120", "1 150 120", "1 150 120"}},
      {"so is a press beyond the range the pointer is held in",
       {"read 10", "delay", "host 5 100 1", "read 30", "delay", "read 50", "delay", "read 70"},
       {"0 100 100", "0 10 100", "1 10 100", "1 10 100"}},
      {"the release of a press the program saw comes after a delay",
       {"read 10", "host 100 100 1", "read 20", "host 100 100 0", "delay", "read 40"},
       {"0 100 100", "1 100 100", "0 100 100"}},
      {"the first read sees the place now, not the way there",
       {"delay", "host 200 200 0", "host 300 300 0", "read 30", "read 40"},
       {"0 300 300", "0 300 300"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(c.steps), c.seen) << c.what;
}

TEST(HostPointer, OnlyAMoveOnTheHostMovesThePlaceOnTheScreen) {
  const HostPointer::Box window{0, 0, 640, 350}, full{0, 0, 800, 600};
  struct Event {
    HostPointer::Box box;
    int hostX, hostY, x, y;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    int x, y;
  } cases[] = {
      {"the first event places it", {{window, 120, 75, 120, 75}}, 120, 75},
      {"a move moves it", {{window, 120, 75, 120, 75}, {window, 130, 75, 130, 75}}, 130, 75},
      {"a report at rest does not",
       {{window, 120, 75, 120, 75}, {window, 120, 75, 120, 75}},
       120,
       75},
      {"full screen under a still pointer does not",
       {{window, 120, 75, 120, 75}, {full, 200, 200, 160, 95}},
       120,
       75},
      {"nor does a host that reports it at its old place in the new box",
       {{window, 120, 75, 120, 75}, {full, 120, 75, 96, 40}},
       120,
       75},
      {"nor coming back from it",
       {{window, 120, 75, 120, 75}, {full, 200, 200, 160, 95}, {window, 39, 0, 39, 0}},
       120,
       75},
      {"the next move in the new box does, to where the pointer is now",
       {{window, 120, 75, 120, 75}, {full, 200, 200, 160, 95}, {full, 201, 200, 161, 95}},
       161,
       95},
  };
  for (const Case& c : cases) {
    HostPointer p;
    for (const Event& e : c.events) p.At(e.box, e.hostX, e.hostY, e.x, e.y);
    EXPECT_EQ(p.X(), c.x) << c.what;
    EXPECT_EQ(p.Y(), c.y) << c.what;
  }
}

// --- a session in the window, recorded, and played again ---------------------------

std::function<void(int)> g_phase = [](int) {};

// The player's input recorded by the real-time machine over a fake host: host input at
// given pumps of the program's calls.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The game's kinds of waits: for a click, a dissolve of delays, keys read one by one
// (the name entry), a paced loop. It notes what ends each wait, and when.
std::vector<std::string> RunProgram() {
  std::vector<std::string> log;
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  uint16_t buttons = 0;
  auto read = [&] {
    uint16_t a = 3, c, d;
    MouseCall(a, buttons, c, d);
    return std::to_string(c) + " " + std::to_string(d);
  };
  auto waitClick = [&](int phase, const char* where) {
    g_phase(phase);
    for (int pass = 0;; ++pass) {
      if (KeyPressed()) {
        log.push_back(std::string(where) + " key " + std::to_string(ReadKey()));
        break;
      }
      std::string at = read();
      if (buttons) {
        log.push_back(std::string(where) + " click " + at + " in pass " + std::to_string(pass));
        break;
      }
    }
    while (buttons) read();
  };
  try {
  waitClick(1, "title");
  g_phase(2);
  for (int i = 0; i < 100; ++i) Delay(10);  // a dissolve
  waitClick(3, "help");
  g_phase(4);
  for (int i = 0; i < 3; ++i) log.push_back("name " + std::to_string(ReadKey()));
  waitClick(5, "table");
  g_phase(6);
  for (int i = 0; i < 40; ++i) {  // paced: a read between delays
    read();
    if (buttons) {
      log.push_back("paced click at step " + std::to_string(i));
      break;
    }
    Delay(10);
  }
    for (int i = 0; i < 1000000; ++i) read();
    log.push_back("no close");
  } catch (const QuitRequested&) {
    log.push_back("closed");
  }
  return log;
}

TEST(PolledMouse, OnlyClicksTheProgramSawAreRecordedAndTheReplayMatches) {
  using viva::testing::FakeHost;
  auto mouse = [](int x, int y, uint16_t b) {
    return [=](RealTimeMachine& m) { m.HostMouse(x, y, 0, 0, 640, 350, b); };
  };
  auto key = [](uint8_t b) { return [b](RealTimeMachine& m) { m.HostKey({b}); }; };
  FakeHost::Schedule s;
  s[{1, 40}] = {mouse(200, 100, 1), mouse(200, 100, 0)};  // a quick click ends the title
  s[{2, 30}] = {mouse(300, 100, 1), mouse(300, 100, 0)};  // during the dissolve: gone
  s[{3, 500}] = {mouse(310, 100, 1)};                     // the help's own click
  s[{3, 520}] = {mouse(310, 100, 0)};
  s[{4, 5}] = {mouse(400, 320, 1), mouse(400, 320, 0), key('a')};  // the name field
  s[{4, 400}] = {key('b'), key(13)};
  // The table waits for this key, not for the old click. (A key let through at a read
  // of the mouse replays at the key poll after it when the replay has skipped ahead to
  // it, 1 ms on; here it comes at a key poll in both.)
  s[{5, 101}] = {key('x')};
  s[{6, 12}] = {mouse(50, 60, 1)};  // a click of 100 ms in the paced loop
  s[{6, 32}] = {mouse(50, 60, 0)};
  s[{6, 60}] = {[](RealTimeMachine&) { RequestQuit(); }};
  const std::string path = ::testing::TempDir() + "/polled_mouse.script";
  std::vector<std::string> live;
  {
    viva::testing::FakeRealTime rt(s);
    ASSERT_TRUE(rt.machine.Record(path, ""));
    g_phase = [&rt](int phase) { rt.host.Phase(phase); };
    uint8_t h, m, sec, hs;
    GetTime(h, m, sec, hs);
    live = RunProgram();
    g_phase = [](int) {};
  }
  const std::string script = ReadAll(path);

  EXPECT_EQ(live, (std::vector<std::string>{
                      "title click 200 100 in pass 21", "help click 310 100 in pass 142", "name 97",
                      "name 98", "name 13", "table key 120", "paced click at step 5", "closed"}));
  // The clicks in the dissolve and in the name field never reached the program, though
  // the pointer's place did.
  int presses = 0;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) presses += line == "down left";
  EXPECT_EQ(presses, 3) << script;
  EXPECT_NE(script.find("move 400 320"), std::string::npos) << script;

  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript(script, events, error)) << error;
  HeadlessMachine replay({}, events);
  SetBackend(&replay);
  ClearQuit();
  const auto played = RunProgram();
  SetBackend(nullptr);
  ClearQuit();
  // A replay skips through quiet polling, so within a wait only what ended it counts,
  // not after how many polls.
  auto ends = [](std::vector<std::string> log) {
    for (auto& line : log)
      if (auto at = line.find(" in pass "); at != std::string::npos) line.erase(at);
    return log;
  };
  EXPECT_EQ(ends(played), ends(live)) << script;
}

}  // namespace
