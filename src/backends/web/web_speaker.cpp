// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/web_speaker.h"

#include <emscripten.h>


namespace viva::platform {

namespace {

// Web Audio asks for 1024 samples at a time (about 21 ms): changes sound this long after
// the program made them, so they land in a buffer not yet asked for.
constexpr double kLatencyMs = 60;
constexpr int kBlock = 1024;
constexpr float kFullVolume = 0.4f;  // a square wave at full scale is harsh
constexpr size_t kMaxQueued = 4096;  // an audio device that never asks keeps no backlog

// 0 when the browser has no Web Audio; else the context's sample rate.
EM_JS(int, JsAudioStart, (void* self, int block), {
  var a = Module.vivaAudio;
  if (a) {
    if (a.ctx.state === 'suspended' && !a.paused) a.ctx.resume().catch(function() {});
    return a.ctx.sampleRate;
  }
  var AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return 0;
  var ctx;
  try {
    ctx = new AC();
  } catch (e) {
    return 0;
  }
  var buf = _malloc(block * 4);
  var node = ctx.createScriptProcessor(block, 0, 1);
  node.onaudioprocess = function(e) {
    var out = e.outputBuffer.getChannelData(0);
    var n = Math.min(out.length, block);
    _viva_audio_render(self, buf, n);
    out.set(HEAPF32.subarray(buf >> 2, (buf >> 2) + n));
    // Whether a tone has sounded yet (for tests).
    if (!Module.vivaAudio.heard) {
      for (var i = 0; i < n; ++i) {
        if (out[i] != 0) {
          Module.vivaAudio.heard = true;
          break;
        }
      }
    }
  };
  node.connect(ctx.destination);
  ctx.resume().catch(function() {});
  Module.vivaAudio = {ctx: ctx, node: node, paused: false, heard: false};
  return ctx.sampleRate;
});

EM_JS(void, JsAudioPause, (int pause), {
  var a = Module.vivaAudio;
  if (!a) return;
  a.paused = !!pause;
  (pause ? a.ctx.suspend() : a.ctx.resume()).catch(function() {});
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void viva_audio_render(void* self, float* out, int count) {
  static_cast<WebSpeaker*>(self)->Render(out, count);
}

WebSpeaker::WebSpeaker(int volume) : volume_(volume), clock_(kLatencyMs) {}

void WebSpeaker::Unlock() {
  if (volume_ <= 0) return;
  int rate = JsAudioStart(this, kBlock);
  if (rate > 0 && rate_ == 0) {
    rate_ = rate;
    renderer_ = std::make_unique<SquareWaveRenderer>(rate_, kFullVolume * volume_ / 100.0f);
  }
}

void WebSpeaker::Idle(double programMs) {
  if (rate_ == 0 || paused_ || !clock_.QuietFor(programMs, 2000)) return;
  JsAudioPause(1);
  paused_ = true;
}

void WebSpeaker::Change(double programMs, unsigned hz) {
  if (rate_ == 0) return;  // no gesture yet: no tone is owed
  if (paused_) {
    JsAudioPause(0);
    paused_ = false;
  }
  const double renderedMs = static_cast<double>(rendered_) * 1000.0 / rate_;
  const double target = clock_.Place(programMs, hz, renderedMs);
  if (incoming_.size() >= kMaxQueued) incoming_.erase(incoming_.begin());
  incoming_.push_back({target, hz});
}

void WebSpeaker::Render(float* out, int count) {
  if (!renderer_ || count <= 0) return;
  for (const ToneChange& c : incoming_) renderer_->Add(c);
  incoming_.clear();
  renderer_->Render(rendered_, out, static_cast<size_t>(count));
  rendered_ += count;
}

}  // namespace viva::platform
