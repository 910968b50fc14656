// SPDX-License-Identifier: GPL-3.0-or-later
// The window back end. One thread runs the program; SDL's audio thread only renders
// the tone changes the program has stamped. The program polls in tight loops, so the
// back end decides when to show a frame and when an idle poll may sleep.
#include "backends/sdl/sdl_machine.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/cp866.h"
#include "host/data_location.h"
#include "backends/sdl/window_icon.h"
#include "backends/shared/delay_schedule.h"
#include "backends/shared/frame.h"
#include "backends/shared/frame_pacer.h"
#include "backends/shared/input_gate.h"
#include "machine/keys.h"
#include "machine/mouse.h"
#include "host/pictures_folder.h"
#include "host/png.h"
#include "backends/shared/polled_mouse.h"
#include "backends/shared/recorder.h"
#include "base/settings.h"
#include "host/settings_file.h"
#include "backends/shared/speaker.h"
#include "backends/shared/tone_clock.h"
#include "machine/video.h"
#include "machine/files.h"

namespace viva::platform {

namespace {

using Clock = PaceClock;
using Ms = std::chrono::duration<double, std::milli>;

// Polls in a row without drawing, delaying or new input after which the program is
// taken to be waiting for the player: from then on each poll may sleep a little.
constexpr int kIdlePolls = 64;
constexpr int kIdleSleepMs = 25;
// Tone changes sound this long after the program made them.
constexpr double kAudioLatencyMs = 40;
constexpr int kAudioRate = 48000;
constexpr float kFullVolume = 0.4f;  // a square wave at full scale is harsh
constexpr auto kNoticeTime = std::chrono::seconds(4);

// A bad setting is reported and left at its default.
// The window's settings: from the environment, else from the settings file.
const SettingsFile& Settings() {
  static const SettingsFile file = [] {
    SettingsFile f =
        ReadSettingsFile(SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                         {"VIVA_SCALE", "VIVA_FULLSCREEN", "VIVA_ASPECT", "VIVA_VOLUME",
                          "VIVA_NOMOUSE", "VIVA_RENDERER"});
    for (const std::string& e : f.errors)
      std::fprintf(stderr, "viva: %s; it is ignored\n", e.c_str());
    return f;
  }();
  return file;
}

void ReportSetting(const std::string& origin, const std::string& error) {
  if (error.empty()) return;
  std::fprintf(stderr, "viva: %s%s; it is ignored\n", origin.empty() ? "" : (origin + ": ").c_str(),
               error.c_str());
}

std::optional<double> EnvNumber(const char* name, double least, double greatest) {
  std::string error, origin;
  auto v = NumberSetting(name, SettingValue(Settings(), name, origin), least, greatest, error);
  ReportSetting(origin, error);
  return v;
}

// SDL's message boxes do not wrap: a long line would run off the screen.
std::string BoxText(const std::string& message) { return Wrapped(message, 72); }

bool EnvFlag(const char* name, bool fallback) {
  std::string error, origin;
  auto v = FlagSetting(name, SettingValue(Settings(), name, origin), error);
  ReportSetting(origin, error);
  return v.value_or(fallback);
}

// The extended keys by their place on the keyboard; the keypad's digits are keys only
// while Num Lock is off (with it on they type digits).
std::optional<KeyName> NamedKeyAt(SDL_Scancode sc, bool numLock) {
  switch (sc) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return KeyName::Enter;
    case SDL_SCANCODE_ESCAPE: return KeyName::Esc;
    case SDL_SCANCODE_BACKSPACE: return KeyName::Backspace;
    case SDL_SCANCODE_TAB: return KeyName::Tab;
    case SDL_SCANCODE_UP: return KeyName::Up;
    case SDL_SCANCODE_DOWN: return KeyName::Down;
    case SDL_SCANCODE_LEFT: return KeyName::Left;
    case SDL_SCANCODE_RIGHT: return KeyName::Right;
    case SDL_SCANCODE_HOME: return KeyName::Home;
    case SDL_SCANCODE_END: return KeyName::End;
    case SDL_SCANCODE_PAGEUP: return KeyName::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyName::PageDown;
    case SDL_SCANCODE_INSERT: return KeyName::Insert;
    case SDL_SCANCODE_DELETE: return KeyName::Delete;
    default: break;
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    return static_cast<KeyName>(static_cast<int>(KeyName::F1) + (sc - SDL_SCANCODE_F1));
  }
  if (!numLock) {
    switch (sc) {
      case SDL_SCANCODE_KP_8: return KeyName::Up;
      case SDL_SCANCODE_KP_2: return KeyName::Down;
      case SDL_SCANCODE_KP_4: return KeyName::Left;
      case SDL_SCANCODE_KP_6: return KeyName::Right;
      case SDL_SCANCODE_KP_7: return KeyName::Home;
      case SDL_SCANCODE_KP_1: return KeyName::End;
      case SDL_SCANCODE_KP_9: return KeyName::PageUp;
      case SDL_SCANCODE_KP_3: return KeyName::PageDown;
      case SDL_SCANCODE_KP_0: return KeyName::Insert;
      case SDL_SCANCODE_KP_PERIOD: return KeyName::Delete;
      default: break;
    }
  }
  return std::nullopt;
}

// The Latin letter or digit printed on the key at this place of a US keyboard, so that
// Alt-S is the same key whatever layout is active.
char LatinAt(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<char>('A' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<char>('1' + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return '0';
  return 0;
}

uint16_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// The speaker: the program stamps tone changes on its clock; the audio callback renders
// them a fixed latency later (ToneClock keeps the two clocks together).
class Speaker {
 public:
  explicit Speaker(int volume) : volume_(std::clamp(volume, 0, 100)), clock_(kAudioLatencyMs) {}
  ~Speaker() { Close(); }

  void Open() {
    if (volume_ == 0) return;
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

  bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // 10 ms a buffer: a driver that paces itself by millisecond sleeps (SDL's disk
    // writer) then keeps real time; with 512 it runs 5 % fast and the tunes lose their
    // anchor midway.
    want.samples = kAudioRate / 100;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev_ == 0) {
      const std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_SetError("%s", why.c_str());
      return false;
    }
    rate_ = have.freq;
    renderer_ = std::make_unique<SquareWaveRenderer>(rate_, kFullVolume * volume_ / 100.0f);
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }

  void Close() {
    if (dev_ == 0) return;
    SDL_CloseAudioDevice(dev_);
    dev_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // The device is paused after a while of silence, so an idle game wakes no audio thread.
  void Idle(double programMs) {
    if (dev_ == 0 || paused_ || !clock_.QuietFor(programMs, 2000)) return;
    SDL_PauseAudioDevice(dev_, 1);
    paused_ = true;
  }

  void Change(double programMs, unsigned hz) {
    if (dev_ == 0) return;
    if (paused_) {
      SDL_PauseAudioDevice(dev_, 0);
      paused_ = false;
    }
    double renderedMs = static_cast<double>(rendered_.load()) * 1000.0 / rate_;
    double target = clock_.Place(programMs, hz, renderedMs);
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back({target, hz});
  }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Speaker*>(user);
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      for (const auto& c : self->incoming_) self->renderer_->Add(c);
      self->incoming_.clear();
    }
    size_t count = static_cast<size_t>(len) / sizeof(float);
    self->renderer_->Render(self->next_, reinterpret_cast<float*>(stream), count);
    self->next_ += static_cast<int64_t>(count);
    self->rendered_.store(self->next_);
  }

  int volume_;
  SDL_AudioDeviceID dev_ = 0;
  int rate_ = kAudioRate;
  std::unique_ptr<SquareWaveRenderer> renderer_;  // the audio thread's
  std::mutex mutex_;
  std::vector<ToneChange> incoming_;
  int64_t next_ = 0;                  // audio thread
  std::atomic<int64_t> rendered_{0};  // samples handed to the device so far
  // Program side.
  ToneClock clock_;
  bool paused_ = false;
};

}  // namespace

