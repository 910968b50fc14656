// SPDX-License-Identifier: GPL-3.0-or-later
// The browser back end. The browser runs one thread: the program's polls and delays
// sleep (ASYNCIFY), and while they sleep the page's events arrive through Emscripten's
// HTML5 callbacks and go to the real-time machine.
#include "backends/web/web_machine.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "backends/shared/frame.h"
#include "backends/shared/host_keys.h"
#include "backends/web/web_page.h"
#include "backends/web/web_speaker.h"
#include "host/data_location.h"
#include "machine/video.h"

namespace viva::platform {

namespace {

// An input event ends the wait at once, so the rests can be long.
constexpr unsigned kRestMs = 100;
// A program that keeps busy without a delay still lets the page draw and take input.
constexpr double kMaxBusyMs = 16;
// Where the table is written when the page hides: a write into the storage's folder
// would wait for the storage (its fsync), and the program cannot wait then.
constexpr const char* kHideDir = "/records-now";

// The page's clock (ms since it opened) as the time the pacing units take.
PaceTime PaceAt(double ms) {
  return PaceTime(std::chrono::duration_cast<PaceDuration>(std::chrono::duration<double, std::milli>(ms)));
}

// The canvas takes R, G, B, A in memory order: the window's table with red and blue
// exchanged.
ArgbTable MakeRgbaTable() {
  std::array<uint32_t, 16> swapped{};
  for (size_t i = 0; i < swapped.size(); ++i) {
    const uint32_t c = kEgaPalette[i];
    swapped[i] = (c & 0x00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
  }
  return MakeArgbTable(swapped);
}

uint16_t ButtonBit(unsigned short button) {
  switch (button) {
    case 0: return 1;
    case 2: return 2;
    case 1: return 4;
    default: return 0;
  }
}

}  // namespace

struct WebMachine::Page : RealTimeHost {
  explicit Page(const WebOptions& o)
      : speaker(o.volume),
        table(MakeRgbaTable()),
        frame(static_cast<size_t>(kScreenWidth) * kScreenHeight),
        machine(*this, o.mouse, RestTimes{kRestMs, kRestMs}) {}

  WebSpeaker speaker;
  ArgbTable table;
  std::vector<uint32_t> frame;
  uint64_t shownVersion = ~uint64_t{0};
  bool shownGraphics = true;
  double lastYield = emscripten_get_now();
  std::function<bool(const std::string&)> hideSaver;
  bool running = true;
  bool inHideSave = false;
  RealTimeMachine machine;

  // --- RealTimeHost --------------------------------------------------------------

  // The program's clock counts from the page's opening, so its trace times are the page's.
  PaceTime Now() override { return PaceAt(emscripten_get_now()); }
  PaceTime Origin() override { return PaceTime{}; }

  void Present(PaceTime) override {
    const VideoMemory& v = Video();
    if (v.version == shownVersion && v.graphics == shownGraphics) return;
    if (v.graphics) {
      ConvertVisible(v, table, frame.data(), kScreenWidth * 4);
    } else {
      std::fill(frame.begin(), frame.end(), 0xFF000000u);
    }
    web::PutFrame(frame.data());
    shownVersion = v.version;
    shownGraphics = v.graphics;
  }

  // Between the delays of a paced run the next delay yields soon enough.
  void Polled(bool inRun) override {
    if (emscripten_get_now() - lastYield > kMaxBusyMs && !inRun) {
      Present(PaceTime::max());
      Sleep(0);
    }
  }

  void WaitForInput(unsigned ms) override {
    web::WaitForEvent(ms);
    lastYield = emscripten_get_now();
  }

  // Less than a millisecond early is on time: the next delay's deadline still counts
  // from this one's.
  void SleepInDelay(PaceTime now, PaceTime deadline) override {
    Sleep(static_cast<unsigned>(std::chrono::duration<double, std::milli>(deadline - now).count()));
  }
  PaceDuration DelayGrain() override { return std::chrono::milliseconds(1); }

  void Tone(double programMs, unsigned hz) override { speaker.Change(programMs, hz); }
  void Quiet(double programMs) override { speaker.Idle(programMs); }
  void Waiting(bool waiting) override { web::SetPageIdle(waiting); }

  void TextMode() override {
    Present(PaceTime::max());
    running = false;
  }

