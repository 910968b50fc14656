// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/recorder.h"

#include <cstdio>
#include <map>

#include "base/cp866.h"
#include "machine/keys.h"

namespace viva::platform {

namespace {

// Names tried for the reverse lookup, in order of preference, by their key bytes held in
// a string: GCC 12 warns falsely (-Wstringop-overread) on comparing vectors of bytes.
const std::map<std::string, std::string>& NamedKeys() {
  // Built on the first call and never deleted, so the returned reference stays valid until the
  // process ends.
  static const auto* table = [] {
    auto* t = new std::map<std::string, std::string>;
    std::vector<std::string> names = {"Enter", "Esc", "Backspace", "Tab", "Up", "Down",
                                      "Left", "Right", "Home", "End", "PageUp", "PageDown",
                                      "Insert", "Delete"};
    for (int i = 1; i <= 12; ++i) names.push_back("F" + std::to_string(i));
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Alt-") + c);
    for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("Alt-") + c);
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Ctrl-") + c);
    names.push_back("Shift-Tab");
    names.push_back("Space");
    for (const auto& n : names) {
      // Names that KeyBytesByName does not know are skipped. emplace never overwrites, so when two
      // names give the same bytes, the earlier one in the list wins.
      if (auto bytes = KeyBytesByName(n)) t->emplace(std::string(bytes->begin(), bytes->end()), n);
    }
    return t;
  }();
  return *table;
}

// Letters and digits are safe as single-character names; punctuation such as '#'
// could read as something else, so it goes as a byte.
bool PlainCharacter(uint8_t b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  // The gap from 0xB0 to 0xDF holds box-drawing characters, which go out as bytes.
  return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1);  // Cyrillic in CP866
}

const char* ButtonName(uint16_t bit) {
  switch (bit) {
    case 1: return "left";
    case 2: return "right";
    default: return "middle";
  }
}

}  // namespace

// Tries a named key first, then a single plain character, then falls back to raw numbers. A lone
// '#' is neither named nor plain, so it becomes "byte 35".
std::string ScriptLineForKey(const std::vector<uint8_t>& bytes) {
  const auto& named = NamedKeys();
  if (auto it = named.find(std::string(bytes.begin(), bytes.end())); it != named.end())
    return "key " + it->second;
  if (bytes.size() == 1 && PlainCharacter(bytes[0])) {
    std::string utf8 = Utf8FromCp866(std::string(1, static_cast<char>(bytes[0])));
    // The character is used only if its name reads back to the very same byte; otherwise replay
    // would send a different key.
    auto back = KeyBytesByName(utf8);
    if (back && *back == bytes) return "key " + utf8;
  }
  std::string line = "byte";
  for (uint8_t b : bytes) line += " " + std::to_string(b);
  return line;
}

InputRecorder::InputRecorder(std::function<void(const std::string&)> sink)
    : sink_(std::move(sink)) {}

void InputRecorder::Line(const std::string& text) { sink_(text + "\n"); }

void InputRecorder::Start(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths) {
  // Only the first call writes a header, so a Start that follows an early event changes nothing.
  if (started_) return;
  started_ = true;
  char clock[32];
  std::snprintf(clock, sizeof clock, "%02u:%02u:%02u.%02u", hour, minute, second, hundredths);
  Line("# Input recorded by viva, started at " + std::string(clock) + ".");
  Line("# Play it again in a copy of the data folder as it was at the start:");
  // The hint is read here once; setting it after the header is written has no effect.
  Line("#   viva-headless --clock " + std::string(clock) + " --script FILE" +
       (hint_.empty() ? "" : " " + hint_));
  Line("# Waits count as viva-headless counts (a delay its length, a poll 1 ms), so an");
  Line("# idle minute may read as a few seconds.");
}

void InputRecorder::At(uint64_t ms) {
  if (!started_) Start(12, 0, 0, 0);
  // Waits are the gaps between events: times 100, 100 and 250 give "wait 100", no wait, then "wait
  // 150". An earlier time adds no wait and leaves lastMs_ alone, so script time never runs
  // backwards.
  if (ms > lastMs_) {
    Line("wait " + std::to_string(ms - lastMs_));
    lastMs_ = ms;
  }
}

void InputRecorder::Key(uint64_t ms, const std::vector<uint8_t>& bytes) {
  // Checked before At, so a dropped key leaves neither a header nor a wait behind.
  if (closed_ || bytes.empty()) return;
  At(ms);
  Line(ScriptLineForKey(bytes));
}

void InputRecorder::Move(uint64_t ms, int x, int y) {
  if (closed_) return;
  At(ms);
  Line("move " + std::to_string(x) + " " + std::to_string(y));
}

void InputRecorder::Button(uint64_t ms, uint16_t bit, bool down) {
  if (closed_) return;
  At(ms);
  Line(std::string(down ? "down " : "up ") + ButtonName(bit));
}

void InputRecorder::Close(uint64_t ms) {
  if (closed_) return;
  // Keeps the pause before the end in the script, and writes the header even if no other event
  // came.
  At(ms);
  Line("close");
  // From here on, every later event is dropped, so "close" stays the last line.
  closed_ = true;
}

}  // namespace viva::platform
