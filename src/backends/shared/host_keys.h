// SPDX-License-Identifier: GPL-3.0-or-later
// The host key rule: a key press on a present-day keyboard as the keyboard BIOS would
// give it, the same for the window and the page. The key is named by its place as the
// browser names it (KeyboardEvent.code: "KeyS", "Numpad8", "Enter") and by what it means
// now (KeyboardEvent.key: "ы", "ArrowUp"; the window gives the keypad's meaning without
// Num Lock and leaves the rest empty, as its characters come as typed text):
//   - AltGr (Ctrl and Alt together) types a character; Alt+Enter is full screen;
//   - the keypad's keys are extended keys while Num Lock is off, digits while it is on;
//   - Alt and Ctrl with a letter or digit go by the key's place on a US keyboard, so
//     Alt-S is the same key whatever layout is active;
//   - any other key types what the active layout puts on it (TextKeyBytes).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace viva::platform {

struct HostKey {
  std::string_view code;  // the key's place, e.g. "KeyS", "Numpad8"
  std::string_view key;   // what it means now, e.g. "ы", "ArrowUp"; may be empty
  bool shift = false, ctrl = false, alt = false, meta = false;
  bool screenshots = false;  // PrintScreen and Ctrl+F5 save the screen (the window)
};

struct HostKeyAction {
  std::vector<uint8_t> bytes;    // for the game; empty: not a key of the game
  bool keepFromBrowser = false;  // the page keeps the browser from acting on it
  bool fullscreen = false;       // Alt+Enter
  bool screenshot = false;
  bool text = false;  // its character, if the host types one, is the game's
};

HostKeyAction MapHostKey(const HostKey& k);

}  // namespace viva::platform
