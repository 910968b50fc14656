// SPDX-License-Identifier: GPL-3.0-or-later
// The headless machine: the script language and the timing of scripted events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "backends/headless/headless.h"
#include "host/png.h"
#include "machine/video.h"

using namespace viva::platform;
using Kind = ScriptEvent::Kind;
namespace fs = std::filesystem;

namespace {
// Turns script text into the event list that a ScriptedRun feeds to its machine. A parse error is
// recorded with EXPECT_TRUE, which does not stop the test, so the caller goes on with whatever
// events came back.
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
    // A quit request is global state. Clearing it here and again in the destructor keeps a test
    // that closes the program from affecting the next one.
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
// Asks for the mouse state with ax = 3 and gets buttons, x and y back in bx, cx and dx. The
// registers start at zero, so a call that changes nothing reads as no buttons at 0, 0;
// NoMouseDriver relies on that. Each call also counts as a mouse poll, which can let the next
// scripted event through.
Mouse ReadMouse() {
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return {bx, cx, dx};
}

// Runs f and gives the exit code it threw as ProgramExit, or -1 when f returned by itself. Other
// exceptions, such as QuitRequested, pass through to the caller.
int ExitOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}
}  // namespace

// One script line can make several events: `type Да!` gives three keys, and `click` gives a move,
// a press and a release. The indexes below count events, not lines, so a line added in the middle
// shifts all that follow.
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
  // A key with no character of its own is a single event of two bytes, a zero and then a scan
  // code.
  EXPECT_EQ(ev[1].bytes, (std::vector<uint8_t>{0, 31}));
  // Letters outside ASCII arrive as UTF-8 in the script and leave as one byte each, here with
  // their values in code page 866.
  EXPECT_EQ(ev[2].bytes, (std::vector<uint8_t>{0x84}));  // Д
  EXPECT_EQ(ev[3].bytes, (std::vector<uint8_t>{0xA0}));  // а
  EXPECT_EQ(ev[4].bytes, (std::vector<uint8_t>{'!'}));
  // In `byte 0 72 13` the zero takes the byte after it into the same event, while 13 stands alone.
  // Three numbers thus give two events.
  EXPECT_EQ(ev[5].bytes, (std::vector<uint8_t>{0, 72}));
  EXPECT_EQ(ev[6].bytes, (std::vector<uint8_t>{13}));
  EXPECT_EQ(ev[7].x, 100);
  EXPECT_EQ(ev[7].y, -5);
  EXPECT_EQ(ev[8].button, 1);
  EXPECT_EQ(ev[9].button, 2);
  EXPECT_EQ(ev[11].button, 2);
  EXPECT_EQ(ev[13].ms, 250);
  EXPECT_EQ(ev[14].name, "title");
  // A '#' that is the argument of `key` is the key itself, unlike the one that starts the trailing
  // comment after Alt-S.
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
  // Taken after A has been read, since a wait in the script runs from the event before it and not
  // from the start of the run.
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
  // Takes two polls: the first shows that the program listens, the second finds A.
  while (!KeyPressed()) {
  }
  while (KeyPressed()) ReadKey();
  EXPECT_LT(NowMs(), 10u);
  // A key read with nothing in the buffer is: it goes straight to the next key.
  EXPECT_EQ(ReadKey(), 'B');
  // The 5000 ms run from the arrival of A, which came a poll or so after the start, so the time is
  // given as a narrow range.
  EXPECT_LE(NowMs(), 5003u);
  EXPECT_GE(NowMs(), 5000u);
}