SdlOptions SdlOptions::FromEnvironment() {
  SdlOptions o;
  if (auto s = EnvNumber("VIVA_SCALE", 0.25, 16)) o.scale = *s;
  o.fullscreen = EnvFlag("VIVA_FULLSCREEN", false);
  o.aspect = EnvFlag("VIVA_ASPECT", true);
  if (auto v = EnvNumber("VIVA_VOLUME", 0, 100)) o.volume = static_cast<int>(*v);
  o.mouse = !EnvFlag("VIVA_NOMOUSE", false);
  if (const char* r = std::getenv("VIVA_RECORD"); r && *r) o.recordPath = r;
  std::string error, origin;
  if (auto r = ChoiceSetting("VIVA_RENDERER", SettingValue(Settings(), "VIVA_RENDERER", origin),
                             {"software", "gl"}, error))
    o.gl = *r == 1;
  ReportSetting(origin, error);
  return o;
}

struct SdlMachine::Impl {
  explicit Impl(const SdlOptions& o)
      : options(o), input(o.mouse), speaker(o.volume), table(MakeArgbTable()) {}

  SdlOptions options;
  Clock::time_point start = Clock::now();

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;  // the screen at its size in the window, scaled on upload
  int frameW = 0, frameH = 0;
  bool frameValid = false;  // the texture or the window's surface shows `shownPixels`
  SDL_Surface* shownSurface = nullptr;
  std::vector<uint8_t> shownPixels = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
  std::vector<uint8_t> currentPixels = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
  Uint32 frameFormat = SDL_PIXELFORMAT_ARGB8888;

