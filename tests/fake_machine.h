// SPDX-License-Identifier: GPL-3.0-or-later
// A small machine for the screen and records tests: keys and mouse states given by the
// test, a virtual clock, the speaker's tones written down. A wait that would never end
// throws instead of hanging the test.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <ostream>
#include <string>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "machine/platform.h"
#include "screen/driver_interface.h"

namespace viva::testing {

struct Stuck : std::runtime_error {
  Stuck() : std::runtime_error("the program waits for input the test never gives") {}
};

class FakeMachine : public platform::Backend {
 public:
  struct MouseState {
    uint16_t buttons = 0;
    int16_t x = 320, y = 175;
  };
  struct Tone {
    uint64_t ms;
    unsigned hz;  // 0: off
  };

  bool mouseInstalled = true;
  std::deque<uint8_t> keys;
  // Each function-3 read takes the next state; the last one then stays.
  std::deque<MouseState> mouseScript;
  MouseState mouse;
  int mouseReads = 0;
  int keyPolls = 0;
  // Called at every key poll with the poll's number (from 1): lets a test type a key
  // or move the mouse partway through a wait.
  std::function<void(int)> onKeyPoll;
  int pollLimit = 200000;
  std::vector<Tone> tones;
  uint64_t now = 0;
  std::vector<std::pair<int16_t, int16_t>> rangesX, rangesY;

  void Type(std::initializer_list<uint8_t> bytes) { keys.insert(keys.end(), bytes); }

  bool KeyWaiting() override {
    ++keyPolls;
    if (keyPolls > pollLimit) throw Stuck();
    if (onKeyPoll) onKeyPoll(keyPolls);
    return !keys.empty();
  }
  uint8_t ReadKeyByte() override {
    if (keys.empty()) throw Stuck();
    const uint8_t b = keys.front();
    keys.pop_front();
    return b;
  }
  void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) override {
    if (!mouseInstalled) {
      if (ax == 0) ax = 0;
      return;
    }
    switch (ax) {
      case 0:
        ax = 0xFFFF;
        bx = 2;
        break;
      case 3:
        if (++mouseReads > pollLimit) throw Stuck();
        if (!mouseScript.empty()) {
          mouse = mouseScript.front();
          mouseScript.pop_front();
        }
        bx = mouse.buttons;
        cx = static_cast<uint16_t>(mouse.x);
        dx = static_cast<uint16_t>(mouse.y);
        break;
      case 7:
        rangesX.emplace_back(static_cast<int16_t>(cx), static_cast<int16_t>(dx));
        break;
      case 8:
        rangesY.emplace_back(static_cast<int16_t>(cx), static_cast<int16_t>(dx));
        break;
      default:
        break;
    }
  }
  void ToneOn(unsigned hz) override { tones.push_back({now, hz}); }
  void ToneOff() override { tones.push_back({now, 0}); }
  std::function<void()> onDelay;
  void Delay(unsigned ms) override {
    if (onDelay) onDelay();
    now += ms;
  }
  uint64_t NowMs() override { return now; }
  void GetTime(uint8_t& h, uint8_t& m, uint8_t& s, uint8_t& hs) override {
    h = 12;
    m = s = hs = 0;
  }
  void TextMode() override {}
};

// The recorder's sink, whatever container the driver interface uses for it.
template <class T> struct SinkOf;
template <class T> struct SinkOf<void (*)(T*)> { using type = T; };
using CallLog = SinkOf<decltype(&SetDriverRecorder)>::type;

// Installs a fake machine and a recorder of driver commands for one test.
struct Bench {
  FakeMachine machine;
  CallLog calls;
  Bench() {
    platform::SetBackend(&machine);
    SetDriverRecorder(&calls);
  }
  ~Bench() {
    SetDriverRecorder(nullptr);
    platform::SetBackend(nullptr);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;
};

// A driver command as the tests write it: the number and its words.
inline DriverRecord Cmd(uint16_t command, std::initializer_list<int> words) {
  DriverRecord r{command, {}};
  for (int w : words) r.words.push_back(static_cast<uint16_t>(w));
  return r;
}

}  // namespace viva::testing

namespace viva {
inline bool operator==(const DriverRecord& a, const DriverRecord& b) {
  return a.command == b.command && a.words == b.words;
}
}  // namespace viva

namespace viva::testing {
std::string Show(const DriverRecord& r);
}  // namespace viva::testing

namespace viva {
inline void PrintTo(const DriverRecord& r, std::ostream* os) { *os << testing::Show(r); }
}  // namespace viva

namespace viva::testing {

inline std::string Show(const DriverRecord& r) {
  std::string s = std::to_string(r.command) + ":";
  for (auto w : r.words) s += " " + std::to_string(static_cast<int16_t>(w));
  return s;
}

template <class Log>
std::string ShowLog(const Log& log) {
  std::string s;
  for (const auto& r : log) s += Show(r) + "\n";
  return s;
}

template <class Log>
std::vector<DriverRecord> Calls(const Log& log) {
  return std::vector<DriverRecord>(log.begin(), log.end());
}

// The commands of one kind, in order.
template <class Log>
std::vector<DriverRecord> Only(const Log& log, uint16_t command) {
  std::vector<DriverRecord> out;
  for (const auto& r : log)
    if (r.command == command) out.push_back(r);
  return out;
}

constexpr uint16_t kSetColor = 5, kMoveTo = 6, kLineTo = 7, kPolygon = 9, kFrame = 10,
                   kBar = 11, kTextBg = 16, kText = 17, kPutImage = 22, kCopyRect = 23,
                   kSetOrigin = 28, kPointer = 36;

inline DriverRecord PointerHideCmd() { return Cmd(kPointer, {1}); }
inline DriverRecord PointerShowCmd(int x, int y) { return Cmd(kPointer, {0, x, y}); }

}  // namespace viva::testing

namespace viva::testing {

// The stroked-text calls of a stretch of code, from the trace, without their times:
// "SetColor 4", "MoveTo 35 286", "OutText \"S\"".
class TextTrace {
 public:
  TextTrace() : f_(std::tmpfile()) { platform::SetTraceSink(f_); }
  ~TextTrace() {
    platform::SetTraceSink(nullptr);
    std::fclose(f_);
  }
  TextTrace(const TextTrace&) = delete;
  TextTrace& operator=(const TextTrace&) = delete;

  std::vector<std::string> Lines() {
    std::fflush(f_);
    std::rewind(f_);
    std::vector<std::string> out;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, f_)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      const size_t sp = line.find(' ');
      line = sp == std::string::npos ? line : line.substr(sp + 1);
      for (const char* kind : {"SetColor ", "MoveTo ", "OutText "}) {
        if (line.rfind(kind, 0) == 0) out.push_back(line);
      }
    }
    std::fseek(f_, 0, SEEK_END);
    return out;
  }

 private:
  std::FILE* f_;
};

}  // namespace viva::testing
