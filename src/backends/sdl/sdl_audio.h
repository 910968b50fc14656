// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker through SDL's audio device: the program's tone changes, stamped on its
// clock, rendered in the device's callback (its own thread) a fixed latency later.
// Without a device the speaker is silent and the timings stay as they are.
#pragma once
#include <SDL.h>

#include "backends/shared/tone_feed.h"

namespace viva::platform {

class SdlSpeaker {
 public:
  explicit SdlSpeaker(int volume);
  ~SdlSpeaker() { Close(); }
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Without a device the player is told once on stderr.
  void Open();
  void Close();
  void Change(double programMs, unsigned hz);
  // The device is paused after a while of silence, so an idle game wakes no audio thread.
  void Idle(double programMs);

 private:
  bool OpenDevice();
  static void Callback(void* user, Uint8* stream, int len);

  ToneFeed feed_;
  SDL_AudioDeviceID dev_ = 0;
  bool paused_ = false;
};

}  // namespace viva::platform
