// SPDX-License-Identifier: GPL-3.0-or-later
// Key presses as key bytes, one rule for the window and the page: the page keeps only
// the game's keys from the browser; the window saves the screen on its own keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/shared/host_keys.h"

namespace viva::platform {
namespace {

// Table-driven checks of MapHostKey, which turns one host key press into key bytes for the program
// plus flags for what else should happen. Each row gives the key's place, its meaning and its
// modifiers, and a loop compares the returned action with the expected one. The first two tests
// give both place and meaning and check what is kept from the browser. The last leaves the meaning
// mostly empty and checks typed text and screenshots instead. Rows share no state, so their order
// is free.
struct Case {
  const char* code;
  const char* key;
  bool shift, ctrl, alt;
  std::vector<uint8_t> bytes;
  // Independent of bytes: Ctrl+R yields byte 18 yet is not kept, while keypad 5 without Num Lock
  // yields nothing yet is kept.
  bool kept;
  const char* what;
};

TEST(HostKeys, MapsAKeyByItsPlaceAndMeaning) {
  // Extended keys give two bytes, a zero and then a scan code, so Up is 0, 72. With Ctrl or Alt
  // alone the place decides: KeyW with the meaning "ц" and Ctrl gives 23, W's number in the
  // alphabet. Ctrl and Alt together count as AltGr, so the typed character wins.
  const std::vector<Case> cases = {
      {"Enter", "Enter", false, false, false, {13}, true, "Enter"},
      {"NumpadEnter", "Enter", false, false, false, {13}, true, "keypad Enter"},
      {"Escape", "Escape", false, false, false, {27}, true, "Esc"},
      {"Backspace", "Backspace", false, false, false, {8}, true, "Backspace"},
      {"ArrowUp", "ArrowUp", false, false, false, {0, 72}, true, "Up"},
      {"ArrowRight", "ArrowRight", false, false, false, {0, 77}, true, "Right"},
      {"Numpad8", "ArrowUp", false, false, false, {0, 72}, true, "keypad 8 without Num Lock"},
      {"Numpad8", "8", false, false, false, {'8'}, true, "keypad 8 with Num Lock"},
      {"Numpad5", "Clear", false, false, false, {}, true, "keypad 5 without Num Lock"},
      {"F1", "F1", false, false, false, {0, 59}, true, "F1"},
      {"F5", "F5", false, false, false, {0, 63}, false, "F5 still reloads"},
      {"F11", "F11", false, false, false, {0, 133}, false, "F11 still goes full screen"},
      {"KeyS", "ы", false, false, true, {0, 31}, true, "Alt-S by its place, Russian layout"},
      {"KeyE", "e", false, false, true, {0, 18}, true, "Alt-E"},
      {"KeyN", "т", false, false, true, {0, 49}, true, "Alt-N"},
      {"KeyR", "r", false, true, false, {18}, false, "Ctrl+R reaches the game and reloads"},
      {"KeyW", "ц", false, true, false, {23}, false, "Ctrl+W still closes the tab"},
      {"KeyN", "т", false, false, false, {0xE2}, true, "Cyrillic т"},
      {"KeyN", "Т", true, false, false, {0x92}, true, "Cyrillic Т"},
      {"Backquote", "ё", false, false, false, {0xF1}, true, "ё"},
      {"Space", " ", false, false, false, {' '}, true, "space (would scroll)"},
      {"KeyQ", "@", false, true, true, {'@'}, true, "AltGr: a typed character"},
      {"ShiftLeft", "Shift", true, false, false, {}, false, "a modifier alone"},
      {"Quote", "Dead", false, false, false, {}, false, "a dead key"},
      {"KeyA", "€", false, false, false, {}, false, "a character CP866 lacks"},
  };
  for (const Case& c : cases) {
    // The last flag is Meta, off for the whole table.
    HostKeyAction a = MapHostKey({c.code, c.key, c.shift, c.ctrl, c.alt, false});
    // The checks do not stop the loop, so the row's label is what tells failures apart.
    EXPECT_EQ(a.bytes, c.bytes) << c.what;
    EXPECT_EQ(a.keepFromBrowser, c.kept) << c.what;
    EXPECT_FALSE(a.fullscreen) << c.what;
  }
}

TEST(HostKeys, AltEnterIsFullScreenAndMetaIsTheBrowsers) {
  // Alt changes Enter from byte 13 to a request with no bytes, so the program never sees the key.
  HostKeyAction full = MapHostKey({"Enter", "Enter", false, false, true, false});
  EXPECT_TRUE(full.fullscreen);
  EXPECT_TRUE(full.bytes.empty());
  EXPECT_TRUE(full.keepFromBrowser);
  HostKeyAction meta = MapHostKey({"KeyR", "r", false, false, false, true});
  EXPECT_TRUE(meta.bytes.empty());
  EXPECT_FALSE(meta.keepFromBrowser);
}

// The window names keys as the page does but leaves the meaning empty except for the
// keypad without Num Lock: the characters come as typed text.
TEST(HostKeys, TheWindowsKeysAndTypedText) {
  // An empty key means the character arrives separately.
  struct WindowCase {
    const char* code;
    const char* key;
    bool shift, ctrl, alt;
    std::vector<uint8_t> bytes;
    // Where text is true, bytes is empty; filling both would enter the character twice.
    bool text, screenshot;
    const char* what;
  } cases[] = {
      {"KeyN", "", false, false, false, {}, true, false, "a letter types its text"},
      {"Numpad8", "", false, false, false, {}, true, false, "keypad 8 with Num Lock: text"},
      {"Numpad8", "ArrowUp", false, false, false, {0, 72}, false, false, "keypad 8 without"},
      {"Numpad5", "Clear", false, false, false, {}, false, false, "keypad 5 without: nothing"},
      {"KeyS", "", false, false, true, {0, 31}, false, false, "Alt-S by its place"},
      {"BracketLeft", "", false, false, true, {}, true, false, "Alt with no letter: its text"},
      {"KeyQ", "", false, true, true, {}, true, false, "AltGr: its text"},
      {"PrintScreen", "", false, false, false, {}, false, true, "PrintScreen saves the screen"},
      {"F5", "", false, true, false, {}, false, true, "so does Ctrl+F5"},
      {"F5", "", true, true, false, {0, 98}, false, false, "not Ctrl+Shift+F5"},
  };
  for (const WindowCase& c : cases) {
    HostKey k{c.code, c.key, c.shift, c.ctrl, c.alt, false};
    // Must be set before mapping, since it enables the screenshot keys. Shift still excludes
    // Ctrl+F5, which then gives 0, 98.
    k.screenshots = true;
    const HostKeyAction a = MapHostKey(k);
    EXPECT_EQ(a.bytes, c.bytes) << c.what;
    EXPECT_EQ(a.text, c.text) << c.what;
    EXPECT_EQ(a.screenshot, c.screenshot) << c.what;
  }
}

}  // namespace
}  // namespace viva::platform
