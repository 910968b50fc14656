// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/web_speaker.h"

#include <emscripten.h>


namespace viva::platform {

namespace {

// Web Audio asks for 1024 samples at a time (about 21 ms): changes sound this long after
// the program made them, so they land in a buffer not yet asked for.
constexpr double kLatencyMs = 60;
constexpr int kBlock = 1024;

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
    // The page's start button made one inside the player's gesture.
    ctx = Module.vivaStartContext || new AC();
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
  if (count > 0) static_cast<WebSpeaker*>(self)->Render(out, count);
}

WebSpeaker::WebSpeaker(int volume) : feed_(volume, kLatencyMs) {}

void WebSpeaker::Unlock() {
  if (feed_.Volume() <= 0) return;
  feed_.Start(JsAudioStart(this, kBlock));
}

void WebSpeaker::Idle(double programMs) {
  if (!feed_.Started() || paused_ || !feed_.MayRest(programMs)) return;
  JsAudioPause(1);
  paused_ = true;
}

void WebSpeaker::Change(double programMs, unsigned hz) {
  if (!feed_.Started()) return;  // no gesture yet: no tone is owed
  if (paused_) {
    JsAudioPause(0);
    paused_ = false;
  }
  feed_.Change(programMs, hz);
}

void WebSpeaker::Render(float* out, int count) { feed_.Render(out, static_cast<size_t>(count)); }

}  // namespace viva::platform
