// SPDX-License-Identifier: GPL-3.0-or-later
// The player's input written down as a script for viva-headless, so that a session in
// the window can be played again on the virtual clock:
//   viva-headless --clock HH:MM:SS.hh --script FILE
// Times are the program's clock (ms since start); the clock in the header is the time
// of day the program read at start, which seeds its random generator.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace viva::platform {

class InputRecorder {
 public:
  // Each finished line (with its '\n') goes to sink.
  explicit InputRecorder(std::function<void(const std::string&)> sink);

  // Extra words for the replay hint in the header ("--no-mouse", "-- 5").
  void SetReplayHint(std::string hint) { hint_ = std::move(hint); }

  // The time of day the program started from; writes the header (once). Events before
  // it write a header with 12:00:00.00.
  void Start(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths);
  bool Started() const { return started_; }

  void Key(uint64_t ms, const std::vector<uint8_t>& bytes);
  void Move(uint64_t ms, int x, int y);
  void Button(uint64_t ms, uint16_t bit, bool down);  // bit: 1 left, 2 right, 4 middle
  // The window was closed (or the program was told to end).
  void Close(uint64_t ms);

 private:
  void At(uint64_t ms);
  void Line(const std::string& text);

  std::function<void(const std::string&)> sink_;
  std::string hint_;
  bool started_ = false, closed_ = false;
  uint64_t lastMs_ = 0;
};

// A script line for one key: "key NAME" when the key has a name the script language
// reads back to the same bytes, else "byte N...".
std::string ScriptLineForKey(const std::vector<uint8_t>& bytes);

}  // namespace viva::platform
