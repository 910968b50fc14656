// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/sdl_keys.h"

#include <string>
#include <string_view>

namespace viva::platform {

namespace {

// Turns an SDL key press into the host key rule's terms. MapSdlKey looks the scancode up in
// kPlaces, builds a name for letters, digits and function keys that the table lacks, and hands
// name, keypad meaning and modifiers to MapHostKey, whose answer it returns. Scancodes stand for
// positions on the keyboard, so the names don't follow the user's layout.
struct Place {
  SDL_Scancode scancode;
  std::string_view code;
  std::string_view keypadMeaning;  // without Num Lock
};

// clang-format off
constexpr Place kPlaces[] = {
    {SDL_SCANCODE_RETURN, "Enter", ""},       {SDL_SCANCODE_KP_ENTER, "NumpadEnter", ""},
    {SDL_SCANCODE_ESCAPE, "Escape", ""},      {SDL_SCANCODE_BACKSPACE, "Backspace", ""},
    {SDL_SCANCODE_TAB, "Tab", ""},            {SDL_SCANCODE_UP, "ArrowUp", ""},
    {SDL_SCANCODE_DOWN, "ArrowDown", ""},     {SDL_SCANCODE_LEFT, "ArrowLeft", ""},
    {SDL_SCANCODE_RIGHT, "ArrowRight", ""},   {SDL_SCANCODE_HOME, "Home", ""},
    {SDL_SCANCODE_END, "End", ""},            {SDL_SCANCODE_PAGEUP, "PageUp", ""},
    {SDL_SCANCODE_PAGEDOWN, "PageDown", ""},  {SDL_SCANCODE_INSERT, "Insert", ""},
    {SDL_SCANCODE_DELETE, "Delete", ""},      {SDL_SCANCODE_PRINTSCREEN, "PrintScreen", ""},
    {SDL_SCANCODE_KP_8, "Numpad8", "ArrowUp"}, {SDL_SCANCODE_KP_2, "Numpad2", "ArrowDown"},
    {SDL_SCANCODE_KP_4, "Numpad4", "ArrowLeft"}, {SDL_SCANCODE_KP_6, "Numpad6", "ArrowRight"},
    {SDL_SCANCODE_KP_7, "Numpad7", "Home"},   {SDL_SCANCODE_KP_1, "Numpad1", "End"},
    {SDL_SCANCODE_KP_9, "Numpad9", "PageUp"}, {SDL_SCANCODE_KP_3, "Numpad3", "PageDown"},
    {SDL_SCANCODE_KP_0, "Numpad0", "Insert"}, {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", "Delete"},
    {SDL_SCANCODE_KP_5, "Numpad5", "Clear"},
};
// clang-format on

}  // namespace

HostKeyAction MapSdlKey(const SDL_Keysym& k) {
  const SDL_Scancode sc = k.scancode;
  std::string code;
  std::string_view meaning;
  for (const Place& p : kPlaces) {
    if (p.scancode != sc) continue;
    code = p.code;
    // With Num Lock off, keypad 8 gives Numpad8 with the meaning ArrowUp; with it on, the meaning
    // stays empty.
    if (!(k.mod & KMOD_NUM)) meaning = p.keypadMeaning;
  }
  // No table entry has an empty code, so empty means the loop found nothing.
  if (code.empty()) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
      // SDL numbers the letters in a row: SDL_SCANCODE_C is A + 2 and gives KeyC.
      code = std::string("Key") + static_cast<char>('A' + (sc - SDL_SCANCODE_A));
    } else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
      code = std::string("Digit") + static_cast<char>('1' + (sc - SDL_SCANCODE_1));
    } else if (sc == SDL_SCANCODE_0) {
      // SDL numbers 0 after 9, so the sum above would turn it into a colon.
      code = "Digit0";
    } else if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
      code = "F" + std::to_string(1 + (sc - SDL_SCANCODE_F1));
    } else {
      code = "Other";  // a key the rule knows by its typed text only
    }
  }
  HostKey key{
      code, meaning, (k.mod & KMOD_SHIFT) != 0, (k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_ALT) != 0,
      false};
  key.screenshots = true;
  return MapHostKey(key);
}

}  // namespace viva::platform
