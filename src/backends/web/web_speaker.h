// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker in the browser: the program's tone changes, stamped on its clock, rendered
// by Web Audio a fixed latency later as the window build renders them.
#pragma once
#include "backends/shared/tone_feed.h"

namespace viva::platform {

class WebSpeaker {
 public:
  explicit WebSpeaker(int volume);
  // Browsers start audio only from a user gesture: called on every key and click.
  void Unlock();
  void Change(double programMs, unsigned hz);
  // After a while of silence the audio stops, so an idle game wakes no audio callback.
  void Idle(double programMs);
  // The audio callback: the next count samples.
  void Render(float* out, int count);

 private:
  ToneFeed feed_;
  bool paused_ = false;
};

}  // namespace viva::platform
