// SPDX-License-Identifier: GPL-3.0-or-later
// The window back end: an SDL2 window showing the adapter's memory, the keyboard, the
// mouse and the speaker of a present-day desktop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "machine/platform.h"

namespace viva::platform {

struct SdlOptions {
  double scale = 0;         // window size as a multiple of the display shape; 0: fit
  bool fullscreen = false;
  bool aspect = true;       // 4:3 as on an EGA monitor; false: square pixels
  int volume = 50;          // 0..100
  bool mouse = true;        // false: no mouse driver
  bool gl = false;          // draw with GL (for a machine with a GPU); else in software
  std::string recordPath;   // the player's input as a viva-headless script
  std::string replayArgs;   // the game's arguments, for the replay hint

  // VIVA_SCALE, VIVA_FULLSCREEN, VIVA_ASPECT, VIVA_VOLUME, VIVA_NOMOUSE, VIVA_RECORD,
  // VIVA_RENDERER (gl or software).
  static SdlOptions FromEnvironment();
};

class SdlMachine : public Backend {
 public:
  // Opens the window and the audio device; throws std::runtime_error when SDL's video
  // cannot start. Without an audio device the speaker stays silent.
  explicit SdlMachine(const SdlOptions& options);
  ~SdlMachine() override;
  SdlMachine(const SdlMachine&) = delete;
  SdlMachine& operator=(const SdlMachine&) = delete;

  bool KeyWaiting() override;
  uint8_t ReadKeyByte() override;
  void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) override;
  void ToneOn(unsigned hz) override;
  void ToneOff() override;
  void Delay(unsigned ms) override;
  uint64_t NowMs() override;
  void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) override;
  void TextMode() override;
  void ShowError(const std::string& message) override;
  void ShowNotice(const std::string& message) override;
  void WaitOnOtherProgram(unsigned ms) override;
  // Why no window could be seen here (no display and no video driver asked for), or "".
  static std::string DisplayProblem();
  // A message box before any window exists (a game that cannot start).
  static void ShowStartError(const std::string& message);

  // For benchmarks: the whole screen converted and scaled into the window's texture (or,
  // without a renderer, into its surface and shown); the window shown again as it is.
  void UploadFrameNow();
  void DrawFrameNow();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace viva::platform
