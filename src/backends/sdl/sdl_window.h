// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the real-time machine's host: SDL's window and its presenter, its event
// queue (keys, typed text, mouse, closes, size changes), the speaker, message boxes.
// One thread runs the program and all of this; SDL's audio thread only renders.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_options.h"
#include "backends/sdl/sdl_presenter.h"
#include "backends/shared/frame_pacer.h"
#include "backends/shared/realtime_machine.h"

namespace viva::platform {

class SdlWindow : public RealTimeHost {
 public:
  // Starts SDL's video and opens the window and the audio device; throws
  // std::runtime_error when there is no display or no window can be made.
  explicit SdlWindow(const SdlOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Where the host's input goes; set before the program runs.
  void Attach(RealTimeMachine* machine) { machine_ = machine; }
  void Close();

  // For benchmarks.
  void UploadFrameNow();
  void DrawFrameNow();

  // RealTimeHost.
  PaceTime Now() override { return PaceClock::now(); }
  PaceTime Origin() override { return start_; }
  void Pump() override;
  void Present(PaceTime notAfter) override;
  void Polled(bool inRun) override;
  void WaitForInput(unsigned ms) override;
  void SleepInDelay(PaceTime now, PaceTime deadline) override;
  void Tone(double programMs, unsigned hz) override { speaker_.Change(programMs, hz); }
  void Quiet(double programMs) override { speaker_.Idle(programMs); }
  void TextMode() override { Close(); }
  void ShowError(const std::string& message) override;
  void ShowNotice(const std::string& message) override;
  void WaitOnOtherProgram(unsigned ms) override;

 private:
  void Open();
  bool FramePending() const;
  void Handle(const SDL_Event& ev);
  void KeyDown(const SDL_KeyboardEvent& k);
  void MouseAt(int wx, int wy, uint16_t buttons);
  void ToggleFullscreen();
  void Screenshot();
  void ShowTitle(const std::string& text);
  void TitleTick();

  SdlOptions options_;
  PaceTime start_ = PaceClock::now();
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool windowDirty_ = true;  // the window needs the whole frame again
  FramePacer pacer_;
  SdlSpeaker speaker_;
  RealTimeMachine* machine_ = nullptr;
  uint16_t hostButtons_ = 0;
  bool suppressText_ = false;  // the key just handled must not type its character
  PaceTime titleUntil_{};      // when a notice in the title bar goes
};

// Why no window could be seen here (no display and no video driver asked for), or "".
std::string SdlDisplayProblem();
// A message box without a window (a game that cannot start, an error after it closed).
void SdlMessageBox(const std::string& message, bool error, SDL_Window* over = nullptr);

}  // namespace viva::platform
