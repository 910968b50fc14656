// The speaker in the browser: the program's tone changes, stamped on its clock, rendered
// by Web Audio a fixed latency later as the window build renders them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/speaker.h"

namespace viva::platform {

class WebSpeaker {
 public:
  explicit WebSpeaker(int volume) : volume_(volume) {}
  // Browsers start audio only from a user gesture: called on every key and click.
  void Unlock();
  void Change(double programMs, unsigned hz);
  // After a while of silence the audio stops, so an idle game wakes no audio callback.
  void Idle(double programMs);
  // The audio callback: the next count samples.
  void Render(float* out, int count);

 private:
  int volume_;
  int rate_ = 0;  // 0: no audio yet
  std::unique_ptr<SquareWaveRenderer> renderer_;
  std::vector<ToneChange> incoming_;
  int64_t rendered_ = 0;
  bool anchored_ = false, paused_ = false;
  double offset_ = 0, lastTargetMs_ = 0, lastChangeMs_ = -1e9;
  unsigned hz_ = 0;
};

}  // namespace viva::platform
