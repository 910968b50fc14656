// SPDX-License-Identifier: GPL-3.0-or-later
// The window back end: the real-time machine over an SDL2 window, showing the adapter's
// memory, with the keyboard, the mouse and the speaker of a present-day desktop.
#pragma once
#include <string>

#include "backends/sdl/sdl_options.h"
#include "backends/sdl/sdl_window.h"
#include "backends/shared/realtime_machine.h"

namespace viva::platform {

class SdlMachine {
 public:
  // Opens the window and the audio device; throws std::runtime_error when SDL's video
  // cannot start. Without an audio device the speaker stays silent.
  explicit SdlMachine(const SdlOptions& options);

  Backend& Machine() { return machine_; }

  // Why no window could be seen here (no display and no video driver asked for), or "".
  static std::string DisplayProblem() { return SdlDisplayProblem(); }
  // A message box before any window exists (a game that cannot start).
  static void ShowStartError(const std::string& message) { SdlMessageBox(message, true); }

  // For benchmarks: the whole screen converted and scaled into the window's texture (or,
  // without a renderer, into its surface and shown); the window shown again as it is.
  void UploadFrameNow() { window_.UploadFrameNow(); }
  void DrawFrameNow() { window_.DrawFrameNow(); }

 private:
  SdlWindow window_;  // destroyed last: the machine ends its recording first
  RealTimeMachine machine_;
};

}  // namespace viva::platform
