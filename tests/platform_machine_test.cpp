// SPDX-License-Identifier: GPL-3.0-or-later
// The free functions over a back end: the 18 Hz rule, the trace, the quit flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/platform.h"
#include "machine/random.h"

using namespace viva::platform;

namespace {
// Runs the platform's free functions against a back end that records tones and keeps its own
// clock. Installed puts it in place for one test, and since only Delay moves that clock, trace
// times are exact. The back end, quit flag and trace sink are shared by the whole process, so each
// test has to put back what it set.
class RecordingBackend : public Backend {
 public:
  bool KeyWaiting() override { return false; }
  uint8_t ReadKeyByte() override { return 'k'; }
  void MouseInterrupt(uint16_t& ax, uint16_t&, uint16_t&, uint16_t&) override { ax = 0xFFFF; }
  void ToneOn(unsigned hz) override { calls.push_back("on " + std::to_string(hz)); }
  void ToneOff() override { calls.push_back("off"); }
  void Delay(unsigned ms) override { now += ms; }
  uint64_t NowMs() override { return now; }
  void GetTime(uint8_t& h, uint8_t& m, uint8_t& s, uint8_t& hs) override {
    h = 12; m = 34; s = 56; hs = 78;
  }
  void TextMode() override {}
  std::vector<std::string> calls;
  uint64_t now = 0;
};

struct Installed {
  RecordingBackend machine;
  Installed() { SetBackend(&machine); }
  ~Installed() {
    // The destructor body runs before the members are destroyed, so the back end is detached while
    // machine still exists.
    SetBackend(nullptr);
    ClearQuit();
  }
};

std::string ReadAll(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  // An int keeps EOF distinct from a byte of 0xFF.
  int c;
  while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
  return s;
}
}  // namespace

TEST(MachineTest, ToneRequestsOf18HzOrLessLeaveTheSpeaker) {
  Installed i;
  Sound(523);
  Sound(18);
  Sound(0);
  Sound(19);
  NoSound();
  // The requests for 18 and 0 record nothing, not even "off": 523 sounds on until 19 replaces it.
  EXPECT_EQ(i.machine.calls, (std::vector<std::string>{"on 523", "on 19", "off"}));
}

TEST(MachineTest, TraceLinesCarryTheClock) {
  Installed i;
  std::FILE* f = std::tmpfile();
  SetTraceSink(f);
  Sound(523);
  Delay(100);
  Sound(10);
  NoSound();
  uint16_t ax = 7, bx = 0, cx = 10, dx = 630;
  MouseCall(ax, bx, cx, dx);
  // The back end has overwritten ax with 0xFFFF, so the function number must be set again.
  ax = 3;
  MouseCall(ax, bx, cx, dx);  // polled all the time: not traced
  TraceLine("DrvBar 1 2 3 4");
  SetTraceSink(nullptr);
  // The mouse line shows ax as 7, its value on entry, and the ignored Sound(10) leaves no line.
  EXPECT_EQ(ReadAll(f), "0 ToneOn 523\n100 ToneOff\n100 Int33 7 0 10 630\n100 DrvBar 1 2 3 4\n");
  std::fclose(f);
}

TEST(MachineTest, QuitIsThrownOnceFromInputAndDelay) {
  Installed i;
  EXPECT_FALSE(QuitPending());
  EXPECT_FALSE(KeyPressed());
  RequestQuit();
  EXPECT_TRUE(QuitPending());
  EXPECT_THROW(KeyPressed(), QuitRequested);
  // The Exit path that follows may still wait and read.
  EXPECT_NO_THROW(Delay(10));
  EXPECT_EQ(ReadKey(), 'k');
  // The single throw is spent, so the next call needs a fresh request to throw.
  ClearQuit();
  RequestQuit();
  EXPECT_THROW(Delay(10), QuitRequested);
  ClearQuit();
  RequestQuit();
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  EXPECT_THROW(MouseCall(ax, bx, cx, dx), QuitRequested);
  ClearQuit();
  RequestQuit();
  EXPECT_THROW(ReadKey(), QuitRequested);
}

TEST(RandomTest, SeededFromClockAndBounded) {
  Installed i;
  Randomize();
  uint32_t seed = RandSeed();
  std::vector<int32_t> first;
  for (int k = 0; k < 50; ++k) first.push_back(Random(10));
  Randomize();
  // GetTime is fixed at 12:34:56.78, so seeding again restarts the same sequence.
  EXPECT_EQ(RandSeed(), seed);
  std::vector<int> seen(10, 0);
  for (int k = 0; k < 50; ++k) {
    int32_t r = Random(10);
    EXPECT_EQ(r, first[k]);
    ++seen[r];
  }
  for (int k = 0; k < 10000; ++k) {
    int32_t r = Random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    ++seen[r];
  }
  // 10050 draws over ten values average 1005 each.
  for (int n : seen) EXPECT_GT(n, 800);  // every value comes up about as often
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
}
