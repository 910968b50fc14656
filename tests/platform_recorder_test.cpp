// SPDX-License-Identifier: GPL-3.0-or-later
// The recording of a window session as a viva-headless script, and its replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/shared/recorder.h"

using namespace viva::platform;
using Kind = ScriptEvent::Kind;

namespace {

// EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
// After a failure the events come back as they are, so a caller checks the size before it indexes.
std::vector<ScriptEvent> ParseOk(const std::string& text) {
  std::vector<ScriptEvent> ev;
  std::string error;
  EXPECT_TRUE(ParseScript(text, ev, error)) << error << "\n" << text;
  return ev;
}

// The sink captures this, so a Recording has to stay where it was built. The text is declared
// first, so it exists before the recorder and outlives it.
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
  // A key is one byte, or a 0 followed by a second byte for keys such as Up and Alt-S. What has no
  // name is written as decimal bytes: {0, 200} gives "byte 0 200".
  const std::vector<Case> cases = {
      {{13}, "key Enter"},        {{27}, "key Esc"},          {{8}, "key Backspace"},
      {{0, 72}, "key Up"},        {{0, 59}, "key F1"},        {{0, 31}, "key Alt-S"},
      {{0, 49}, "key Alt-N"},     {{18}, "key Ctrl-R"},       {{0, 15}, "key Shift-Tab"},
      {{'a'}, "key a"},           {{'Z'}, "key Z"},           {{'7'}, "key 7"},
      {{0x80}, "key А"},          {{0xE4}, "key ф"},          {{0xF1}, "key ё"},
      {{'#'}, "byte 35"},         {{' '}, "key Space"},         {{0, 200}, "byte 0 200"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptLineForKey(c.bytes), c.line);
}

// Bytes start at 1 because a leading 0 marks a two-byte key; that makes 255 keys of each kind.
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

// The calls take absolute milliseconds and the script holds the gaps: 800, 800, 900 becomes "wait
// 800", two keys, "wait 100". Events at the same time get no wait between them.
TEST(Recorder, WritesHeaderWaitsAndEvents) {
  Recording r;
  r.recorder.SetReplayHint("--no-mouse");
  r.recorder.Start(9, 5, 7, 3);
  r.recorder.Key(800, {'a'});
  r.recorder.Key(800, {0, 72});
  r.recorder.Move(900, 100, 50);
  r.recorder.Button(900, 1, true);
  r.recorder.Button(900, 1, false);
  r.recorder.Button(1000, 2, true);
  r.recorder.Button(1000, 4, true);
  r.recorder.Close(1500);
  r.recorder.Key(1600, {'b'});  // nothing after the end
  EXPECT_EQ(r.text,
            "# Input recorded by viva, started at 09:05:07.03.\n"
            "# Play it again in a copy of the data folder as it was at the start:\n"
            "#   viva-headless --clock 09:05:07.03 --script FILE --no-mouse\n"
            "# Waits count as viva-headless counts (a delay its length, a poll 1 ms), so an\n"
            "# idle minute may read as a few seconds.\n"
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
            "wait 500\n"
            "close\n");
  auto ev = ParseOk(r.text);
  // Waits count as events too: four of them and eight inputs, the close included.
  ASSERT_EQ(ev.size(), 12u);
  EXPECT_EQ(ev.back().kind, Kind::Close);
}

TEST(Recorder, EventsBeforeTheClockGetTheDefaultClock) {
  Recording r;
  r.recorder.Key(5, {13});
  r.recorder.Start(1, 2, 3, 4);  // too late: the header is out
  // Equal positions mean that the first --clock in the header is the one with the default time.
  EXPECT_EQ(r.text.find("--clock 12:00:00.00"), r.text.find("--clock"));
  EXPECT_EQ(r.text.find("01:02:03"), std::string::npos);
}

