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
  // After a while of silence the speaker rests: the audio thread is held at the
  // device's lock, so an idle game wakes no thread to render silence (a paused SDL
  // device still wakes at every buffer). The device plays silence meanwhile; the next
  // tone takes the thread up again and starts a new tune at the usual latency.
  void Idle(double programMs);

 private:
  bool OpenDevice();
  void Wake();
  static void Callback(void* user, Uint8* stream, int len);

  ToneFeed feed_;
  SDL_AudioDeviceID dev_ = 0;
  bool resting_ = false;  // the program holds the device's lock
};

}  // namespace viva::platform