  InputGate input;
  PolledMouse hostMouse;  // host mouse events until the program reads the mouse
  HostPointer pointer;    // the host pointer's place on the screen
  Speaker speaker;
  ArgbTable table;

  // Presenting.
  uint64_t shownVersion = ~uint64_t{0};
  bool shownGraphics = false;
  bool windowDirty = true;
  FramePacer pacer;

  // Polling.
  int polls = 0;
  uint64_t seenVersion = 0;

  DelaySchedule delays;

  // Input.
  uint16_t hostButtons = 0;
  bool suppressText = false;  // the key just handled must not type its character
  Clock::time_point titleUntil{};  // when a notice in the title bar goes

  // Recording.
  std::FILE* recordFile = nullptr;
  std::unique_ptr<InputRecorder> recorder;
  bool closeNoted = false;

  uint64_t Now() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }

  // The program's clock for stamping tone changes.
  double ProgramMs() const { return Ms(delays.ProgramTime(Clock::now()) - start).count(); }

  void OpenWindow() {
    double shapeW = kScreenWidth, shapeH = options.aspect ? 480 : kScreenHeight;
    double scale = options.scale;
    if (scale <= 0) {
      scale = 2;
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = FirstWindowScale(usable.w, usable.h, shapeW, shapeH);
    }
    int w = static_cast<int>(std::lround(shapeW * scale));
    int h = static_cast<int>(std::lround(shapeH * scale));
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A 640 x 350 picture needs no GPU: the frame is written straight into the window's
    // own surface, which stays off GL, and the window is made once. For GL the window is
    // made fit for it at once, or SDL would make it anew for the renderer.
    if (options.gl) {
      flags |= SDL_WINDOW_OPENGL;
    } else {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    window = SDL_CreateWindow("Viva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SetWindowIcon(window);
    SDL_SetWindowMinimumSize(window, kScreenWidth / 2, kScreenHeight / 2);

    if (!options.gl) {
      if (SDL_Surface* surface = SDL_GetWindowSurface(window); surface && Writable(surface)) {
        FinishWindow();
        return;
      }
    }
    // A surface in some other pixel format (or GL): a renderer converts.
    renderer = SDL_CreateRenderer(window, -1, options.gl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // In the window's own pixel format the software renderer's copy is a plain one.
    Uint32 format = SDL_GetWindowPixelFormat(window);
    if (!options.gl && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)) {
      frameFormat = format;
    }
    FinishWindow();
  }

  // The frame is written as 0xFFRRGGBB: a surface of 32-bit pixels in that order takes it.
  static bool Writable(const SDL_Surface* s) {
    Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
  }

  void FinishWindow() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 30) {
      pacer.SetRefresh(std::chrono::microseconds(1000000 / mode.refresh_rate));
    }
    // The game draws its own pointer.
    if (input.Mouse().Installed()) SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    windowDirty = true;
  }

  void CloseWindow() {
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    frame = nullptr;
    shownSurface = nullptr;
    frameW = frameH = 0;
    renderer = nullptr;
    window = nullptr;
  }

  // Where the screen lands in the window's pixels: the largest rectangle of the display
  // shape (4:3, or 640:350 with square pixels) that fits, centred.
  SDL_Rect ScreenRect(int outW, int outH) const {
    double shapeW = kScreenWidth, shapeH = options.aspect ? 480 : kScreenHeight;
    double s = std::min(outW / shapeW, outH / shapeH);
    int w = std::max(1, static_cast<int>(std::lround(shapeW * s)));
    int h = std::max(1, static_cast<int>(std::lround(shapeH * s)));
    return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
  }

  // --- presenting ------------------------------------------------------------------

  bool FramePending() const {
    if (!window) return false;
    const VideoMemory& v = Video();
    return windowDirty || v.version != shownVersion || v.graphics != shownGraphics;
  }

  // Shows the screen if it changed and the pacer lets it (see FramePacer).
  void Present(Clock::time_point notAfter = Clock::time_point::max()) {
    FollowHostPointer(hostMouse, input.Mouse());
    if (!FramePending()) return;
    auto now = Clock::now();
    if (!pacer.MayPresent(now, notAfter)) return;
    Draw();
    pacer.Presented(now, Clock::now());
    windowDirty = false;
  }

  // The rows of the frame to write: all of them, or those that show screen rows changed
  // since the last frame (a dissolve's step changes a few).
  RowSpan ChangedRows() {
    const VideoMemory& v = Video();
    if (!v.graphics) return {0, frameH};
    CopyVisible(v, currentPixels.data());
    RowSpan rows{0, frameH};
    if (shownGraphics && frameValid) {
      int first = 0, end = kScreenHeight;
      auto same = [&](int y) {
        return std::memcmp(currentPixels.data() + y * kScreenWidth,
                           shownPixels.data() + y * kScreenWidth, kScreenWidth) == 0;
      };
      while (first < end && same(first)) ++first;
      while (end > first && same(end - 1)) --end;
      rows = ScaledRows(frameH, first, end);
    }
    shownPixels.swap(currentPixels);
    return rows;
  }

  // Writes those rows at pixels (the first of them), converted and scaled.
  void WriteRows(void* pixels, int pitch, RowSpan rows) {
    const VideoMemory& v = Video();
    if (v.graphics) {
      ConvertScaled(v, table, static_cast<uint32_t*>(pixels), pitch, frameW, frameH, rows.first,
                    rows.end);
    } else {
      for (int y = 0; y < rows.end - rows.first; ++y) {
        std::memset(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, 0,
                    static_cast<size_t>(frameW) * 4);
      }
    }
    MarkShown();
  }

  void MarkShown() {
    frameValid = true;
    shownVersion = Video().version;
    shownGraphics = Video().graphics;
  }

  // The frame texture (with a renderer) brought up to date.
  void Upload() {
    RowSpan rows = ChangedRows();
    SDL_Rect r{0, rows.first, frameW, rows.end - rows.first};
    void* pixels = nullptr;
    int pitch = 0;
    if (frame && r.h > 0 && SDL_LockTexture(frame, &r, &pixels, &pitch) == 0) {
      WriteRows(pixels, pitch, rows);
      SDL_UnlockTexture(frame);
    } else if (r.h <= 0) {
      MarkShown();  // nothing changed
    }
  }

  // Without a renderer: the frame written into the window's surface, and only the
  // changed rows sent to the display.
  void DrawSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);  // made anew when the size changed
    if (!surface || !Writable(surface)) return;
    SDL_Rect dst = ScreenRect(std::max(surface->w, 1), std::max(surface->h, 1));
    if (surface != shownSurface || dst.w != frameW || dst.h != frameH) {
      shownSurface = surface;
      frameW = dst.w;
      frameH = dst.h;
      frameValid = false;
    }
    const bool whole = !frameValid || windowDirty;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (!frameValid && (dst.w != surface->w || dst.h != surface->h)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    RowSpan rows{0, 0};
    if (!frameValid || shownVersion != Video().version || shownGraphics != Video().graphics) {
      rows = ChangedRows();
      auto* at = static_cast<uint8_t*>(surface->pixels) +
                 static_cast<ptrdiff_t>(dst.y + rows.first) * surface->pitch + dst.x * 4;
      WriteRows(at, surface->pitch, rows);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window);
    } else if (rows.end > rows.first) {
      SDL_Rect r{dst.x, dst.y + rows.first, dst.w, rows.end - rows.first};
      SDL_UpdateWindowSurfaceRects(window, &r, 1);
    }
  }

  // The window's size in pixels.
  void OutputSize(int& outW, int& outH) const {
    if (renderer) {
      SDL_GetRendererOutputSize(renderer, &outW, &outH);
    } else if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
      outW = s->w;
      outH = s->h;
    } else {
      SDL_GetWindowSize(window, &outW, &outH);
    }
  }

  // Where the frame goes in the renderer's output of outW x outH.
  SDL_Rect FrameRect(int& outW, int& outH) const {
    OutputSize(outW, outH);
    return ScreenRect(std::max(outW, 1), std::max(outH, 1));
  }

  // A frame texture of w x h; false when none can be made.
  bool FrameSized(int w, int h) {
    if (frame && frameW == w && frameH == h) return true;
    if (frame) SDL_DestroyTexture(frame);
    frame = SDL_CreateTexture(renderer, frameFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!frame) {
      frameW = frameH = 0;
      return false;
    }
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    frameW = w;
    frameH = h;
    frameValid = false;  // its pixels are new
    shownVersion = ~uint64_t{0};
    return true;
  }

  // The frame copied one to one into the window; only a letterboxed window is cleared.
  void Draw() {
    if (!renderer) {
      DrawSurface();
      return;
    }
    int outW = 0, outH = 0;
    SDL_Rect dst = FrameRect(outW, outH);
    if (!FrameSized(dst.w, dst.h)) return;
    if (shownVersion != Video().version || shownGraphics != Video().graphics) Upload();
    if (dst.w != outW || dst.h != outH) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, frame, nullptr, &dst);
    SDL_RenderPresent(renderer);
  }

  // --- events ----------------------------------------------------------------------

  void Pump() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Handle(ev);
    NoteQuit();
    TitleTick();
  }

  // Sleeps until an event comes or maxMs pass, but not past the next due frame.
  void Wait(int maxMs) {
    speaker.Idle(Ms(Clock::now() - start).count());
    // Waiting for the player: what is buffered (the trace) goes out now, so it can be
    // followed live, and no write falls inside a paced run of delays.
    std::fflush(nullptr);
    int timeout = maxMs;
    if (FramePending()) {
      auto until = std::chrono::duration_cast<std::chrono::milliseconds>(pacer.Due() - Clock::now());
      timeout = std::clamp(static_cast<int>(until.count()) + 1, 0, maxMs);
    }
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, timeout)) Handle(ev);
    Pump();
    Present();
  }

  // The program is ending: a replay ends here too, however the end came (a quit seen
  // only by the layers above, the game's own Exit, a runtime error).
  void EndRecording() {
    if (closeNoted) return;
    closeNoted = true;
    input.HostClose();
  }

  void NoteQuit() {
    if (!closeNoted && QuitPending()) {
      closeNoted = true;
      if (Tracing()) TraceLine("Close");
      input.HostClose();
    }
  }

  void Handle(const SDL_Event& ev) {
    bool afterKey = suppressText;
    suppressText = false;
    switch (ev.type) {
      case SDL_QUIT:
        RequestQuit();
        break;
      case SDL_DISPLAYEVENT:
        // The last display gone is a window closed: the game leaves by Exit.
        if (ev.display.event == SDL_DISPLAYEVENT_DISCONNECTED && SDL_GetNumVideoDisplays() < 1)
          RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        windowDirty = true;
        // A new size brings a new surface: it is written whole.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frameValid = false;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        shownVersion = ~uint64_t{0};
        frameValid = false;
        windowDirty = true;
        break;
      case SDL_KEYDOWN:
        KeyDown(ev.key);
        break;
      case SDL_TEXTINPUT:
        if (!afterKey) TypeText(ev.text.text);
        break;
      case SDL_MOUSEMOTION:
        MouseAt(ev.motion.x, ev.motion.y, hostButtons);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint16_t bit = ButtonBit(ev.button.button);
        uint16_t b = ev.type == SDL_MOUSEBUTTONDOWN ? (hostButtons | bit) : (hostButtons & ~bit);
        MouseAt(ev.button.x, ev.button.y, static_cast<uint16_t>(b));
        break;
      }
      default:
        break;
    }
  }

  void KeyDown(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    Uint16 mod = k.keysym.mod;
    bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (ctrl && alt) ctrl = alt = false;  // AltGr on some systems: a typed character
    suppressText = true;
    if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
      if (!k.repeat) ToggleFullscreen();
      return;
    }
    // Desktops often take PrintScreen for themselves: Ctrl+F5 does the same.
    if (sc == SDL_SCANCODE_PRINTSCREEN || (ctrl && !shift && sc == SDL_SCANCODE_F5)) {
      if (!k.repeat) Screenshot();
      return;
    }
    if (auto name = NamedKeyAt(sc, mod & KMOD_NUM)) {
      PushKey(NamedKeyBytes(*name, shift, ctrl, alt));
      return;
    }
    if (sc == SDL_SCANCODE_KP_5 && !(mod & KMOD_NUM)) return;
    if (alt || ctrl) {
      if (char c = LatinAt(sc)) {
        auto bytes = alt ? AltKeyBytes(c) : CtrlKeyBytes(c);
        if (bytes) PushKey(*bytes);
        return;
      }
    }
    // A character key: what it types arrives as text, in the active layout.
    suppressText = false;
  }

  void TypeText(const char* utf8) {
    std::string_view s(utf8);
    for (size_t i = 0; i < s.size();) {
      char32_t c = NextCodePoint(s, i);
      if (auto bytes = TextKeyBytes(c)) PushKey(*bytes);
    }
  }

  void PushKey(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    input.HostKey(bytes);
    polls = 0;
  }

  // The host pointer in screen pixels, through the letterbox and the aspect.
  void MapPointer(int wx, int wy, int& sx, int& sy) const {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    OutputSize(outW, outH);
    double px = wx * static_cast<double>(outW) / std::max(winW, 1);
    double py = wy * static_cast<double>(outH) / std::max(winH, 1);
    SDL_Rect r = ScreenRect(outW, outH);
    sx = static_cast<int>(std::floor((px - r.x) * kScreenWidth / r.w));
    sy = static_cast<int>(std::floor((py - r.y) * kScreenHeight / r.h));
    sx = std::clamp(sx, 0, kScreenWidth - 1);
    sy = std::clamp(sy, 0, kScreenHeight - 1);
  }

  void MouseAt(int wx, int wy, uint16_t buttons) {
    hostButtons = buttons;
    if (!input.Mouse().Installed() || !window) return;
    int x = 0, y = 0;
    MapPointer(wx, wy, x, y);
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    pointer.At({0, 0, winW, winH}, wx, wy, x, y);
    hostMouse.Host(pointer.X(), pointer.Y(), buttons);
    polls = 0;
  }

  void ToggleFullscreen() {
    if (!window) return;
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowDirty = true;
  }

  // The screen as a PNG in the user's pictures folder (the records folder when that
  // cannot be written); the saved name shows in the title bar for a few seconds.
  void Screenshot() {
    std::vector<uint8_t> pixels(kScreenWidth * kScreenHeight);
    CopyVisible(Video(), pixels.data());
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    const char* home = std::getenv("HOME");
    std::vector<std::string> dirs = {PicturesFolder(std::getenv("XDG_CONFIG_HOME"), home, RecordsDir())};
    if (dirs[0] != RecordsDir()) dirs.push_back(RecordsDir());
    for (const auto& dir : dirs) {
      for (int n = 1; n < 100; ++n) {
        std::string path = dir + "/" + ScreenshotName(tm, n);
        std::error_code ec;
        if (std::filesystem::exists(path, ec) || ec) continue;
        // Shown at 4:3 as in the window, unless the window shows square pixels.
        if (WritePalettePng(path, pixels.data(), kScreenWidth, kScreenHeight,
                            options.aspect ? &kEgaAspect : nullptr)) {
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
  void ShowTitle(const std::string& text) {
    if (!window) return;
    SDL_SetWindowTitle(window, text.c_str());
    titleUntil = Clock::now() + kNoticeTime;
  }

  void TitleTick() {
    if (titleUntil == Clock::time_point{} || Clock::now() < titleUntil) return;
    titleUntil = {};
    if (window) SDL_SetWindowTitle(window, "Viva");
  }

  // --- the program's calls ---------------------------------------------------------

  // One poll of the keyboard or the mouse. Busy at first; once the program has polled
  // many times with nothing happening, each poll sleeps until an event or a few ms.
  void Poll(bool mouseRead) {
    Pump();
    if (mouseRead) hostMouse.Read(static_cast<int64_t>(Now()), input);
    if (input.Poll(mouseRead)) {
      polls = 0;
      return;
    }
    // Between the delays of a paced run (the help reveal polls the keys at every step)
    // the frame waits for the next delay, which shows it within its own time; shown
    // here, it would count as the program's time and could break the run's schedule.
    if (!delays.InRun(Clock::now())) Present();
    uint64_t v = Video().version;
    if (v != seenVersion) {
      seenVersion = v;
      polls = 0;
    }
    if (++polls > kIdlePolls) Wait(kIdleSleepMs);
  }
};

SdlMachine::SdlMachine(const SdlOptions& options) : impl_(std::make_unique<Impl>(options)) {
  // Ctrl-C and termination are the program's to handle (they end it by the Exit path).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
    impl_->OpenWindow();
  } catch (...) {
    impl_->CloseWindow();
    SDL_Quit();
    throw;
  }
  impl_->speaker.Open();

  if (!options.recordPath.empty()) {
    std::string why;
    impl_->recordFile = CreatePlainFile(options.recordPath, why);
    if (!impl_->recordFile) {
      std::fprintf(stderr, "viva: cannot write the recording %s: %s\n", options.recordPath.c_str(),
                   why.c_str());
    } else {
      std::FILE* f = impl_->recordFile;
      impl_->recorder = std::make_unique<InputRecorder>([f](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fflush(f);  // the program may end by a runtime error report
      });
      std::string hint;
      if (!options.mouse) hint = "--no-mouse";
      if (!options.replayArgs.empty()) hint += (hint.empty() ? "-- " : " -- ") + options.replayArgs;
      impl_->recorder->SetReplayHint(hint);
      impl_->input.SetRecorder(impl_->recorder.get());
    }
  }
  impl_->Pump();
}

SdlMachine::~SdlMachine() {
  impl_->EndRecording();
  impl_->speaker.Close();
  impl_->CloseWindow();
  if (std::FILE* f = impl_->recordFile) {
    const bool failed = std::ferror(f) != 0;
    if ((std::fclose(f) != 0 || failed))
      std::fprintf(stderr, "viva: the recording %s could not be written whole\n",
                   impl_->options.recordPath.c_str());
  }
  SDL_Quit();
}

bool SdlMachine::KeyWaiting() {
  impl_->Poll(false);
  impl_->NoteQuit();
  return !impl_->input.Keys().Empty();
}

uint8_t SdlMachine::ReadKeyByte() {
  Impl& m = *impl_;
  while (m.input.Keys().Empty()) {
    // The end was asked for: the caller's next call ends the program; an extended-key
    // prefix makes it read once more at most.
    if (QuitPending()) {
      m.NoteQuit();
      return 0;
    }
    m.Pump();
    if (m.input.Poll(false, true)) continue;
    m.Present();
    m.Wait(20);
  }
  m.polls = 0;
  m.input.Read();
  return m.input.Keys().Pop();
}

void SdlMachine::MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  Impl& m = *impl_;
  if (ax == 3) m.Poll(true);
  m.input.Mouse().Interrupt(ax, bx, cx, dx);
  m.NoteQuit();
}

void SdlMachine::ToneOn(unsigned hz) {
  impl_->speaker.Change(impl_->ProgramMs(), hz);
  FollowHostPointer(impl_->hostMouse, impl_->input.Mouse());
}

void SdlMachine::ToneOff() {
  impl_->speaker.Change(impl_->ProgramMs(), 0);
  FollowHostPointer(impl_->hostMouse, impl_->input.Mouse());
}

void SdlMachine::Delay(unsigned ms) {
  Impl& m = *impl_;
  m.polls = 0;
  bool quitAtStart = QuitPending();
  auto now = Clock::now();
  const auto deadline = m.delays.Begin(now, ms);
  auto begun = now;
  m.input.BeginDelay(ms);
  m.hostMouse.Delay();
  for (;;) {
    m.Pump();
    if (m.input.Pending()) {
      m.input.Step(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count());
    }
    m.Present(deadline);
    // Asked to end during the delay: the program's next call takes it out.
    if (!quitAtStart && QuitPending()) break;
    now = Clock::now();
    if (now >= deadline) break;
    auto until = m.pacer.WakeAt(now, deadline, m.FramePending());
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    if (left >= 2) {
      SDL_Event ev;
      if (SDL_WaitEventTimeout(&ev, static_cast<int>(left - 1))) m.Handle(ev);
    } else {
      std::this_thread::sleep_until(until);
    }
  }
  m.input.EndDelay();
  m.NoteQuit();
  m.delays.Returned(Clock::now());
}

// Not the program's own time: no frame pacing, no input script; the window's events only.
void SdlMachine::WaitOnOtherProgram(unsigned ms) {
  Impl& m = *impl_;
  m.Pump();
  m.Present();
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, static_cast<int>(ms))) m.Handle(ev);
  m.Pump();
}