TEST(HeadlessTiming, KeysArrivingDuringADelayWaitInTheBuffer) {
  ScriptedRun r("key A\nwait 50\nkey B\nwait 50\nkey C\n");
  while (!KeyPressed()) {
  }
  EXPECT_EQ(ReadKey(), 'A');
  Delay(1000);  // B comes during the delay; C needs the program to have seen B
  // A came at 1 ms and the delay adds its full 1000. Keys that arrive meanwhile do not cut it
  // short.
  EXPECT_EQ(NowMs(), 1001u);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'B');
  // The time of C passed long ago, during the delay. It was held only until a poll had shown B to
  // the program, so it is there at once.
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
  // One event is let through per read. The first read sees the starting state at x = 320, the
  // second the move to 50, the third the click's move to 100, the fourth its press and the fifth
  // its release.
  EXPECT_EQ(buttons, (std::vector<uint16_t>{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(xs, (std::vector<int>{320, 50, 100, 100, 100, 100, 100, 100}));
  // A press and release during a delay: the press is held until a poll sees it.
  r.machine.AppendScript(Parse("down left\nup left\n"));
  Delay(500);
  // A second delay shows that time alone does not free the release. Only a mouse read that has
  // seen the press does.
  Delay(500);
  EXPECT_EQ(ReadMouse().buttons, 1);
  EXPECT_EQ(ReadMouse().buttons, 0);
}

TEST(HeadlessTiming, ReadKeyWaitsForTheScript) {
  ScriptedRun r("wait 300\ntype ok\n");
  EXPECT_EQ(ReadKey(), 'o');
  // Exactly 300, with no extra milliseconds from polling: a key read on an empty buffer moves the
  // clock straight to the key.
  EXPECT_EQ(NowMs(), 300u);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST(HeadlessTiming, MouseEventsDoNotHoldUpAKeyRead) {
  // The program waits in a key read (as the name entry does) while the player moves and
  // clicks; the key after the clicks still comes, and the mouse is where it was left.
  HeadlessOptions o;
  // Bounds the run, so that a key held up behind the mouse events would end it with an exit code
  // instead of the -1 expected below.
  o.maxMs = 100000;
  ScriptedRun r("move 50 60\nclick 100 120\nwait 10\nkey A\nkey B\n", o);
  EXPECT_EQ(ExitOf([] { EXPECT_EQ(ReadKey(), 'A'); }), -1);
  EXPECT_LT(NowMs(), 1000u);
  // The press and release were applied without any mouse read between them, so this first read
  // already finds the final position with the button up.
  const Mouse m = ReadMouse();
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(ReadKey(), 'B');
}

TEST(HeadlessTiming, IdleEndAfterASecondOfPollingOnly) {
  ScriptedRun r("key A\nwait 200\n");
  // Once the script is used up, a second of nothing but polling ends the program with code 0. Here
  // that is the 200 ms wait plus 1000 ms of idling, with a few milliseconds allowed for the first
  // polls.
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
  // With an empty script only the time bound can end this loop, because each Delay shows the
  // program is pacing itself and not idling. That end has code 3, where the idle end has 0.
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
  // A step costs 10 ms of delay and about 1 ms for its poll, so 5000 ms hold some 450 steps.
  EXPECT_GT(steps, 400);
  // The clock stops at the bound itself, even when the bound falls inside a delay.
  EXPECT_EQ(NowMs(), 5000u);
}

TEST(HeadlessTiming, CloseAsksTheProgramToQuit) {
  ScriptedRun r("wait 20\nclose\n");
  bool quit = false;
  try {
    // The close reaches the program as an exception thrown out of a poll. The request stays
    // pending after it is caught, yet a later Delay must not throw again, or the program's way out
    // would be broken off.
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
  // The four fields are packed into one number so that a single comparison checks them:
  // 23:59:59.95 becomes 23595995.
  EXPECT_EQ(h * 1000000 + m * 10000 + s * 100 + hs, 23595995);
  Delay(70);
  GetTime(h, m, s, hs);
  // 70 ms are 7 hundredths, and 95 + 7 carries through seconds, minutes and hours past midnight to
  // 00:00:00.02, packed as 2.
  EXPECT_EQ(h * 1000000 + m * 10000 + s * 100 + hs, 2);
}

TEST(HeadlessTiming, NoMouseDriver) {
  HeadlessOptions o;
  o.mouse = false;
  ScriptedRun r("click 10 10\n", o);
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  // An ax still 0 after call 0 is how the program learns that there is no mouse driver.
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
    // Set after the machine is installed and removed before the file is read back, so the trace
    // holds only what the program and script do between the two.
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
  // Each line starts with the machine's time in milliseconds. The mouse lines give buttons, x and
  // y. Key polls and mouse reads with ax = 3 leave no line of their own; they show only through
  // the events they let in and the time they take.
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
  // The process id keeps test runs at the same moment out of each other's folders, and the
  // remove_all below clears leftovers under the same name.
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
    // Makes row 360 of the surface the first visible one. The pixel set there must then appear in
    // row 0 of `snap` and in row 360 of `snapall`.
    v.origin = 360;
    Sound(1000);
    // The output commands are events too and happen during polls, so the program has to poll often
    // enough to reach all three.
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
  // A state written in mid-run is made with code -1, as there is no exit code yet. The one written
  // by Finish gets the real code.
  EXPECT_EQ(line, "{\"Exit\": -1}");
  std::ifstream fin(dir / "state.json");
  std::getline(fin, line);
  EXPECT_EQ(line, "{\"Exit\": 0}");
  // 44 bytes of header, then 100 ms at 48000 samples a second: 4800 samples of 2 bytes each.
  EXPECT_GT(fs::file_size(dir / "out.wav"), 44u + 2u * 4800u);
  fs::remove_all(dir);
}

TEST(HeadlessArgs, ParseAndReject) {
  std::vector<std::string> words = {"viva-headless", "--data", "d", "--script", "s.txt",
                                    "--clock", "08:30:15.42", "--no-mouse", "--max-ms",
                                    "9000", "--state", "st.json", "--", "7", "--x"};
  // The pointers lead into the strings of `words`, which must stay alive and unchanged until
  // parsing is done.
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
  // After "--" the words go to the game as they are, even one that looks like an option.
  EXPECT_EQ(cmd.gameArgs, (std::vector<std::string>{"7", "--x"}));
  EXPECT_EQ(HeadlessCommandLine{}.options.maxMs, kDefaultMaxMs) << "every run is bounded";

  // The bad values include an hour past 23, text, a negative number and two that are too large.
  // 1125899906842625 is 2^50 + 1 and fits in 64 bits, so it is refused by a limit; the row of
  // twenty nines does not fit at all. The last two cases are an option without its value and an
  // unknown one.
  for (std::vector<std::string> bad : {std::vector<std::string>{"v", "--clock", "25:00:00.00"},
                                       {"v", "--max-ms", "x"}, {"v", "--max-ms", "-5"},
                                       {"v", "--max-ms", "1125899906842625"},
                                       {"v", "--max-ms", "99999999999999999999"},
                                       {"v", "--frames"}, {"v", "--bogus"}}) {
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
  // The back end must be removed even when the program leaves by an exception.
  EXPECT_FALSE(HasBackend());
  // A program that waits for a key that never comes ends by itself.
  EXPECT_EQ(RunHeadless(cmd, [](const std::vector<std::string>&) { return ReadKey(); }, state), 0);
  cmd.scriptPath = "/nonexistent/script.txt";
  // The program would return 0, so the 2 comes from the script that could not be read.
  EXPECT_EQ(RunHeadless(cmd, [](const std::vector<std::string>&) { return 0; }, state), 2);
}

TEST(ScriptParser, BoundsOnTheScriptAndItsLines) {
  std::vector<ScriptEvent> ev;
  std::string error;
  // A line at the bound is read; one byte more is refused, quoting only its start.
  const std::string atBound = "type " + std::string(kMaxScriptLine - 5, 'a');
  EXPECT_TRUE(ParseScript(atBound + "\n", ev, error)) << error;
  EXPECT_EQ(ev.size(), kMaxScriptLine - 5);
  EXPECT_FALSE(ParseScript("key A\n" + atBound + "a\n", ev, error));
  EXPECT_NE(error.find("line 2: longer than 4096 bytes"), std::string::npos) << error;
  EXPECT_LT(error.size(), 150u);
  EXPECT_FALSE(ParseScript(std::string(kMaxScriptBytes + 1, '\n'), ev, error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
  // Within the size, a script of more events than the bound (each typed key is one) is
  // refused whole: parsed, it would take many times the memory of its text.
  std::string line = "byte";
  for (int i = 0; i < 64; ++i) line += " 1";
  line += "\n";
  std::string many;
  for (size_t n = 0; n <= kMaxScriptEvents; n += 64) many += line;
  ASSERT_LE(many.size(), kMaxScriptBytes);
  ev.clear();
  EXPECT_FALSE(ParseScript(many, ev, error));
  EXPECT_NE(error.find("more than 2097152 events"), std::string::npos) << error;
  EXPECT_TRUE(ev.empty());
  // Control bytes in a bad line are shown, not sent to the terminal.
  EXPECT_FALSE(ParseScript(std::string("key \x1b[2J\0\n", 10), ev, error));
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_EQ(error.find('\0'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1b[2J\\x00"), std::string::npos) << error;
}

TEST(ScriptFile, ReadsAFileAndRefusesWhatIsNone) {
  fs::path dir = fs::temp_directory_path() / ("viva_script_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the text is on disk before it
  // is read.
  std::ofstream(dir / "s.txt") << "key A\n";
  std::string text, error;
  EXPECT_TRUE(ReadScriptFile((dir / "s.txt").string(), text, error)) << error;
  EXPECT_EQ(text, "key A\n");
  const struct {
    std::string path, mention;
  } bad[] = {
      {dir.string(), "it is a folder"},
      {(dir / "none.txt").string(), "No such file"},
      {"/dev/zero", "longer than 16777216 bytes"},  // a device that never ends
  };
  for (const auto& b : bad) {
    // The device shows that the bound is applied while reading: it has no end to wait for.
    EXPECT_FALSE(ReadScriptFile(b.path, text, error)) << b.path;
    EXPECT_NE(error.find(b.mention), std::string::npos) << error;
    EXPECT_NE(error.find(b.path), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

TEST(HeadlessTiming, WithoutAMouseMouseEventsAreSkippedAndTraced) {
  // A program that only polls the keys (as the game does without a mouse) still gets the
  // key that follows the clicks.
  std::FILE* f = std::tmpfile();
  HeadlessOptions o;
  o.mouse = false;
  o.maxMs = 10000;
  {
    ScriptedRun r("click 10 10\nmove 3 4\nwait 5\nkey A\n", o);
    SetTraceSink(f);
    EXPECT_EQ(ExitOf([] {
                while (!KeyPressed()) {
                }
              }),
              -1);
    // Removed here so that the trace ends with the arrival of the key. The machine is still
    // installed for the read that follows.
    SetTraceSink(nullptr);
    EXPECT_EQ(ReadKey(), 'A');
    EXPECT_LE(NowMs(), 7u);
  }
  std::rewind(f);
  std::vector<std::string> lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string l(buf);
    // Drops the time before the first space and the newline at the end, so that only the events
    // and their order are compared. "1 Key 65\n" becomes "Key 65".
    lines.push_back(l.substr(l.find(' ') + 1, l.size() - l.find(' ') - 2));
  }
  std::fclose(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"MouseSkipped move 10 10", "MouseSkipped down 1",
                                             "MouseSkipped up 1", "MouseSkipped move 3 4",
                                             "Key 65"}));
}

TEST(HeadlessTiming, QuietPollingGoesStraightToTheNextEvent) {
  // Polls that draw nothing and sound nothing: a long wait takes no real time.
  HeadlessOptions o;
  // The first wait is 10^10 ms, about 116 days, so the bound is raised to its longest to let the
  // run get there.
  o.maxMs = kLongestMaxMs;
  {
    ScriptedRun r("wait 10000000000\nkey A\nwait 30000\nkey B\n", o);
    int polls = 0;
    while (!KeyPressed()) ++polls;
    EXPECT_EQ(NowMs(), 10000000000u) << "the key comes at its time";
    // Few polls for so long a wait show that the clock leaps when polls find nothing new and the
    // program neither draws nor sounds between them.
    EXPECT_LT(polls, 200);
    ReadKey();
    // A program that sounds at every poll sees every millisecond.
    polls = 0;
    // Sounding between polls rules out the leap, since each tone belongs to its own moment. The
    // 30000 ms therefore take about one poll each.
    for (; !KeyPressed(); ++polls) Sound(440);
    EXPECT_EQ(NowMs(), 10000030000u);
    EXPECT_GE(polls, 29999);
    ReadKey();
  }
  // So does one that draws at every poll.
  {
    ScriptedRun r("wait 500\nkey A\n", o);
    int polls = 0;
    while (!KeyPressed()) {
      // Stands for drawing: it marks the video memory as changed without altering a pixel here,
      // which is enough to keep the clock at single steps.
      Video().Touch();
      ++polls;
    }
    EXPECT_EQ(NowMs(), 500u);
    EXPECT_GE(polls, 499);
  }
  // The default bound ends a wait past it at once.
  {
    ScriptedRun r("wait 90000000\nkey A\n");
    EXPECT_EQ(ExitOf([] {
                for (;;) KeyPressed();
              }),
              3);
    // The leap stops at the bound and does not go on to the key's time of 90000000 ms.
    EXPECT_EQ(NowMs(), static_cast<uint64_t>(kDefaultMaxMs));
  }
}

TEST(HeadlessRun, AnOutputNotWrittenMakesTheExitCodeNonZero) {
  fs::path dir = fs::temp_directory_path() / ("viva_outputs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "snap.txt") << "snap one\n";
  auto state = [](int code) { return std::to_string(code); };
  // Draws, sounds and waits a little, then ends with the given code.
  auto program = [](int code) {
    return [code](const std::vector<std::string>&) {
      Sound(440);
      for (int i = 0; i < 5; ++i) KeyPressed();
      Delay(50);
      NoSound();
      return code;
    };
  };
  const struct {
    const char* what;
    std::function<void(HeadlessCommandLine&)> set;
    int code, want;
  } cases[] = {
      {"all written", [&](HeadlessCommandLine& c) { c.options.statePath = (dir / "s").string(); },
       0, 0},
      {"state, full disk", [](HeadlessCommandLine& c) { c.options.statePath = "/dev/full"; }, 0,
       kOutputFailedExit},
      {"state, no folder",
       [&](HeadlessCommandLine& c) { c.options.statePath = (dir / "no/s.json").string(); }, 0,
       kOutputFailedExit},
      // A trace that is not a plain file is refused before the run, as a bad option.
      {"trace, a device", [](HeadlessCommandLine& c) { c.tracePath = "/dev/full"; }, 0, 2},
      {"wav, full disk", [](HeadlessCommandLine& c) { c.options.wavPath = "/dev/full"; }, 0,
       kOutputFailedExit},
      {"frames, not a folder",
       [&](HeadlessCommandLine& c) {
         c.scriptPath = (dir / "snap.txt").string();
         c.options.framesDir = "/dev/full";
       },
       0, kOutputFailedExit},
      {"the game's own code stays",
       [](HeadlessCommandLine& c) { c.options.statePath = "/dev/full"; }, 101, 101},
  };
  for (const auto& c : cases) {
    HeadlessCommandLine cmd;
    c.set(cmd);
    EXPECT_EQ(RunHeadless(cmd, program(c.code), state), c.want) << c.what;
  }
  fs::remove_all(dir);
}

TEST(HeadlessOutput, AWavTooLongForItsHeaderIsRefused) {
  fs::path wav = fs::temp_directory_path() / ("viva_long_" + std::to_string(::getpid()) + ".wav");
  HeadlessOptions o;
  o.maxMs = kLongestMaxMs;
  o.wavPath = wav.string();
  ScriptedRun r("", o);
  // 45000 s at 48000 samples a second and 2 bytes each make 4.32e9 bytes, more than the 32-bit
  // size fields of a WAV header can hold (4294967295).
  Delay(45000000);  // 12.5 hours: 2.16e9 samples, more than 4 GB of 16-bit sound
  r.machine.Finish(0);
  EXPECT_TRUE(r.machine.OutputFailed());
  // The refusal must leave no partial file behind.
  EXPECT_FALSE(fs::exists(wav));
}
