// SPDX-License-Identifier: GPL-3.0-or-later
// The browser back end: the real-time machine over the page, which shows the adapter's
// memory on a canvas, takes the page's keyboard and mouse, sounds the speaker through Web
// Audio and keeps files in IndexedDB. The program's polls and delays yield to the
// browser (ASYNCIFY): while they sleep, the page's events come in.
//
// The page's input reaches the game only through RealTimeMachine's Host* calls (see
// backends/shared/realtime_machine.h): keys through the host key rule, the mouse with
// the canvas's box. Touch input (a tap on the picture or the magnified board) goes the
// same way: viva_host_mouse gives HostMouse the game's pixel, a press and then a
// release; the touch screen's text field and Esc give viva_host_key the key's names.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "backends/shared/realtime_machine.h"

namespace viva::platform {

struct WebOptions {
  bool mouse = true;  // false: no mouse driver
  int volume = 50;    // 0..100
};

class WebMachine {
 public:
  explicit WebMachine(const WebOptions& options);
  ~WebMachine();
  WebMachine(const WebMachine&) = delete;
  WebMachine& operator=(const WebMachine&) = delete;

  Backend& Machine();
  RealTimeMachine& RealTime();

  // Called when the page is hidden or closed, while the program waits: keeps what a
  // window close would keep. It must not wait (the program is asleep); its errors are
  // shown, not fatal.
  void SetHideSaver(std::function<void()> save);
  // Asked at the game's polls: true while it reads a typed text (the name entry).
  void SetTextEntryProbe(std::function<bool()> open);
  // While on, a runtime error is a notice beside the game, which goes on (a save before
  // the game starts).
  void SetErrorsAsNotices(bool on);

  struct Page;

 private:
  std::unique_ptr<Page> page_;
};

}  // namespace viva::platform
