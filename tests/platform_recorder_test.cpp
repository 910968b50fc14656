// The recording of a window session as a viva-headless script, and its replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/recorder.h"

using namespace viva::platform;
using Kind = ScriptEvent::Kind;

namespace {

std::vector<ScriptEvent> ParseOk(const std::string& text) {
  std::vector<ScriptEvent> ev;
  std::string error;
  EXPECT_TRUE(ParseScript(text, ev, error)) << error << "\n" << text;
  return ev;
}

struct Recording {
  std::string text;
  InputRecorder recorder{[this](const std::string& line) { text += line; }};
};

}  // namespace

TEST(RecorderKeys, NamesThatReadBack) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{13}, "key Enter"},        {{27}, "key Esc"},          {{8}, "key Backspace"},
      {{0, 72}, "key Up"},        {{0, 59}, "key F1"},        {{0, 31}, "key Alt-S"},
      {{0, 49}, "key Alt-N"},     {{18}, "key Ctrl-R"},       {{0, 15}, "key Shift-Tab"},
      {{'a'}, "key a"},           {{'Z'}, "key Z"},           {{'7'}, "key 7"},
      {{0x80}, "key А"},          {{0xE4}, "key ф"},          {{0xF1}, "key ё"},
      {{'#'}, "byte 35"},         {{' '}, "byte 32"},         {{0, 200}, "byte 0 200"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptLineForKey(c.bytes), c.line);
}

TEST(RecorderKeys, EveryKeyParsesBackToItsBytes) {
  std::vector<std::vector<uint8_t>> keys;
  for (int b = 1; b < 256; ++b) keys.push_back({static_cast<uint8_t>(b)});
  for (int s = 1; s < 256; ++s) keys.push_back({0, static_cast<uint8_t>(s)});
  for (const auto& k : keys) {
    auto ev = ParseOk(ScriptLineForKey(k) + "\n");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, Kind::Key);
    EXPECT_EQ(ev[0].bytes, k) << ScriptLineForKey(k);
  }
}

TEST(Recorder, WritesHeaderWaitsAndEvents) {
  Recording r;
  r.recorder.SetReplayHint("--no-mouse");
  r.recorder.Start(9, 5, 7, 3);
  r.recorder.Key(800, {'a'});
  r.recorder.Key(800, {0, 72});
  r.recorder.Mouse(900, 320, 175, 0);  // where the pointer starts: nothing to say
  r.recorder.Mouse(900, 100, 50, 1);
  r.recorder.Mouse(900, 100, 50, 0);
  r.recorder.Mouse(1000, 100, 50, 6);
  r.recorder.Mouse(1250, 101, 50, 2);
  r.recorder.Close(1500);
  r.recorder.Key(1600, {'b'});  // nothing after the end
  EXPECT_EQ(r.text,
            "# Input recorded by viva, started at 09:05:07.03.\n"
            "# Play it again in a copy of the data folder as it was at the start:\n"
            "#   viva-headless --clock 09:05:07.03 --script FILE --no-mouse\n"
            "wait 800\n"
            "key a\n"
            "key Up\n"
            "wait 100\n"
            "move 100 50\n"
            "down left\n"
            "up left\n"
            "wait 100\n"
            "down right\n"
            "down middle\n"
            "wait 250\n"
            "move 101 50\n"
            "up middle\n"
            "wait 250\n"
            "close\n");
  auto ev = ParseOk(r.text);
  ASSERT_EQ(ev.size(), 15u);
  EXPECT_EQ(ev.back().kind, Kind::Close);
}

TEST(Recorder, EventsBeforeTheClockGetTheDefaultClock) {
  Recording r;
  r.recorder.Key(5, {13});
  r.recorder.Start(1, 2, 3, 4);  // too late: the header is out
  EXPECT_EQ(r.text.find("--clock 12:00:00.00"), r.text.find("--clock"));
  EXPECT_EQ(r.text.find("01:02:03"), std::string::npos);
}

// The recorded session played on the virtual clock gives the program the same input:
// keys after their waits, each mouse state seen by a poll, then the close.
TEST(Recorder, ReplaysOnTheHeadlessMachine) {
  Recording r;
  r.recorder.Start(12, 0, 0, 0);
  r.recorder.Key(300, {0xE4});
  r.recorder.Mouse(500, 40, 60, 1);
  r.recorder.Mouse(500, 40, 60, 0);
  r.recorder.Close(900);

  HeadlessMachine machine({}, ParseOk(r.text));
  SetBackend(&machine);
  ClearQuit();
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  ASSERT_NE(ax, 0);
  std::vector<std::string> seen;
  uint16_t lastButtons = 0;
  bool quit = false;
  try {
    for (int i = 0; i < 100000; ++i) {
      if (KeyPressed()) seen.push_back("key " + std::to_string(ReadKey()) + " at " + std::to_string(NowMs()));
      ax = 3;
      MouseCall(ax, bx, cx, dx);
      if (bx != lastButtons) {
        seen.push_back("buttons " + std::to_string(bx) + " " + std::to_string(cx) + " " + std::to_string(dx));
        lastButtons = bx;
      }
    }
  } catch (const QuitRequested&) {
    quit = true;
  }
  SetBackend(nullptr);
  ClearQuit();
  EXPECT_TRUE(quit);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].rfind("key 228 at ", 0), 0u);
  EXPECT_GE(std::stoi(seen[0].substr(11)), 300);
  EXPECT_EQ(seen[1], "buttons 1 40 60");
  EXPECT_EQ(seen[2], "buttons 0 40 60");
}
