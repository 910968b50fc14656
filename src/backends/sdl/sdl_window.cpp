// SPDX-License-Identifier: GPL-3.0-or-later
// The window host. The program polls in tight loops, so the window decides when to show
// a frame (FramePacer) and how long a rest may sleep.
#include "backends/sdl/sdl_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_keys.h"
#include "backends/sdl/window_icon.h"
#include "backends/shared/frame.h"
#include "base/cp866.h"
#include "host/data_location.h"
#include "host/pictures_folder.h"
#include "host/png.h"
#include "machine/keys.h"
#include "machine/video.h"

namespace viva::platform {

namespace {

constexpr auto kNoticeTime = std::chrono::seconds(4);

uint16_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// SDL's X11 video opens the input method at its start, and libX11 then parses the
// locale's whole Compose table (thousands of sequences: some 10 ms of CPU, two thirds of
// SDL's start). The game's letters come straight from the keys' layout and none needs
// composing, so unless the player has a Compose table of their own (XCOMPOSEFILE,
// ~/.XCompose) an empty one is named. Typed text still comes through the input method,
// in the layout's characters.
void NameNoComposeTable() {
#if defined(__unix__) && !defined(__APPLE__)
  if (std::getenv("XCOMPOSEFILE")) return;
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(home) / ".XCompose", ec) || ec) return;
  }
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

}  // namespace

SdlWindow::SdlWindow(const SdlOptions& options) : options_(options), speaker_(options.volume) {
  // Ctrl-C and termination are the program's to handle (they end it by the Exit path).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  NameNoComposeTable();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  // A display that cannot be reached makes SDL fall back to a driver that shows nothing;
  // such a driver is taken only when asked for by name.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || !*asked) {
      SDL_Quit();
      const char* display = std::getenv("DISPLAY");
      throw std::runtime_error(std::string("no display to open the window on (DISPLAY=") +
                               (display ? display : "") + " cannot be reached)");
    }
  }
  try {
    Open();
  } catch (...) {
    Close();
    SDL_Quit();
    throw;
  }
  speaker_.Open();
}

SdlWindow::~SdlWindow() {
  speaker_.Close();
  Close();
  SDL_Quit();
}

void SdlWindow::Open() {
  const double shapeW = kScreenWidth, shapeH = options_.aspect ? 480 : kScreenHeight;
  double scale = options_.scale;
  if (scale <= 0) {
    scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      scale = FirstWindowScale(usable.w, usable.h, shapeW, shapeH);
  }
  const int w = static_cast<int>(std::lround(shapeW * scale));
  const int h = static_cast<int>(std::lround(shapeH * scale));
  Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // A 640 x 350 picture needs no GPU: the frame is written straight into the window's
  // own surface, which stays off GL, and the window is made once. For GL the window is
  // made fit for it at once, or SDL would make it anew for the renderer.
  if (options_.gl) {
    flags |= SDL_WINDOW_OPENGL;
  } else {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  window_ = SDL_CreateWindow("Viva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SetWindowIcon(window_);
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 2, kScreenHeight / 2);

  if (!options_.gl) presenter_ = MakeSurfacePresenter(window_, options_.aspect);
  // A surface in some other pixel format (or GL): a renderer converts.
  if (!presenter_) presenter_ = MakeTexturePresenter(window_, options_.aspect, options_.gl);

  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 30) {
    pacer_.SetRefresh(std::chrono::microseconds(1000000 / mode.refresh_rate));
  }
  // The game draws its own pointer.
  if (options_.mouse) SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  windowDirty_ = true;
}

