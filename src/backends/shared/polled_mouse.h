// SPDX-License-Identifier: GPL-3.0-or-later
// The host's mouse as the game's mouse driver reports it: the state at the moment of a
// read. Host events wait here until the program reads the mouse; then
//   - a read in the same polling loop as the one before (close after it, no delay
//     between) misses nothing: every change since is handed to the gate, so a press and
//     a release that both came between two reads still count once;
//   - a read after the program was busy (a delay, or a long time without reading the
//     mouse) gets the state now: a click made meanwhile is gone, also from the gate's
//     queue, and a button still held reads as down.
// What the gate lets through is what the recorder writes, so a replay shows only clicks
// the program saw.
#pragma once
#include <cstdint>
#include <vector>

namespace viva::platform {

class InputGate;

class PolledMouse {
 public:
  // Reads further apart than this are not one polling loop (an idle poll of the window
  // back end sleeps 25 ms at most, and a pass of a wait polls twice).
  static constexpr int64_t kLoopGapMs = 250;

  // Every host event: the pointer in screen pixels and all its buttons.
  void Host(int x, int y, uint16_t buttons);
  // The program delays: it is not reading the mouse.
  void Delay() { busy_ = true; }
  // The program reads the mouse at nowMs: what it may see goes to the gate, before the
  // gate's poll of this read.
  void Read(int64_t nowMs, InputGate& gate);

 private:
  struct State {
    int x, y;
    uint16_t buttons;
  };
  std::vector<State> held_;  // host states since the last read, oldest first
  State now_{};              // the newest host state...
  bool haveHost_ = false;    // ...once the host has sent one
  bool busy_ = true;         // before the first read nothing was polled for
  int64_t lastRead_ = 0;
};

}  // namespace viva::platform
