// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/host_keys.h"

#include <optional>
#include <string>

#include "base/cp866.h"
#include "machine/keys.h"

namespace viva::platform {

namespace {

struct Named {
  std::string_view name;
  KeyName key;
};

// KeyboardEvent.code and .key share these names for the extended keys.
constexpr Named kNamed[] = {
    {"Enter", KeyName::Enter},       {"NumpadEnter", KeyName::Enter},
    {"Escape", KeyName::Esc},        {"Backspace", KeyName::Backspace},
    {"Tab", KeyName::Tab},           {"ArrowUp", KeyName::Up},
    {"ArrowDown", KeyName::Down},    {"ArrowLeft", KeyName::Left},
    {"ArrowRight", KeyName::Right},  {"Home", KeyName::Home},
    {"End", KeyName::End},           {"PageUp", KeyName::PageUp},
    {"PageDown", KeyName::PageDown}, {"Insert", KeyName::Insert},
    {"Delete", KeyName::Delete},
};

std::optional<KeyName> NamedKey(std::string_view name) {
  for (const Named& n : kNamed) {
    if (n.name == name) return n.key;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyName>(static_cast<int>(KeyName::F1) + n - 1);
  }
  return std::nullopt;
}

// The Latin letter or digit on the key at this place of a US keyboard, so that Alt-S is
// the same key whatever layout is active.
char LatinAt(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3];
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  return 0;
}

// Keys whose browser meaning the player keeps: reload, full screen, developer tools.
bool BrowserKey(KeyName k) { return k == KeyName::F5 || k == KeyName::F11 || k == KeyName::F12; }

}  // namespace

HostKeyAction MapHostKey(const HostKey& in) {
  HostKeyAction out;
  bool ctrl = in.ctrl, alt = in.alt;
  if (ctrl && alt) ctrl = alt = false;  // AltGr: a typed character
  if (in.meta) return out;
  if (alt && (in.code == "Enter" || in.code == "NumpadEnter")) {
    out.fullscreen = true;
    out.keepFromBrowser = true;
    return out;
  }
  // Desktops often take PrintScreen for themselves: Ctrl+F5 does the same.
  if (in.screenshots && (in.code == "PrintScreen" || (ctrl && !in.shift && in.code == "F5"))) {
    out.screenshot = true;
    return out;
  }
  // The keypad's keys are extended keys while Num Lock is off: .key then names them.
  const bool keypad = in.code.substr(0, 6) == "Numpad" && in.code != "NumpadEnter";
  std::optional<KeyName> named = keypad ? NamedKey(in.key) : NamedKey(in.code);
  if (named) {
    out.bytes = NamedKeyBytes(*named, in.shift, ctrl, alt);
    out.keepFromBrowser = !BrowserKey(*named) && !ctrl;
    return out;
  }
  if (keypad && in.key == "Clear") {  // keypad 5 without Num Lock: nothing
    out.keepFromBrowser = true;
    return out;
  }
  if (alt || ctrl) {
    if (char c = LatinAt(in.code)) {
      auto bytes = alt ? AltKeyBytes(c) : CtrlKeyBytes(c);
      if (bytes) out.bytes = *bytes;
      // Ctrl keys stay the browser's too (Ctrl+R, Ctrl+W).
      out.keepFromBrowser = alt;
    } else {
      out.text = true;
    }
    return out;
  }
  // A character key: it types what the active layout puts on it.
  out.text = true;
  if (in.key.empty()) return out;  // the window: its text comes apart
  size_t i = 0;
  const char32_t c = NextCodePoint(in.key, i);
  if (i != in.key.size()) return out;  // "Shift", "Dead", ...
  if (auto bytes = TextKeyBytes(c)) {
    out.bytes = *bytes;
    out.keepFromBrowser = true;
  }
  return out;
}

}  // namespace viva::platform