void SdlWindow::Close() {
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

// --- presenting --------------------------------------------------------------------

bool SdlWindow::FramePending() const {
  return window_ && presenter_ && (windowDirty_ || presenter_->Stale());
}

// Shows the screen if it changed and the pacer lets it (see FramePacer).
void SdlWindow::Present(PaceTime notAfter) {
  if (!FramePending()) return;
  const PaceTime now = PaceClock::now();
  if (!pacer_.MayPresent(now, notAfter)) return;
  const bool whole = presenter_->WritesWhole();
  presenter_->Draw(windowDirty_);
  pacer_.Presented(now, PaceClock::now(), whole);
  windowDirty_ = false;
}

// Between the delays of a paced run (the help reveal polls the keys at every step) the
// frame waits for the next delay, which shows it within its own time; shown here, it
// would count as the program's time and could break the run's schedule.
void SdlWindow::Polled(bool inRun) {
  if (!inRun) Present(PaceTime::max());
}

void SdlWindow::UploadFrameNow() {
  if (presenter_) presenter_->Upload();
}

void SdlWindow::DrawFrameNow() {
  if (!presenter_) return;
  presenter_->Draw(true);
}

// --- waiting -----------------------------------------------------------------------

// Sleeps until an event comes or ms pass, but not past the next due frame.
void SdlWindow::WaitForInput(unsigned ms) {
  int timeout = static_cast<int>(ms);
  if (FramePending()) {
    auto until =
        std::chrono::duration_cast<std::chrono::milliseconds>(pacer_.Due() - PaceClock::now());
    timeout = std::clamp(static_cast<int>(until.count()) + 1, 0, timeout);
  }
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, timeout)) Handle(ev);
}

void SdlWindow::SleepInDelay(PaceTime now, PaceTime deadline) {
  const PaceTime until = pacer_.WakeAt(now, deadline, FramePending());
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
  if (left >= 2) {
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, static_cast<int>(left - 1))) Handle(ev);
  } else {
    std::this_thread::sleep_until(until);
  }
}

// Not the program's own time: no frame pacing; the window's events only.
void SdlWindow::WaitOnOtherProgram(unsigned ms) {
  Pump();
  Present(PaceTime::max());
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, static_cast<int>(ms))) Handle(ev);
  Pump();
}

// --- events ------------------------------------------------------------------------

void SdlWindow::Pump() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Handle(ev);
  TitleTick();
}

void SdlWindow::Handle(const SDL_Event& ev) {
  const bool afterKey = suppressText_;
  suppressText_ = false;
  switch (ev.type) {
    case SDL_QUIT: RequestQuit(); break;
    case SDL_DISPLAYEVENT:
      // The last display gone is a window closed: the game leaves by Exit.
      if (ev.display.event == SDL_DISPLAYEVENT_DISCONNECTED && SDL_GetNumVideoDisplays() < 1)
        RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      windowDirty_ = true;
      // A new size brings a new surface: it is written whole.
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && presenter_) presenter_->Lost();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (presenter_) presenter_->Reset();
      windowDirty_ = true;
      break;
    case SDL_KEYDOWN: KeyDown(ev.key); break;
    case SDL_TEXTINPUT:
      if (!afterKey && machine_) {
        std::string_view s(ev.text.text);
        for (size_t i = 0; i < s.size();) {
          if (auto bytes = TextKeyBytes(NextCodePoint(s, i))) machine_->HostKey(*bytes);
        }
      }
      break;
    case SDL_MOUSEMOTION: MouseAt(ev.motion.x, ev.motion.y, hostButtons_); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = ButtonBit(ev.button.button);
      const int b = ev.type == SDL_MOUSEBUTTONDOWN ? (hostButtons_ | bit) : (hostButtons_ & ~bit);
      MouseAt(ev.button.x, ev.button.y, static_cast<uint16_t>(b));
      break;
    }
    default: break;
  }
}

void SdlWindow::KeyDown(const SDL_KeyboardEvent& k) {
  const HostKeyAction a = MapSdlKey(k.keysym);
  // A character key: what it types arrives as text, in the active layout.
  suppressText_ = !a.text;
  if (a.fullscreen) {
    if (!k.repeat) ToggleFullscreen();
  } else if (a.screenshot) {
    if (!k.repeat) Screenshot();
  } else if (!a.bytes.empty() && machine_) {
    machine_->HostKey(a.bytes);
  }
}

