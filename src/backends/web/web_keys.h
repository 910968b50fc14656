// SPDX-License-Identifier: GPL-3.0-or-later
// A browser key press as the keyboard BIOS would give it: the same bytes as the window
// build, and whether the page must keep the browser from acting on the key.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace viva::platform {

struct DomKey {
  std::string_view code;  // the key's place (KeyboardEvent.code), e.g. "KeyS", "Numpad8"
  std::string_view key;   // what it means now (KeyboardEvent.key), e.g. "ы", "ArrowUp"
  bool shift = false, ctrl = false, alt = false, meta = false;
};

struct DomKeyAction {
  std::vector<uint8_t> bytes;  // for the game; empty: not a key of the game
  bool keepFromBrowser = false;
  bool fullscreen = false;     // Alt+Enter
};

DomKeyAction MapDomKey(const DomKey& k);

}  // namespace viva::platform
