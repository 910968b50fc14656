// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/sdl_machine.h"

namespace viva::platform {

namespace {
// A rest sleeps until an event comes, a frame is due, or this long: two rests stay within
// one polling loop of the mouse (PolledMouse::kLoopGapMs), and an idle game wakes ten
// times a second.
constexpr unsigned kRestMs = 100;
}  // namespace

SdlMachine::SdlMachine(const SdlOptions& options)
    : window_(options), machine_(window_, options.mouse, RestTimes{kRestMs, kRestMs}) {
  window_.Attach(&machine_);
  if (!options.recordPath.empty()) {
    std::string hint;
    if (!options.mouse) hint = "--no-mouse";
    if (!options.replayArgs.empty()) hint += (hint.empty() ? "-- " : " -- ") + options.replayArgs;
    machine_.Record(options.recordPath, hint);
  }
  window_.Pump();
}

}  // namespace viva::platform
