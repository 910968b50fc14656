// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/input_gate.h"

#include <algorithm>
#include <string>

#include "machine/platform.h"

namespace viva::platform {

// One press stays one queue entry however many bytes it makes, so they reach the key buffer in a
// single push.
void InputGate::HostKey(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  Input in{Input::Kind::Key, bytes, 0, 0, 0};
  pending_.push_back(std::move(in));
}

void InputGate::HostMouse(int x, int y, uint16_t buttons) {
  if (!mouse_.Installed()) return;
  // The place is queued ahead of the button changes, so a click lands where the pointer now is.
  // Only the last entry is overwritten: a move queued before a press keeps the place of that
  // press.
  if (x != hostX_ || y != hostY_) {
    // Moves not yet seen merge: only the newest place matters.
    if (!pending_.empty() && pending_.back().kind == Input::Kind::Move) {
      pending_.back().x = x;
      pending_.back().y = y;
    } else {
      pending_.push_back(Input{Input::Kind::Move, {}, x, y, 0});
    }
    hostX_ = x;
    hostY_ = y;
  }
  // One entry per changed bit: from 1 to 2 queues a release of 1, then a press of 2.
  for (uint16_t bit : {uint16_t{1}, uint16_t{2}, uint16_t{4}}) {
    if ((buttons & bit) == (hostButtons_ & bit)) continue;
    pending_.push_back(Input{(buttons & bit) ? Input::Kind::Down : Input::Kind::Up, {}, 0, 0, bit});
  }
  hostButtons_ = buttons;
}

void InputGate::DropMouse() {
  // Places stay: the newest is the host's, and the driver's may be clamped.
  std::erase_if(pending_, [](const Input& in) {
    return in.kind == Input::Kind::Down || in.kind == Input::Kind::Up;
  });
  // If a press of 1 took effect and its release was dropped here, this goes back to 1, so the next
  // host state of 0 queues the release again.
  hostButtons_ = mouse_.Buttons();
}

void InputGate::HostClose() {
  if (recorder_) recorder_->Close(static_cast<uint64_t>(clock_));
}

bool InputGate::LetThrough(int64_t at) {
  if (!rule_.MayPass() || pending_.empty()) return false;
  Input in = std::move(pending_.front());
  pending_.pop_front();
  // Closes the rule until the program polls, so repeated steps of one delay cannot let a second
  // input through.
  rule_.Passed(in.kind != Input::Kind::Key);
  Apply(in, at);
  return true;
}

void InputGate::Apply(const Input& in, int64_t at) {
  auto ms = static_cast<uint64_t>(at);
  if (in.kind == Input::Kind::Key) {
    if (keys_.Push(in.bytes)) {
      if (Tracing()) {
        std::string line = "Key";
        for (uint8_t b : in.bytes) line += " " + std::to_string(b);
        TraceLine(line);
      }
    } else if (Tracing()) {
      TraceLine("KeyDropped");
    }
    // Recorded even when the buffer was full: the replay drops it the same way.
    if (recorder_) recorder_->Key(ms, in.bytes);
    return;
  }
  int ox = mouse_.X(), oy = mouse_.Y();
  uint16_t ob = mouse_.Buttons();
  switch (in.kind) {
    case Input::Kind::Move:
      mouse_.SetPosition(in.x, in.y);
      if (recorder_) recorder_->Move(ms, in.x, in.y);
      break;
    case Input::Kind::Down:
      mouse_.SetButtons(mouse_.Buttons() | in.button);
      if (recorder_) recorder_->Button(ms, in.button, true);
      break;
    default:
      mouse_.SetButtons(mouse_.Buttons() & ~in.button);
      if (recorder_) recorder_->Button(ms, in.button, false);
      break;
  }
  // Compared after the driver has taken the input: a move clamped back to the old place leaves no
  // trace line, though it was recorded.
  if (Tracing() && (mouse_.X() != ox || mouse_.Y() != oy || mouse_.Buttons() != ob)) {
    TraceLine("Mouse " + std::to_string(mouse_.Buttons()) + " " + std::to_string(mouse_.X()) +
              " " + std::to_string(mouse_.Y()));
  }
}

bool InputGate::Poll(bool mouseRead, bool waiting) {
  // The input goes in before the poll is noted, so this same poll can count as having seen it.
  bool let = LetThrough(clock_);
  rule_.Polled(waiting     ? PollRule::Poll::KeyWait
               : mouseRead ? PollRule::Poll::Mouse
                           : PollRule::Poll::Keys);
  // From clock 40, three empty polls give 43; an input let through next is stamped 43 and the
  // clock stays there.
  if (!let) ++clock_;
  return let;
}

void InputGate::BeginDelay(unsigned ms) {
  delayStart_ = clock_;
  delayMs_ = ms;
}

bool InputGate::Step(int64_t elapsedMs) {
  // A delay of 100 begun at 500 stamps an input at 600 at the latest, even when 130 ms have really
  // passed.
  return LetThrough(delayStart_ + std::clamp<int64_t>(elapsedMs, 0, delayMs_));
}

// Moves on by the length asked for, not the time measured.
void InputGate::EndDelay() { clock_ = delayStart_ + delayMs_; }

}  // namespace viva::platform
