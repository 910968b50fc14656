// SPDX-License-Identifier: GPL-3.0-or-later
// The viva-headless script language: parsed, then played on a headless machine by a
// small loop that reads keys and the mouse and delays, as the game does.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "backends/headless/headless.h"
#include "machine/mouse.h"
#include "machine/platform.h"

VIVA_FUZZ_TARGET(fuzz_script) {
  std::vector<viva::platform::ScriptEvent> events;
  std::string error;
  if (!viva::platform::ParseScript(std::string(reinterpret_cast<const char*>(data), size),
                                   events, error))
    return 0;
  viva::platform::HeadlessOptions opt;
  opt.maxMs = 1000000;
  // A script that begins with this comment plays without a mouse driver.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  opt.mouse = text.substr(0, 10) != "# no mouse";
  viva::platform::HeadlessMachine machine(opt, std::move(events));
  viva::platform::SetBackend(&machine);
  viva::platform::ClearQuit();
  try {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    viva::platform::MouseCall(ax, bx, cx, dx);
    for (int i = 0; i < 20000; ++i) {
      if (viva::platform::KeyPressed()) viva::platform::ReadKey();
      ax = 3;
      viva::platform::MouseCall(ax, bx, cx, dx);
      if (i % 7 == 0) viva::platform::Delay(i % 50);
      if (i % 1000 == 999) viva::platform::ReadKey();
    }
  } catch (const viva::platform::ProgramExit&) {
  } catch (const viva::platform::QuitRequested&) {
  }
  viva::platform::SetBackend(nullptr);
  viva::platform::ClearQuit();
  return 0;
}
