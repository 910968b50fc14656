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
#include "machine/files.h"
#include "machine/video.h"

namespace viva::platform {

namespace {

// An input event ends the wait at once, so the rests can be long.
constexpr unsigned kRestMs = 100;
// A program that keeps busy without a delay still lets the page draw and take input.
constexpr double kMaxBusyMs = 16;
// Input held while the pictures come: more than a keyboard buffer's worth, bounded.
constexpr size_t kMaxHeld = 64;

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
        shown(frame.size()),
        machine(*this, o.mouse, RestTimes{kRestMs, kRestMs}) {}

  WebSpeaker speaker;
  ArgbTable table;
  std::vector<uint32_t> frame;
  std::vector<uint32_t> shown;  // what the page has
  bool everShown = false;
  uint64_t shownVersion = ~uint64_t{0};
  bool shownGraphics = true;
  double lastYield = emscripten_get_now();
  std::function<void()> hideSaver;
  std::function<bool()> textEntry;
  bool textShown = false;
  bool running = true;
  bool inHideSave = false;
  bool errorsAsNotices = false;
  bool tableLocked = false;
  // Input that came before the pictures and the dictionary were in (see Pump): keys, and
  // the mouse where its buttons changed, in the order they came.
  struct Held {
    std::vector<uint8_t> bytes;  // empty: the mouse
    double x = 0, y = 0, boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    uint16_t buttons = 0;
  };
  std::vector<Held> held;
  uint16_t heldButtons = 0;
  RealTimeMachine machine;

  // --- RealTimeHost --------------------------------------------------------------

  // The program's clock counts from the page's opening, so its trace times are the page's.
  PaceTime Now() override { return PaceAt(emscripten_get_now()); }
  PaceTime Origin() override { return PaceTime{}; }

  void Present(PaceTime) override {
    const VideoMemory& v = Video();
    if (v.version == shownVersion && v.graphics == shownGraphics) return;
    if (!web::FrameDue()) return;
    if (v.graphics) {
      ConvertVisible(v, table, frame.data(), kScreenWidth * 4);
    } else {
      std::fill(frame.begin(), frame.end(), 0xFF000000u);
    }
    shownVersion = v.version;
    shownGraphics = v.graphics;
    // Only the rectangle that changed goes to the page: a dissolve changes a tile a frame,
    // and the browser then redraws that much.
    int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      const uint32_t* now = frame.data() + static_cast<size_t>(y) * kScreenWidth;
      const uint32_t* was = shown.data() + static_cast<size_t>(y) * kScreenWidth;
      if (std::equal(now, now + kScreenWidth, was)) continue;
      int l = 0, r = kScreenWidth - 1;
      while (now[l] == was[l]) ++l;
      while (now[r] == was[r]) --r;
      x0 = std::min(x0, l);
      x1 = std::max(x1, r);
      y0 = std::min(y0, y);
      y1 = y;
    }
    if (x1 < 0 && everShown) return;
    if (!everShown) x0 = y0 = 0, x1 = kScreenWidth - 1, y1 = kScreenHeight - 1;
    everShown = true;
    for (int y = y0; y <= y1; ++y) {
      const size_t at = static_cast<size_t>(y) * kScreenWidth;
      std::copy(frame.begin() + static_cast<std::ptrdiff_t>(at + x0),
                frame.begin() + static_cast<std::ptrdiff_t>(at + x1 + 1),
                shown.begin() + static_cast<std::ptrdiff_t>(at + x0));
    }
    web::PutFrame(frame.data(), x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  }

  // The page shows a keyboard of its own while the game reads a typed text; input that
  // came before the pictures and the dictionary were in goes to the machine once they
  // are (the game reads them only after its title has had an input, so it never opens
  // one that is not there).
  void Pump() override {
    const bool open = textEntry && textEntry();
    if (open != textShown) {
      textShown = open;
      web::SetTextEntry(open);
    }
    if (held.empty() || !web::LateDataReady()) return;
    for (const Held& h : held) {
      if (!h.bytes.empty()) machine.HostKey(h.bytes);
      else machine.HostMouse(h.x, h.y, h.boxX, h.boxY, h.boxW, h.boxH, h.buttons);
    }
    held.clear();
  }

  bool HoldInput() { return !web::LateDataReady(); }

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
    if (inHideSave || errorsAsNotices) {
      web::ShowPageNote("not-saved", message);
      return;
    }
    // A runtime error ends the program: the screen goes dark, the message stays.
    Video().graphics = false;
    Present(PaceTime::max());
    running = false;
    web::ShowPageError(message);
  }