  void ShowError(const std::string& message) override {
    if (inHideSave) {
      web::ShowPageNotice("The best-ten table could not be saved: " + message);
      return;
    }
    // A runtime error ends the program: the screen goes dark, the message stays.
    Video().graphics = false;
    Present(PaceTime::max());
    running = false;
    web::ShowPageError(message);
    // A failed save has taken its temporary file away again; the storage may have it.
    web::SaveStorage();
  }

  // Something the player should know at start (a table that will not be saved); the
  // game plays on.
  void ShowNotice(const std::string& message) override { web::ShowPageNotice(message); }

  // The write's own fsync has already waited for the storage; this covers a write that
  // did not reach it that way.
  void FileWritten(const std::string&) override { web::SaveStorage(); }

  // Gives the browser its turn: events are handled, the canvas shows.
  void Sleep(unsigned ms) {
    emscripten_sleep(ms);
    lastYield = emscripten_get_now();
  }

  // --- the page's events (called while the program sleeps) ----------------------

  void Key(const EmscriptenKeyboardEvent& e, bool& handled) {
    speaker.Unlock();
    const HostKeyAction a =
        MapHostKey({e.code, e.key, e.shiftKey != 0, e.ctrlKey != 0, e.altKey != 0, e.metaKey != 0});
    handled = a.keepFromBrowser;
    if (a.fullscreen) {
      if (!e.repeat) web::ToggleFullscreen();
      return;
    }
    if (!a.bytes.empty() && running) {
      machine.HostKey(a.bytes);
      web::NoteKey();
      web::WakeUp();
    }
  }

  void Mouse(const EmscriptenMouseEvent& e, int type) {
    uint16_t buttons = e.buttons & 7;
    // Bit 1 of .buttons is the right button and bit 2 the middle one, as the DOS driver
    // has them; a press or release may not be in it yet.
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      speaker.Unlock();
      buttons |= ButtonBit(e.button);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      buttons &= static_cast<uint16_t>(~ButtonBit(e.button));
    }
    if (!machine.MouseInstalled() || !running) return;
    double bx = 0, by = 0, bw = 0, bh = 0;
    web::CanvasBox(bx, by, bw, bh);
    if (bw <= 0 || bh <= 0) return;
    machine.HostMouse(e.clientX, e.clientY, bx, by, bw, bh, buttons);
    web::WakeUp();
  }

  // The table as a window close writes it, kept at once.
  void Hidden() {
    if (!running || inHideSave || !hideSaver) return;
    inHideSave = true;
    try {
      std::string problem;
      if (hideSaver(kHideDir) && !web::KeepFileNow(std::string(kHideDir) + "/RECORDS",
                                                   RecordsDir() + "/RECORDS", problem)) {
        web::ShowPageNotice("The best-ten table could not be saved (" + problem + ").");
      }
    } catch (const ProgramExit&) {
      // Shown by ShowError; the game plays on and tries again at its end.
    }
    inHideSave = false;
  }
};

namespace {

WebMachine::Page* g_page = nullptr;

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
  bool handled = false;
  if (g_page) g_page->Key(*e, handled);
  return handled ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (g_page) g_page->Mouse(*e, type);
  return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_page && e->hidden) g_page->Hidden();
  return EM_FALSE;
}

EM_JS(void, JsWatchPageHide, (), {
  window.addEventListener('pagehide', function() { _viva_page_hidden(); });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void viva_page_hidden() {
  if (g_page) g_page->Hidden();
}

WebMachine::WebMachine(const WebOptions& options) : page_(std::make_unique<Page>(options)) {
  g_page = page_.get();
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, true, OnKey);
  emscripten_set_mousedown_callback("#canvas", nullptr, true, OnMouse);
  emscripten_set_mousemove_callback(window, nullptr, true, OnMouse);
  emscripten_set_mouseup_callback(window, nullptr, true, OnMouse);
  emscripten_set_visibilitychange_callback(nullptr, true, OnVisibility);
  JsWatchPageHide();
  web::SetPageState("playing");
}

WebMachine::~WebMachine() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, true, nullptr);
  emscripten_set_mousedown_callback("#canvas", nullptr, true, nullptr);
  emscripten_set_mousemove_callback(window, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(window, nullptr, true, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
  g_page = nullptr;
}

Backend& WebMachine::Machine() { return page_->machine; }
RealTimeMachine& WebMachine::RealTime() { return page_->machine; }

void WebMachine::SetHideSaver(std::function<bool(const std::string&)> save) {
  page_->hideSaver = std::move(save);
}

}  // namespace viva::platform
