// The headless machine: the script language and the timing of scripted events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/headless/headless.h"
#include "platform/png.h"
#include "platform/video.h"

using namespace viva::platform;
using Kind = ScriptEvent::Kind;
namespace fs = std::filesystem;

namespace {
std::vector<ScriptEvent> Parse(const std::string& text) {
  std::vector<ScriptEvent> ev;
  std::string error;
  EXPECT_TRUE(ParseScript(text, ev, error)) << error;
  return ev;
}

// A machine installed as the back end for one test.
struct ScriptedRun {
  HeadlessMachine machine;
  explicit ScriptedRun(const std::string& script, HeadlessOptions o = {})
      : machine(std::move(o), Parse(script)) {
    SetBackend(&machine);
    ClearQuit();
  }
  ~ScriptedRun() {
    SetBackend(nullptr);
    ClearQuit();
  }
};

struct Mouse {
  uint16_t buttons;
  int x, y;
};
Mouse ReadMouse() {
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return {bx, cx, dx};
}

int ExitOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}
}  // namespace

TEST(ScriptParser, GoodLines) {
  auto ev = Parse(
      "# a comment\n"
      "key Enter\n"
      "  key Alt-S   # trailing comment\n"
      "type Да!\n"
      "byte 0 72 13\n"
      "move 100 -5\n"
      "down left\n"
      "up 2\n"
      "click 10 20 right\n"
      "wait 250\r\n"
      "snap title\n"
      "snapall whole_1\n"
      "state s.1\n"
      "key #\n"
      "close\n"
      "\n");
  std::vector<Kind> kinds;
  for (const auto& e : ev) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Key, Kind::Key, Kind::Key, Kind::Key, Kind::Key,
                                      Kind::Key, Kind::Key, Kind::Move, Kind::Down, Kind::Up,
                                      Kind::Move, Kind::Down, Kind::Up, Kind::Wait, Kind::Snap,
                                      Kind::SnapAll, Kind::State, Kind::Key, Kind::Close}));
  EXPECT_EQ(ev[0].bytes, (std::vector<uint8_t>{13}));
  EXPECT_EQ(ev[1].bytes, (std::vector<uint8_t>{0, 31}));
  EXPECT_EQ(ev[2].bytes, (std::vector<uint8_t>{0x84}));  // Д
  EXPECT_EQ(ev[3].bytes, (std::vector<uint8_t>{0xA0}));  // а
  EXPECT_EQ(ev[4].bytes, (std::vector<uint8_t>{'!'}));
  EXPECT_EQ(ev[5].bytes, (std::vector<uint8_t>{0, 72}));
  EXPECT_EQ(ev[6].bytes, (std::vector<uint8_t>{13}));
  EXPECT_EQ(ev[7].x, 100);
  EXPECT_EQ(ev[7].y, -5);
  EXPECT_EQ(ev[8].button, 1);
  EXPECT_EQ(ev[9].button, 2);
  EXPECT_EQ(ev[11].button, 2);
  EXPECT_EQ(ev[13].ms, 250);
  EXPECT_EQ(ev[14].name, "title");
  EXPECT_EQ(ev[17].bytes, (std::vector<uint8_t>{'#'}));
  EXPECT_EQ(ev[14].line, 11);

  // `type` takes the rest of the line as it stands.
  ev = Parse("type a b#c\n");
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[1].bytes, (std::vector<uint8_t>{' '}));
  EXPECT_EQ(ev[3].bytes, (std::vector<uint8_t>{'#'}));
}

TEST(ScriptParser, BadLinesNameTheLine) {
  struct Case {
    const char* text;
    const char* mention;
  } cases[] = {
      {"jump 3", "unknown command"}, {"key", "key needs"},    {"key Fooo", "unknown key"},
      {"key A B", "key needs"},      {"type", "type needs"},  {"type €", "no key"},
      {"byte 256", "not a byte"},    {"byte", "byte needs"},  {"move 1", "move needs"},
      {"move a b", "not a position"}, {"down", "button"},      {"up thumb", "button"},
      {"click 1 2 thumb", "unknown button"}, {"wait -1", "milliseconds"},
      {"wait", "milliseconds"},      {"snap", "plain name"},  {"snap ../x", "plain name"},
      {"state a/b", "plain name"},   {"close now", "close takes"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string error;
    EXPECT_FALSE(ParseScript(std::string("key Enter\n\n") + c.text + "\n", ev, error)) << c.text;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    EXPECT_NE(error.find(c.text), std::string::npos) << error;
  }
}

TEST(HeadlessTiming, EventsWaitForAPollAndTheirTime) {
  ScriptedRun r("key A\nwait 100\nkey B\n");
  EXPECT_FALSE(KeyPressed()) << "the first poll only notices the program listens";
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'A');
  uint64_t t = NowMs();
  // A polling loop: the clock moves on and B arrives 100 ms after A.
  while (!KeyPressed()) {
  }
  EXPECT_EQ(NowMs(), t + 100);
  EXPECT_EQ(ReadKey(), 'B');
}

