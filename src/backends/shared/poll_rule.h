// SPDX-License-Identifier: GPL-3.0-or-later
// The rule by which input reaches the program, one piece for the window and the
// virtual clock alike, so that a session recorded in the window plays back the same:
//   - one input (a key, a move, a press or a release) takes effect at a time, and the
//     next only once the program has polled since, so each is seen by a poll;
//   - a mouse input counts as seen only at a read of the mouse, so every state of the
//     mouse is seen by a read however quick the click; a key read that waits counts
//     too, for the program does not read the mouse until a key comes;
//   - during a delay an input takes effect at its time; the program sees it after.
#pragma once

namespace viva::platform {

class PollRule {
 public:
  enum class Poll { Keys, Mouse, KeyWait };

  // The next input may take effect now.
  bool MayPass() const { return seen_; }
  // An input took effect.
  void Passed(bool mouseInput) {
    seen_ = false;
    lastMouse_ = mouseInput;
  }
  // The program polled (after whatever took effect at this poll).
  void Polled(Poll poll) {
    if (poll != Poll::Keys || !lastMouse_) seen_ = true;
  }
  // The program read a key byte.
  void KeyRead() { seen_ = true; }

 private:
  bool seen_ = false;       // the program has polled since the last input
  bool lastMouse_ = false;  // the last input was the mouse's
};

}  // namespace viva::platform