uint64_t SdlMachine::NowMs() { return impl_->Now(); }

void SdlMachine::GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  HostTimeOfDay(hour, minute, second, hundredths);
  // The first reading seeds the game's random generator: the replay starts from it.
  if (impl_->recorder && !impl_->recorder->Started()) {
    impl_->recorder->Start(hour, minute, second, hundredths);
  }
}

void SdlMachine::UploadFrameNow() {
  Impl& m = *impl_;
  if (!m.window) return;
  m.frameValid = false;  // the whole screen, as after a change of window size
  if (!m.renderer) {
    m.DrawSurface();
    return;
  }
  int outW = 0, outH = 0;
  SDL_Rect dst = m.FrameRect(outW, outH);
  if (m.FrameSized(dst.w, dst.h)) m.Upload();
}

void SdlMachine::DrawFrameNow() {
  Impl& m = *impl_;
  if (!m.window) return;
  m.windowDirty = true;
  m.Draw();
}

void SdlMachine::TextMode() {
  impl_->EndRecording();
  Video().graphics = false;
  impl_->CloseWindow();
}

void SdlMachine::ShowError(const std::string& message) {
  // A runtime error ends the program: the window goes first, then the message.
  impl_->EndRecording();
  Video().graphics = false;
  impl_->CloseWindow();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Viva", BoxText(message).c_str(), nullptr);
}

void SdlMachine::ShowNotice(const std::string& message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Viva", BoxText(message).c_str(),
                           impl_->window);
}

std::string SdlMachine::DisplayProblem() {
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

void SdlMachine::ShowStartError(const std::string& message) {
  // Without a display (a terminal-only start) the box fails quietly; stderr has it.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Viva", BoxText(message).c_str(), nullptr);
}

}  // namespace viva::platform