// The host pointer in the window's pixels, over the picture's box there.
void SdlWindow::MouseAt(int wx, int wy, uint16_t buttons) {
  hostButtons_ = buttons;
  if (!machine_ || !machine_->MouseInstalled() || !window_ || !presenter_) return;
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  presenter_->OutputSize(outW, outH);
  const double px = wx * static_cast<double>(outW) / std::max(winW, 1);
  const double py = wy * static_cast<double>(outH) / std::max(winH, 1);
  const SDL_Rect r = presenter_->ScreenRect(outW, outH);
  machine_->HostMouse(px, py, r.x, r.y, r.w, r.h, buttons);
}

void SdlWindow::ToggleFullscreen() {
  if (!window_) return;
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  windowDirty_ = true;
}

// The screen as a PNG in the user's pictures folder (the records folder when that
// cannot be written); the saved name shows in the title bar for a few seconds.
void SdlWindow::Screenshot() {
  std::vector<uint8_t> pixels(kScreenWidth * kScreenHeight);
  CopyVisible(Video(), pixels.data());
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const char* home = std::getenv("HOME");
  std::vector<std::string> dirs = {
      PicturesFolder(std::getenv("XDG_CONFIG_HOME"), home, RecordsDir())};
  if (dirs[0] != RecordsDir()) dirs.push_back(RecordsDir());
  for (const auto& dir : dirs) {
    for (int n = 1; n < 100; ++n) {
      const std::string path = dir + "/" + ScreenshotName(tm, n);
      std::error_code ec;
      if (std::filesystem::exists(path, ec) || ec) continue;
      // Shown at 4:3 as in the window, unless the window shows square pixels.
      if (WritePalettePng(path, pixels.data(), kScreenWidth, kScreenHeight,
                          options_.aspect ? &kEgaAspect : nullptr)) {
        std::printf("Screenshot saved: %s\n", path.c_str());
        std::fflush(stdout);
        std::string shown = path;
        if (home && *home && shown.rfind(std::string(home) + "/", 0) == 0) {
          shown = "~" + shown.substr(std::strlen(home));
        }
        ShowTitle("Viva: saved " + shown);
        return;
      }
      break;  // this folder cannot be written; try the next
    }
  }
  std::fprintf(stderr, "viva: the screenshot could not be saved\n");
  ShowTitle("Viva: the screenshot could not be saved");
}

// A notice in the title bar, for a few seconds.
void SdlWindow::ShowTitle(const std::string& text) {
  if (!window_) return;
  SDL_SetWindowTitle(window_, text.c_str());
  titleUntil_ = PaceClock::now() + kNoticeTime;
}

void SdlWindow::TitleTick() {
  if (titleUntil_ == PaceTime{} || PaceClock::now() < titleUntil_) return;
  titleUntil_ = {};
  if (window_) SDL_SetWindowTitle(window_, "Viva");
}

// --- messages ----------------------------------------------------------------------

void SdlWindow::ShowError(const std::string& message) {
  // A runtime error ends the program: the window goes first, then the message.
  Video().graphics = false;
  Close();
  SdlMessageBox(message, true);
}

void SdlWindow::ShowNotice(const std::string& message) { SdlMessageBox(message, false, window_); }

void SdlMessageBox(const std::string& message, bool error, SDL_Window* over) {
  // SDL's message boxes do not wrap: a long line would run off the screen. Without a
  // display (a terminal-only start) the box fails quietly; stderr has it.
  SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING, "Viva",
                           Wrapped(message, 72).c_str(), over);
}

std::string SdlDisplayProblem() {
#if defined(__unix__) && !defined(__APPLE__)
  // SDL would fall back to a window nobody sees; a driver asked for by name is taken as is.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return "there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
           "is set); viva-headless plays without one";
#endif
  return {};
}

}  // namespace viva::platform