  // Something the player should know at start (a table that will not be saved); the
  // game plays on.
  void ShowNotice(const std::string& message) override { web::ShowPageNotice(message); }

  // The table goes into the browser's storage under the lock taken at TableLocked; a
  // write the storage refuses is a write error, as a full disk is: the results stay
  // unsaved for the next try.
  void FileWritten(const std::string& path) override {
    if (!tableLocked) return;
    std::string problem;
    if (!web::StoreTable(path, problem))
      RuntimeError(kWriteError, "write", path, "the browser's storage refused it: " + problem);
  }

  void TableLocked(const std::string& folder) override {
    if (inHideSave || !web::StorageOn()) return;
    web::LockStoredTable(folder + "/RECORDS");
    tableLocked = true;
  }

  void TableUnlocked(const std::string&) override {
    if (!tableLocked) return;
    tableLocked = false;
    web::UnlockStoredTable();
  }

  // Gives the browser its turn: events are handled, the canvas shows.
  void Sleep(unsigned ms) {
    emscripten_sleep(ms);
    lastYield = emscripten_get_now();
  }

  // --- the page's events (called while the program sleeps) ----------------------

  void Key(const EmscriptenKeyboardEvent& e, bool& handled) {
    Key(HostKey{e.code, e.key, e.shiftKey != 0, e.ctrlKey != 0, e.altKey != 0, e.metaKey != 0},
        e.repeat != 0, handled);
  }

  void Key(const HostKey& k, bool repeat, bool& handled) {
    speaker.Unlock();
    const HostKeyAction a = MapHostKey(k);
    handled = a.keepFromBrowser;
    if (a.fullscreen) {
      if (!repeat) web::ToggleFullscreen();
      return;
    }
    if (!a.bytes.empty() && running) {
      if (HoldInput()) {
        if (held.size() < kMaxHeld) held.push_back({a.bytes});
      } else {
        machine.HostKey(a.bytes);
      }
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
    MouseAt(e.clientX, e.clientY, bx, by, bw, bh, buttons);
  }

  void MouseAt(double x, double y, double bx, double by, double bw, double bh, uint16_t buttons) {
    if (HoldInput()) {
      // A click on the title while the pictures still come is its end, as a key is.
      if (buttons != heldButtons && held.size() < kMaxHeld) held.push_back({{}, x, y, bx, by, bw, bh, buttons});
      heldButtons = buttons;
      return;
    }
    machine.HostMouse(x, y, bx, by, bw, bh, buttons);
    web::WakeUp();
  }

  // A tap on the page's touch controls: the mouse at that pixel of the game's screen.
  void Point(int x, int y, uint16_t buttons) {
    speaker.Unlock();
    if (!machine.MouseInstalled() || !running) return;
    MouseAt(x + 0.5, y + 0.5, 0, 0, kScreenWidth, kScreenHeight, buttons);
  }

  // The page is hidden or closed: what it would lose is kept at once (the saver must
  // not wait; its errors are shown, not fatal).
  void Hidden() {
    if (!running || inHideSave || !hideSaver) return;
    inHideSave = true;
    try {
      hideSaver();
    } catch (const ProgramExit&) {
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

// The page's next display frame after one that left a newer screen unshown.
extern "C" EMSCRIPTEN_KEEPALIVE void viva_present() {
  if (g_page) g_page->Present(PaceTime::max());
}

// A tap or a touch control: a press or release at a point of the game's screen, as the
// mouse gives it (buttons: 1 left, 2 right). The page's touch input comes here.
extern "C" EMSCRIPTEN_KEEPALIVE void viva_host_mouse(int x, int y, int buttons) {
  if (g_page) g_page->Point(x, y, static_cast<uint16_t>(buttons & 7));
}

// A key from the page's own controls (the text field of a touch screen, its Esc),
// named as a keyboard event names it.
extern "C" EMSCRIPTEN_KEEPALIVE void viva_host_key(const char* code, const char* key) {
  if (!g_page) return;
  bool handled = false;
  g_page->Key(HostKey{code, key, false, false, false, false}, false, handled);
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
  // The page's start was a gesture: sound may start with the title.
  page_->speaker.Unlock();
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

void WebMachine::SetHideSaver(std::function<void()> save) { page_->hideSaver = std::move(save); }

void WebMachine::SetTextEntryProbe(std::function<bool()> open) {
  page_->textEntry = std::move(open);
}

void WebMachine::SetErrorsAsNotices(bool on) { page_->errorsAsNotices = on; }

}  // namespace viva::platform
