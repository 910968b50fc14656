// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace viva::platform {

namespace {
// Tone changes sound this long after the program made them.
constexpr double kAudioLatencyMs = 40;
constexpr int kAudioRate = 48000;
}  // namespace

SdlSpeaker::SdlSpeaker(int volume) : feed_(volume, kAudioLatencyMs) {}

void SdlSpeaker::Open() {
  if (feed_.Volume() == 0) return;
  // ALSA's library writes lines of its own while SDL looks for a device; the one line
  // below is what the player needs.
  const int savedStderr = ::dup(2);
  if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, 2);
    ::close(null);
  }
  const bool opened = OpenDevice();
  if (savedStderr >= 0) {
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
  }
  if (!opened)
    std::fprintf(stderr, "viva: no sound device (%s); the game plays without sound\n",
                 SDL_GetError());
}

bool SdlSpeaker::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  // 10 ms a buffer: a driver that paces itself by millisecond sleeps (SDL's disk
  // writer) then keeps real time; with 512 it runs 5 % fast and the tunes lose their
  // anchor midway.
  want.samples = kAudioRate / 100;
  want.callback = &SdlSpeaker::Callback;
  want.userdata = this;
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev_ == 0) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", why.c_str());
    return false;
  }
  feed_.Start(have.freq);
  SDL_PauseAudioDevice(dev_, 0);
  return true;
}

void SdlSpeaker::Close() {
  if (dev_ == 0) return;
  Wake();  // closing waits for the audio thread
  SDL_CloseAudioDevice(dev_);
  dev_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Idle(double programMs) {
  if (dev_ == 0 || resting_ || !feed_.MayRest(programMs)) return;
  SDL_LockAudioDevice(dev_);
  resting_ = true;
}

void SdlSpeaker::Wake() {
  if (!resting_) return;
  SDL_UnlockAudioDevice(dev_);
  resting_ = false;
}

void SdlSpeaker::Change(double programMs, unsigned hz) {
  if (dev_ == 0) return;
  Wake();
  feed_.Change(programMs, hz);
}

void SdlSpeaker::Callback(void* user, Uint8* stream, int len) {
  auto* self = static_cast<SdlSpeaker*>(user);
  self->feed_.Render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float));
}

}  // namespace viva::platform
