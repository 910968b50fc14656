// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the keyboard BIOS gives them: a character is its CP866 byte; an extended key
// is 0 followed by its scan code. The back ends and the script language use this table.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viva::platform {

// A key byte buffer as the BIOS keeps it (a key of two bytes takes one slot).
class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 32;  // keys, not bytes
  // Adds one key (1 or 2 bytes); a full buffer drops the key, as the BIOS does.
  bool Push(const std::vector<uint8_t>& bytes);
  bool Empty() const { return bytes_.empty(); }
  uint8_t Pop();
  void Clear() { bytes_.clear(); keys_ = 0; }
  size_t Bytes() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  size_t keys_ = 0;
  std::vector<size_t> keyLengths_;
};

enum class KeyName {
  Enter, Esc, Backspace, Tab, Up, Down, Left, Right, Home, End, PageUp, PageDown,
  Insert, Delete, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// Bytes of a named key (with Alt/Ctrl/Shift held), e.g. Up -> {0, 72}, Enter -> {13}.
std::vector<uint8_t> NamedKeyBytes(KeyName key, bool shift = false, bool ctrl = false,
                                   bool alt = false);
// Bytes of Alt with a Latin letter or digit: {0, scan code}, e.g. 'S' -> {0, 31}.
std::optional<std::vector<uint8_t>> AltKeyBytes(char letterOrDigit);
// Bytes of Ctrl with a Latin letter: the control character, e.g. 'R' -> {18}.
std::optional<std::vector<uint8_t>> CtrlKeyBytes(char letter);
// Bytes of a typed character (a code point from text input): its CP866 byte, if any.
std::optional<std::vector<uint8_t>> TextKeyBytes(char32_t codePoint);

// The script language's key names: "Enter", "Esc", "F1", "Alt-S", "Up", or a single
// UTF-8 character. nullopt for an unknown name.
std::optional<std::vector<uint8_t>> KeyBytesByName(std::string_view name);

}  // namespace viva::platform
