// SPDX-License-Identifier: GPL-3.0-or-later
// The browser back end. The browser runs one thread: the program's polls and delays
// sleep (ASYNCIFY), and while they sleep the page's events arrive through Emscripten's
// HTML5 callbacks and go into the same input gate the window build uses.
#include "backends/web/web_machine.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "backends/shared/delay_schedule.h"
#include "backends/shared/frame.h"
#include "backends/shared/input_gate.h"
#include "machine/keys.h"
#include "backends/shared/polled_mouse.h"
#include "machine/video.h"
#include "backends/web/web_keys.h"
#include "backends/web/web_page.h"
#include "backends/web/web_speaker.h"

namespace viva::platform {

namespace {

// As in the window build: polls in a row with nothing happening, after which the
// program is taken to be waiting for the player and each poll sleeps a little.
constexpr int kIdlePolls = 64;
// An input event ends the wait at once, so the wait can be long.
constexpr unsigned kIdleSleepMs = 100;
// A program that keeps busy without a delay still lets the page draw and take input.
constexpr double kMaxBusyMs = 16;

// The page's clock (ms since it opened) as the time the pacing units take, and back.
PaceTime PaceAt(double ms) {
  return PaceTime(std::chrono::duration_cast<PaceDuration>(std::chrono::duration<double, std::milli>(ms)));
}
double MsOf(PaceTime t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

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

struct WebMachine::Impl {
  explicit Impl(const WebOptions& o)
      : input(o.mouse), speaker(o.volume), table(MakeRgbaTable()),
        frame(static_cast<size_t>(kScreenWidth) * kScreenHeight) {}

  InputGate input;
  PolledMouse hostMouse;  // the page's mouse events until the program reads the mouse
  HostPointer pointer;    // the page's pointer on the screen
  WebSpeaker speaker;
  ArgbTable table;
  std::vector<uint32_t> frame;
  uint64_t shownVersion = ~uint64_t{0};
  bool shownGraphics = true;
  int polls = 0;
  uint64_t seenVersion = 0;
  double lastYield = emscripten_get_now();

  DelaySchedule delays;

  bool idle = false;

  std::function<void()> hideSaver;
  bool running = true;
  bool inHideSave = false;

  // The program's clock counts from the page's opening, so its trace times are the page's.
  double Now() const { return emscripten_get_now(); }

  // Right after a delay the program's clock is the delay's deadline, so note lengths
  // come out as the program asked, not as the browser woke it.
  double ProgramMs() const { return MsOf(delays.ProgramTime(PaceAt(Now()))); }

  void Present() {
    FollowHostPointer(hostMouse, input.Mouse());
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

  // Gives the browser its turn: the frame goes onto the canvas, events are handled.
  void Yield(unsigned ms) {
    Present();
    emscripten_sleep(ms);
    lastYield = Now();
  }

  // Waiting for the player: as Yield, but an input event ends the wait at once.
  void Wait(unsigned ms) {
    Present();
    web::WaitForEvent(ms);
    lastYield = Now();
  }

  // Waiting means nothing the player sent is left unread.
  void SetIdle(bool now) {
    if (now && (input.Pending() || !input.Keys().Empty())) now = false;
    if (now == idle) return;
    idle = now;
    web::SetPageIdle(now);
  }

  void Poll(bool mouseRead) {
    if (mouseRead) hostMouse.Read(static_cast<int64_t>(Now()), input);
    if (input.Poll(mouseRead)) {
      polls = 0;
      SetIdle(false);
    } else {
      const uint64_t v = Video().version;
      if (v != seenVersion) {
        seenVersion = v;
        polls = 0;
        SetIdle(false);
      }
      if (++polls > kIdlePolls) {
        SetIdle(true);
        speaker.Idle(Now());
        Wait(kIdleSleepMs);
        return;
      }
    }
    // Between the delays of a paced run the next delay yields soon enough.
    if (Now() - lastYield > kMaxBusyMs && !delays.InRun(PaceAt(Now()))) Yield(0);
  }

  // --- the page's events (called while the program sleeps) ----------------------

  void Key(const EmscriptenKeyboardEvent& e, bool& handled) {
    speaker.Unlock();
    DomKey k{e.code, e.key, e.shiftKey != 0, e.ctrlKey != 0, e.altKey != 0, e.metaKey != 0};
    DomKeyAction a = MapDomKey(k);
    handled = a.keepFromBrowser;
    if (a.fullscreen) {
      if (!e.repeat) web::ToggleFullscreen();
      return;
    }
    if (!a.bytes.empty() && running) {
      input.HostKey(a.bytes);
      polls = 0;
      SetIdle(false);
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
    if (!input.Mouse().Installed() || !running) return;
    double bx = 0, by = 0, bw = 0, bh = 0;
    web::CanvasBox(bx, by, bw, bh);
    if (bw <= 0 || bh <= 0) return;
    int x = static_cast<int>(std::floor((e.clientX - bx) * kScreenWidth / bw));
    int y = static_cast<int>(std::floor((e.clientY - by) * kScreenHeight / bh));
    x = std::clamp(x, 0, kScreenWidth - 1);
    y = std::clamp(y, 0, kScreenHeight - 1);
    // The box in sixteenths of a CSS pixel: whole numbers, fine enough to tell a change.
    auto sixteenths = [](double v) { return static_cast<int>(std::lround(v * 16)); };
    pointer.At({sixteenths(bx), sixteenths(by), sixteenths(bw), sixteenths(bh)}, e.clientX,
               e.clientY, x, y);
    hostMouse.Host(pointer.X(), pointer.Y(), buttons);
    polls = 0;
    SetIdle(false);
    web::WakeUp();
  }

  void Hidden() {
    if (!running || inHideSave || !hideSaver) return;
    inHideSave = true;
    try {
      hideSaver();
    } catch (const ProgramExit&) {
      // Shown by ShowError; the game plays on and tries again at its end.
    }
    inHideSave = false;
  }
};

namespace {

WebMachine::Impl* g_machine = nullptr;

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
  bool handled = false;
  if (g_machine) g_machine->Key(*e, handled);
  return handled ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (g_machine) g_machine->Mouse(*e, type);
  return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_machine && e->hidden) g_machine->Hidden();
  return EM_FALSE;
}

EM_JS(void, JsWatchPageHide, (), {
  window.addEventListener('pagehide', function() { _viva_page_hidden(); });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void viva_page_hidden() {
  if (g_machine) g_machine->Hidden();
}

WebMachine::WebMachine(const WebOptions& options) : impl_(std::make_unique<Impl>(options)) {
  g_machine = impl_.get();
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
  g_machine = nullptr;
}

void WebMachine::SetHideSaver(std::function<void()> save) { impl_->hideSaver = std::move(save); }

bool WebMachine::KeyWaiting() {
  impl_->Poll(false);
  return !impl_->input.Keys().Empty();
}

uint8_t WebMachine::ReadKeyByte() {
  Impl& m = *impl_;
  while (m.input.Keys().Empty()) {
    if (QuitPending()) return 0;
    // A read that waits for a key: a click still in the gate goes through as well.
    if (m.input.Poll(false, true)) continue;
    m.SetIdle(true);
    m.speaker.Idle(m.Now());
    m.Wait(kIdleSleepMs);
  }
  m.SetIdle(false);
  m.polls = 0;
  m.input.Read();
  return m.input.Keys().Pop();
}

void WebMachine::MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  if (ax == 3) impl_->Poll(true);
  impl_->input.Mouse().Interrupt(ax, bx, cx, dx);
}

void WebMachine::ToneOn(unsigned hz) {
  impl_->speaker.Change(impl_->ProgramMs(), hz);
  FollowHostPointer(impl_->hostMouse, impl_->input.Mouse());
}

void WebMachine::ToneOff() {
  impl_->speaker.Change(impl_->ProgramMs(), 0);
  FollowHostPointer(impl_->hostMouse, impl_->input.Mouse());
}

// Drift-free: each delay of a run ends at the run's deadline, which moves on by exactly
// the delay's length, so the browser's late wake-ups do not add up.
void WebMachine::Delay(unsigned ms) {
  Impl& m = *impl_;
  m.polls = 0;
  m.SetIdle(false);
  const bool quitAtStart = QuitPending();
  double now = m.Now();
  const double deadline = MsOf(m.delays.Begin(PaceAt(now), ms));
  const double begun = now;
  m.input.BeginDelay(ms);
  m.hostMouse.Delay();
  for (;;) {
    if (m.input.Pending()) m.input.Step(static_cast<int64_t>(m.Now() - begun));
    if (!quitAtStart && QuitPending()) break;
    now = m.Now();
    const double left = deadline - now;
    // Less than a millisecond early is on time: the next delay's deadline still counts
    // from this one's.
    if (left < 1) break;
    m.Yield(static_cast<unsigned>(left));
  }
  m.input.EndDelay();
  m.delays.Returned(PaceAt(m.Now()));
}

uint64_t WebMachine::NowMs() { return static_cast<uint64_t>(impl_->Now()); }

void WebMachine::GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  HostTimeOfDay(hour, minute, second, hundredths);
}

void WebMachine::TextMode() {
  Video().graphics = false;
  impl_->Present();
  impl_->running = false;
}

void WebMachine::ShowError(const std::string& message) {
  if (impl_->inHideSave) {
    web::ShowPageNotice("The best-ten table could not be saved: " + message);
    return;
  }
  // A runtime error ends the program: the screen goes dark, the message stays.
  Video().graphics = false;
  impl_->Present();
  impl_->running = false;
  web::ShowPageError(message);
  // A failed save has taken its temporary file away again; the storage may have it.
  web::SaveStorage();
}

// Something the player should know at start (a table that will not be saved); the game
// plays on.
void WebMachine::ShowNotice(const std::string& message) { web::ShowPageNotice(message); }

// The write's own fsync has already waited for the storage; this covers a write that
// did not reach it that way.
void WebMachine::FileWritten(const std::string& path) {
  (void)path;
  web::SaveStorage();
}

}  // namespace viva::platform
