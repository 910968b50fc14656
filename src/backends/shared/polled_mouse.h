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
class MouseDriver;
class PolledMouse;

// Where the host's pointer is on the game's screen. A new size of the window, or full
// screen, puts a pointer that did not move over another point of the screen, and the
// host then reports it again (at places that are not always where it rests); that is no
// input. So a mouse event after the picture's box on the host changed only notes where
// the host has the pointer, and the place on the screen changes at the next event that
// moves it in the host's coordinates.
class HostPointer {
 public:
  // The picture's box in the host's coordinates (the window's size, or the canvas's
  // place and size on the page).
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
  };
  // A mouse event: the pointer at (hostX, hostY) in the box's coordinates, over the
  // screen's pixel (x, y).
  void At(Box box, int hostX, int hostY, int x, int y) {
    const bool moved = hostX != hostX_ || hostY != hostY_;
    if (!known_ || (box == box_ && moved)) {
      x_ = x;
      y_ = y;
    }
    known_ = true;
    box_ = box;
    hostX_ = hostX;
    hostY_ = hostY;
  }
  int X() const { return x_; }
  int Y() const { return y_; }

 private:
  bool known_ = false;
  Box box_;
  int hostX_ = 0, hostY_ = 0;
  int x_ = 0, y_ = 0;
};

// The pointer on view follows the host's mouse where time passes: it is moved
// (platform::MovePointer) to the host's newest place, held to the ranges the program set,
// as a mouse driver keeps its pointer where the mouse is.
void FollowHostPointer(const PolledMouse& host, const MouseDriver& driver);

class PolledMouse {
 public:
  // Reads further apart than this are not one polling loop (an idle poll of the window
  // back end sleeps 100 ms at most, and a pass of a wait polls twice).
  static constexpr int64_t kLoopGapMs = 250;

  // Every host event: the pointer in screen pixels and all its buttons.
  void Host(int x, int y, uint16_t buttons);
  // The program delays: it is not reading the mouse.
  void Delay() { busy_ = true; }
  // The program reads the mouse at nowMs: what it may see goes to the gate, before the
  // gate's poll of this read.
  void Read(int64_t nowMs, InputGate& gate);
  // The newest host state's place, read or not; false before the host sent any.
  bool Newest(int& x, int& y) const {
    x = now_.x;
    y = now_.y;
    return haveHost_;
  }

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