TEST(HeadlessTiming, PollsInProgramLogicDoNotLeapToTheNextEvent) {
  // Emptying the buffer polls twice in a row; that is not waiting for the player.
  ScriptedRun r("key A\nwait 5000\nkey B\n");
  while (!KeyPressed()) {
  }
  while (KeyPressed()) ReadKey();
  EXPECT_LT(NowMs(), 10u);
  // A key read with nothing in the buffer is: it goes straight to the next key.
  EXPECT_EQ(ReadKey(), 'B');
  EXPECT_LE(NowMs(), 5003u);
  EXPECT_GE(NowMs(), 5000u);
}

TEST(HeadlessTiming, KeysArrivingDuringADelayWaitInTheBuffer) {
  ScriptedRun r("key A\nwait 50\nkey B\nwait 50\nkey C\n");
  while (!KeyPressed()) {
  }
  EXPECT_EQ(ReadKey(), 'A');
  Delay(1000);  // B comes during the delay; C needs the program to have seen B
  EXPECT_EQ(NowMs(), 1001u);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'B');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'C');
}

TEST(HeadlessTiming, EveryMouseStateIsSeenByAPoll) {
  ScriptedRun r("move 50 60\nclick 100 120\n");
  std::vector<uint16_t> buttons;
  std::vector<int> xs;
  for (int i = 0; i < 8; ++i) {
    Mouse m = ReadMouse();
    buttons.push_back(m.buttons);
    xs.push_back(m.x);
  }
  EXPECT_EQ(buttons, (std::vector<uint16_t>{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(xs, (std::vector<int>{320, 50, 100, 100, 100, 100, 100, 100}));
  // A press and release during a delay: the press is held until a poll sees it.
  r.machine.AppendScript(Parse("down left\nup left\n"));
  Delay(500);
  Delay(500);
  EXPECT_EQ(ReadMouse().buttons, 1);
  EXPECT_EQ(ReadMouse().buttons, 0);
}

TEST(HeadlessTiming, ReadKeyWaitsForTheScript) {
  ScriptedRun r("wait 300\ntype ok\n");
  EXPECT_EQ(ReadKey(), 'o');
  EXPECT_EQ(NowMs(), 300u);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST(HeadlessTiming, MouseEventsDoNotHoldUpAKeyRead) {
  // The program waits in a key read (as the name entry does) while the player moves and
  // clicks; the key after the clicks still comes, and the mouse is where it was left.
  HeadlessOptions o;
  o.maxMs = 100000;
  ScriptedRun r("move 50 60\nclick 100 120\nwait 10\nkey A\nkey B\n", o);
  EXPECT_EQ(ExitOf([] { EXPECT_EQ(ReadKey(), 'A'); }), -1);
  EXPECT_LT(NowMs(), 1000u);
  const Mouse m = ReadMouse();
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(ReadKey(), 'B');
}

TEST(HeadlessTiming, IdleEndAfterASecondOfPollingOnly) {
  ScriptedRun r("key A\nwait 200\n");
  EXPECT_EQ(ExitOf([] {
              for (;;) {
                while (KeyPressed()) ReadKey();
              }
            }),
            0);
  EXPECT_EQ(r.machine.Ended(), HeadlessMachine::EndReason::Idle);
  EXPECT_GE(NowMs(), 1200u);
  EXPECT_LE(NowMs(), 1210u);
}

TEST(HeadlessTiming, PacedLoopIsNotIdle) {
  HeadlessOptions o;
  o.maxMs = 5000;
  ScriptedRun r("", o);
  int steps = 0;
  EXPECT_EQ(ExitOf([&] {
              for (;;) {
                KeyPressed();
                Delay(10);
                ++steps;
              }
            }),
            3);
  EXPECT_EQ(r.machine.Ended(), HeadlessMachine::EndReason::TimeBound);
  EXPECT_GT(steps, 400);
  EXPECT_EQ(NowMs(), 5000u);
}

TEST(HeadlessTiming, CloseAsksTheProgramToQuit) {
  ScriptedRun r("wait 20\nclose\n");
  bool quit = false;
  try {
    for (;;) KeyPressed();
  } catch (const QuitRequested&) {
    quit = true;
  }
  EXPECT_TRUE(quit);
  EXPECT_TRUE(QuitPending());
  // The Exit path may still delay.
  EXPECT_NO_THROW(Delay(100));
}

TEST(HeadlessTiming, ClockAndTimeOfDay) {
  HeadlessOptions o;
  o.hour = 23;
  o.minute = 59;
  o.second = 59;
  o.hundredths = 95;
  ScriptedRun r("", o);
  uint8_t h, m, s, hs;
  GetTime(h, m, s, hs);
  EXPECT_EQ(h * 1000000 + m * 10000 + s * 100 + hs, 23595995);
  Delay(70);
  GetTime(h, m, s, hs);
  EXPECT_EQ(h * 1000000 + m * 10000 + s * 100 + hs, 2);
}

TEST(HeadlessTiming, NoMouseDriver) {
  HeadlessOptions o;
  o.mouse = false;
  ScriptedRun r("click 10 10\n", o);
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);
  for (int i = 0; i < 5; ++i) {
    Mouse m = ReadMouse();
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.x, 0) << "registers stay as given";
  }
}

TEST(HeadlessTiming, TraceOfMachineEvents) {
  std::FILE* f = std::tmpfile();
  {
    ScriptedRun r("key Up\nmove 5 6\ndown left\n");
    SetTraceSink(f);
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    for (int i = 0; i < 6; ++i) {
      KeyPressed();
      ReadMouse();
    }
    Sound(440);
    Delay(10);
    NoSound();
    SetTraceSink(nullptr);
  }
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  std::fclose(f);
  EXPECT_EQ(s,
            "0 Int33 0 0 0 0\n"
            "1 Key 0 72\n"
            "1 Mouse 0 5 6\n"
            // the move is seen by a mouse read first; the press comes at the next poll
            "2 Mouse 1 5 6\n"
            // the polls after the script's end move the clock on by 1 ms each
            "9 ToneOn 440\n"
            "19 ToneOff\n");
}

TEST(HeadlessOutput, SnapsStatesAndWav) {
  fs::path dir = fs::temp_directory_path() / ("viva_headless_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  HeadlessOptions o;
  o.framesDir = (dir / "frames").string();
  o.wavPath = (dir / "out.wav").string();
  o.statePath = (dir / "state.json").string();
  o.stateJson = [](int code) { return "{\"Exit\": " + std::to_string(code) + "}"; };
  {
    ScriptedRun r("snap screen\nsnapall whole\nstate mid\n", o);
    VideoMemory& v = Video();
    v.Clear();
    v.Row(360)[3] = 14;
    v.origin = 360;
    Sound(1000);
    for (int i = 0; i < 6; ++i) KeyPressed();
    Delay(100);
    NoSound();
    r.machine.Finish(0);
    v.Clear();
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPalettePng((dir / "frames" / "screen.png").string(), px, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 350);
  EXPECT_EQ(px[3], 14) << "the visible rows start at the origin";
  ASSERT_TRUE(ReadPalettePng((dir / "frames" / "whole.png").string(), px, w, h));
  EXPECT_EQ(h, kSurfaceRows);
  EXPECT_EQ(px[360 * 640 + 3], 14);
  std::ifstream mid(dir / "frames" / "mid.json");
  std::string line;
  std::getline(mid, line);
  EXPECT_EQ(line, "{\"Exit\": -1}");
  std::ifstream fin(dir / "state.json");
  std::getline(fin, line);
  EXPECT_EQ(line, "{\"Exit\": 0}");
  EXPECT_GT(fs::file_size(dir / "out.wav"), 44u + 2u * 4800u);
  fs::remove_all(dir);
}

TEST(HeadlessArgs, ParseAndReject) {
  std::vector<std::string> words = {"viva-headless", "--data", "d", "--script", "s.txt",
                                    "--clock", "08:30:15.42", "--no-mouse", "--max-ms",
                                    "9000", "--state", "st.json", "--", "7", "--x"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  HeadlessCommandLine cmd;
  std::string error;
  ASSERT_TRUE(ParseHeadlessArgs(static_cast<int>(argv.size()), argv.data(), cmd, error)) << error;
  EXPECT_EQ(cmd.dataDir, "d");
  EXPECT_EQ(cmd.scriptPath, "s.txt");
  EXPECT_EQ(cmd.options.hour, 8);
  EXPECT_EQ(cmd.options.minute, 30);
  EXPECT_EQ(cmd.options.second, 15);
  EXPECT_EQ(cmd.options.hundredths, 42);
  EXPECT_FALSE(cmd.options.mouse);
  EXPECT_EQ(cmd.options.maxMs, 9000);
  EXPECT_EQ(cmd.options.statePath, "st.json");
  EXPECT_EQ(cmd.gameArgs, (std::vector<std::string>{"7", "--x"}));

  for (std::vector<std::string> bad : {std::vector<std::string>{"v", "--clock", "25:00:00.00"},
                                       {"v", "--max-ms", "x"}, {"v", "--frames"}, {"v", "--bogus"}}) {
    std::vector<char*> a;
    for (auto& w : bad) a.push_back(w.data());
    HeadlessCommandLine c;
    EXPECT_FALSE(ParseHeadlessArgs(static_cast<int>(a.size()), a.data(), c, error)) << bad[1];
    EXPECT_FALSE(error.empty());
  }
}

TEST(HeadlessRun, ProgramExitAndBadScript) {
  HeadlessCommandLine cmd;
  auto state = [](int code) { return std::to_string(code); };
  EXPECT_EQ(RunHeadless(cmd, [](const std::vector<std::string>&) -> int { throw ProgramExit{101}; },
                        state),
            101);
  EXPECT_FALSE(HasBackend());
  // A program that waits for a key that never comes ends by itself.
  EXPECT_EQ(RunHeadless(cmd, [](const std::vector<std::string>&) { return ReadKey(); }, state), 0);
  cmd.scriptPath = "/nonexistent/script.txt";
  EXPECT_EQ(RunHeadless(cmd, [](const std::vector<std::string>&) { return 0; }, state), 2);
}
