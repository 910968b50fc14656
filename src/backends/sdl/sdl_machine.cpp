// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/sdl_machine.h"

namespace viva::platform {

SdlMachine::SdlMachine(const SdlOptions& options)
    : window_(options), machine_(window_, options.mouse, RestTimes{25, 20}) {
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
