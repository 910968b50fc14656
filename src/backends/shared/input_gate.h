// SPDX-License-Identifier: GPL-3.0-or-later
// Host input on its way to the program, let through in the order it came by the rule
// viva-headless plays a script by (PollRule), so that a recording of a window session
// plays back the same:
//   - one input takes effect at a time, the next once the program has polled since, and
//     a mouse input counts as seen only at a read of the mouse or a key read that waits;
//   - during a delay at most one input takes effect; the rest wait for the next poll;
//   - a replay clock counts as viva-headless counts: a delay its length, a poll that
//     lets nothing through 1 ms.
// Stamped on that clock, the inputs that take effect are due in the replay exactly at
// the poll where they took effect here; they are what the recorder writes.
// The window back end hands it the mouse through PolledMouse, which keeps back what the
// program was not reading the mouse for.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "machine/keys.h"
#include "machine/mouse.h"
#include "backends/shared/poll_rule.h"
#include "backends/shared/recorder.h"

namespace viva::platform {

class InputGate {
 public:
  explicit InputGate(bool mouse) : mouse_(mouse) {}

  KeyBuffer& Keys() { return keys_; }
  MouseDriver& Mouse() { return mouse_; }
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

  // Host side.
  void HostKey(const std::vector<uint8_t>& bytes);
  void HostMouse(int x, int y, uint16_t buttons);  // screen pixels, not yet clamped
  void HostClose();                                // the window closed; recorded
  // Presses and releases not let through yet are dropped (the program was not reading
  // the mouse); the next HostMouse queues the buttons that differ from the driver's.
  void DropMouse();
  bool Pending() const { return !pending_.empty(); }

  // Program side. Poll: one poll of the keyboard (mouseRead false) or a read of the
  // mouse; waiting: the poll of a key read that waits for a key. True when an input was
  // let through.
  bool Poll(bool mouseRead, bool waiting = false);
  // A key byte read: the program has seen its input.
  void Read() { rule_.KeyRead(); }
  // A delay of ms: Begin, then Step with the time elapsed in it as often as the host
  // may have sent something, then End.
  void BeginDelay(unsigned ms);
  bool Step(int64_t elapsedMs);
  void EndDelay();

  int64_t Clock() const { return clock_; }

 private:
  struct Input {
    enum class Kind { Key, Move, Down, Up } kind;
    std::vector<uint8_t> bytes;
    int x = 0, y = 0;
    uint16_t button = 0;
  };
  bool LetThrough(int64_t at);
  void Apply(const Input& in, int64_t at);

  KeyBuffer keys_;
  MouseDriver mouse_;
  InputRecorder* recorder_ = nullptr;
  std::deque<Input> pending_;
  int hostX_ = 320, hostY_ = 175;  // the host pointer as last queued
  uint16_t hostButtons_ = 0;
  PollRule rule_;
  int64_t clock_ = 0;
  int64_t delayStart_ = 0;
  unsigned delayMs_ = 0;
};

}  // namespace viva::platform
