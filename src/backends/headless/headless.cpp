// SPDX-License-Identifier: GPL-3.0-or-later
// The headless machine. Time is virtual: a delay moves the clock on at once, and the
// script's events are applied when the program's behaviour lets them be seen:
//   - an event is due at the time the previous one took effect plus the waits between;
//   - it takes effect once it is due and the program has polled its input (key waiting,
//     key read, mouse read) since the previous event, so every state of the mouse is
//     seen by at least one poll; during a delay it takes effect at its due time;
//   - a poll that finds nothing to do moves the clock on by 1 ms; a key read that waits
//     for a key goes straight to the next due event, and so does a poll in a long run
//     of polls with no drawing, sound or delay among them (nothing could tell);
//   - without a mouse driver, mouse events pass and take no poll (traced as skipped);
//   - when the script is used up and the program has polled for a whole second with
//     no delay, it is waiting for a player that will not come: the run ends (exit 0).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>

#include "backends/shared/frame.h"
#include "backends/headless/headless.h"
#include "host/png.h"
#include "backends/shared/poll_rule.h"
#include "backends/shared/speaker.h"
#include "machine/files.h"
#include "machine/video.h"

namespace viva::platform {

namespace fs = std::filesystem;

namespace {
constexpr int kWavRate = 48000;
constexpr float kWavVolume = 0.25f;
constexpr int64_t kIdleEndMs = 1000;
// Polls in a row without drawing, sound or delay after which the program is taken to
// be waiting: the clock may go straight to the next due event. A paced loop (the help
// reveal) polls a few times between its delays and keeps its 1 ms a poll.
constexpr int kQuietPolls = 64;

// Times add up without overflow: a sum past the end of time stays there.
int64_t Later(int64_t t, int64_t ms) {
  return ms > std::numeric_limits<int64_t>::max() - t ? std::numeric_limits<int64_t>::max()
                                                      : t + ms;
}

bool IsMouse(const ScriptEvent& ev) {
  return ev.kind == ScriptEvent::Kind::Move || ev.kind == ScriptEvent::Kind::Down ||
         ev.kind == ScriptEvent::Kind::Up;
}

const char* MouseWord(ScriptEvent::Kind k) {
  return k == ScriptEvent::Kind::Move ? "move" : k == ScriptEvent::Kind::Down ? "down" : "up";
}

// The whole text to path; false when any of it could not be written (a full disk too).
bool WriteWhole(const std::string& path, const std::string& text) {
  std::string why;  // a pipe or a device is refused: its open could wait without end
  std::FILE* f = CreatePlainFile(path, why);
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

std::string WithNewline(std::string s) {
  if (s.empty() || s.back() != '\n') s += '\n';
  return s;
}

std::string KeyTrace(const std::vector<uint8_t>& bytes) {
  std::string s = "Key";
  for (uint8_t b : bytes) s += " " + std::to_string(b);
  return s;
}
}  // namespace

struct HeadlessMachine::Impl {
  HeadlessOptions opt;
  std::vector<ScriptEvent> script;
  size_t next = 0;          // the next event to apply
  int64_t due = 0;          // when it is due
  PollRule rule;            // when the next event may take effect
  int64_t idleSince = -1;   // first poll of the present run of polls once the script ended
  int64_t clock = 0;
  KeyBuffer keys;
  MouseDriver mouse;
  std::vector<ToneChange> tones;
  EndReason ended = EndReason::None;
  bool outputFailed = false;  // a snapshot, dump or WAV could not be written
  int quietPolls = 0;         // polls in a row with nothing drawn, sounded or delayed
  uint64_t seenVersion = 0;   // the video memory's version at the last poll
  size_t seenTones = 0;       // tone changes at the last poll

  Impl(HeadlessOptions o, std::vector<ScriptEvent> s)
      : opt(std::move(o)), script(std::move(s)), mouse(opt.mouse) {
    TakeWaits();
  }

  // Waits only push the next event's due time back.
  void TakeWaits() {
    while (next < script.size() && script[next].kind == ScriptEvent::Kind::Wait) {
      due = Later(due, script[next].ms);
      ++next;
    }
  }

  bool UsedUp() const { return next >= script.size() && clock >= due; }

  [[noreturn]] void End(EndReason why, int code) {
    ended = why;
    throw ProgramExit{code};
  }

  void SetClock(int64_t t) {
    if (opt.maxMs >= 0 && t > opt.maxMs) {
      clock = opt.maxMs;
      std::cerr << "viva-headless: the virtual time bound of " << opt.maxMs
                << " ms was reached\n";
      End(EndReason::TimeBound, 3);
    }
    clock = std::max(clock, t);
  }

  void CannotWrite(const std::string& path) {
    std::cerr << "viva-headless: cannot write " << path << "\n";
    outputFailed = true;
  }

  void TraceMouse() {
    if (Tracing())
      TraceLine("Mouse " + std::to_string(mouse.Buttons()) + " " + std::to_string(mouse.X()) +
                " " + std::to_string(mouse.Y()));
  }

  void ChangeMouse(int x, int y, uint16_t buttons) {
    int ox = mouse.X(), oy = mouse.Y();
    uint16_t ob = mouse.Buttons();
    mouse.SetPosition(x, y);
    mouse.SetButtons(buttons);
    if (mouse.X() != ox || mouse.Y() != oy || mouse.Buttons() != ob) TraceMouse();
  }

  void AddKey(const std::vector<uint8_t>& bytes) {
    if (keys.Push(bytes)) {
      if (Tracing()) TraceLine(KeyTrace(bytes));
    } else if (Tracing()) {
      TraceLine("KeyDropped");
    }
  }

  std::string FramePath(const std::string& name, const char* ext) const {
    std::error_code ec;
    fs::create_directories(opt.framesDir, ec);
    return (fs::path(opt.framesDir) / (name + ext)).string();
  }

  void Snap(const std::string& name, bool whole) {
    if (opt.framesDir.empty()) return;
    const VideoMemory& v = Video();
    int rows = whole ? kSurfaceRows : kScreenHeight;
    std::vector<uint8_t> px(static_cast<size_t>(kScreenWidth) * rows);
    // The visible rows as the window shows them (wrapping at the end of the memory).
    if (whole) std::copy(v.pixels.begin(), v.pixels.end(), px.begin());
    else CopyVisible(v, px.data());
    std::string path = FramePath(name, ".png");
    if (!WritePalettePng(path, px.data(), kScreenWidth, rows)) CannotWrite(path);
  }

  void DumpState(const std::string& name) {
    if (opt.framesDir.empty() || !opt.stateJson) return;
    std::string path = FramePath(name, ".json");
    if (!WriteWhole(path, WithNewline(opt.stateJson(-1)))) CannotWrite(path);
  }

  void Apply(const ScriptEvent& ev) {
    switch (ev.kind) {
      case ScriptEvent::Kind::Key: AddKey(ev.bytes); break;
      case ScriptEvent::Kind::Move: ChangeMouse(ev.x, ev.y, mouse.Buttons()); break;
      case ScriptEvent::Kind::Down:
        ChangeMouse(mouse.X(), mouse.Y(), mouse.Buttons() | ev.button);
        break;
      case ScriptEvent::Kind::Up:
        ChangeMouse(mouse.X(), mouse.Y(), mouse.Buttons() & ~ev.button);
        break;
      case ScriptEvent::Kind::Snap: Snap(ev.name, false); break;
      case ScriptEvent::Kind::SnapAll: Snap(ev.name, true); break;
      case ScriptEvent::Kind::State: DumpState(ev.name); break;
      case ScriptEvent::Kind::Close:
        if (Tracing()) TraceLine("Close");
        RequestQuit();
        break;
      case ScriptEvent::Kind::Wait: break;
    }
  }

  // Applies the next event if it is due by `until` and the program has seen the last.
  bool ApplyDue(int64_t until) {
    while (rule.MayPass() && next < script.size() && due <= until) {
      SetClock(due);
      const ScriptEvent ev = script[next++];
      due = clock;
      TakeWaits();
      if (IsMouse(ev) && !mouse.Installed()) {
        // No mouse to give it to: nothing for a poll to see, so it holds nothing up.
        if (Tracing())
          TraceLine(std::string("MouseSkipped ") + MouseWord(ev.kind) + " " +
                    (ev.kind == ScriptEvent::Kind::Move
                         ? std::to_string(ev.x) + " " + std::to_string(ev.y)
                         : std::to_string(ev.button)));
        continue;
      }
      rule.Passed(IsMouse(ev));
      Apply(ev);
      return true;
    }
    return false;
  }

  // Nothing drawn or sounded since the previous poll (and no delay, which resets it).
  bool Quiet() {
    const uint64_t v = Video().version;
    const bool quiet = v == seenVersion && tones.size() == seenTones;
    seenVersion = v;
    seenTones = tones.size();
    quietPolls = quiet ? quietPolls + 1 : 0;
    return quietPolls >= kQuietPolls;
  }

  // One poll of the program's input (see PollRule for what it lets through). blocked:
  // the program waits inside a key read, so nothing can happen before the next event
  // and the clock may go straight to it. mouseRead: the program read the mouse.
  void Poll(bool blocked = false, bool mouseRead = false) {
    bool applied = ApplyDue(clock);
    rule.Polled(blocked     ? PollRule::Poll::KeyWait
                : mouseRead ? PollRule::Poll::Mouse
                            : PollRule::Poll::Keys);
    const bool quiet = Quiet();
    if (applied) {
      idleSince = -1;
      quietPolls = 0;
      return;
    }
    if (UsedUp()) {
      if (idleSince < 0) idleSince = clock;
      else if (clock - idleSince >= kIdleEndMs) End(EndReason::Idle, 0);
      SetClock(Later(clock, 1));
      return;
    }
    idleSince = -1;
    if ((blocked || quiet) && next < script.size() && due > Later(clock, 1)) SetClock(due);
    else SetClock(Later(clock, 1));
  }

  void Delay(unsigned ms) {
    idleSince = -1;
    quietPolls = 0;
    int64_t end = Later(clock, ms);
    while (ApplyDue(end)) {
    }
    SetClock(end);
  }
};

HeadlessMachine::HeadlessMachine(HeadlessOptions options, std::vector<ScriptEvent> script)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(script))) {}

HeadlessMachine::~HeadlessMachine() = default;

bool HeadlessMachine::KeyWaiting() {
  impl_->Poll();
  return !impl_->keys.Empty();
}

uint8_t HeadlessMachine::ReadKeyByte() {
  // The program waits for a key: the script goes on until one comes.
  while (impl_->keys.Empty()) {
    impl_->Poll(true);
    CheckQuit();
  }
  impl_->rule.KeyRead();
  return impl_->keys.Pop();
}

void HeadlessMachine::MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  if (ax == 3) impl_->Poll(false, true);
  impl_->mouse.Interrupt(ax, bx, cx, dx);
}

void HeadlessMachine::ToneOn(unsigned hz) {
  impl_->tones.push_back({static_cast<double>(impl_->clock), hz});
}

void HeadlessMachine::ToneOff() { impl_->tones.push_back({static_cast<double>(impl_->clock), 0}); }

void HeadlessMachine::Delay(unsigned ms) { impl_->Delay(ms); }

uint64_t HeadlessMachine::NowMs() { return static_cast<uint64_t>(impl_->clock); }

void HeadlessMachine::GetTime(uint8_t& h, uint8_t& m, uint8_t& s, uint8_t& hs) {
  const auto& o = impl_->opt;
  int64_t start = ((static_cast<int64_t>(o.hour) * 60 + o.minute) * 60 + o.second) * 100 +
                  o.hundredths;
  int64_t t = (start + impl_->clock / 10) % (24 * 60 * 60 * 100);
  hs = static_cast<uint8_t>(t % 100);
  s = static_cast<uint8_t>(t / 100 % 60);
  m = static_cast<uint8_t>(t / 6000 % 60);
  h = static_cast<uint8_t>(t / 360000);
}

void HeadlessMachine::TextMode() { Video().graphics = false; }

void HeadlessMachine::PushKey(const std::vector<uint8_t>& bytes) { impl_->AddKey(bytes); }

void HeadlessMachine::SetMouse(int x, int y, uint16_t buttons) {
  impl_->ChangeMouse(x, y, buttons);
}

MouseDriver& HeadlessMachine::Mouse() { return impl_->mouse; }

void HeadlessMachine::AppendScript(const std::vector<ScriptEvent>& events) {
  bool wasEmpty = impl_->next >= impl_->script.size();
  impl_->script.insert(impl_->script.end(), events.begin(), events.end());
  if (wasEmpty) impl_->due = std::max(impl_->due, impl_->clock);
  impl_->TakeWaits();
}

HeadlessMachine::EndReason HeadlessMachine::Ended() const { return impl_->ended; }
bool HeadlessMachine::ScriptUsedUp() const { return impl_->UsedUp(); }

void HeadlessMachine::Finish(int exitCode) {
  const auto& o = impl_->opt;
  if (!o.wavPath.empty()) {
    const uint64_t count = static_cast<uint64_t>(impl_->clock) * (kWavRate / 1000);
    if (count > kMaxWavSamples) {
      std::cerr << "viva-headless: no WAV written: " << impl_->clock / 60000
                << " minutes of sound do not fit in a WAV file (at most "
                << kMaxWavSamples / kWavRate / 60 << " minutes at " << kWavRate
                << " Hz); end the run sooner (--max-ms) or leave out --wav\n";
      impl_->outputFailed = true;
    } else {
      SquareWaveRenderer r(kWavRate, kWavVolume);
      for (const auto& t : impl_->tones) r.Add(t);
      int64_t first = 0;
      bool ok = WriteWavStream(o.wavPath, count, kWavRate, [&](float* out, size_t n) {
        r.Render(first, out, n);
        first += static_cast<int64_t>(n);
      });
      if (!ok) impl_->CannotWrite(o.wavPath);
    }
  }
  if (!o.statePath.empty() && o.stateJson &&
      !WriteWhole(o.statePath, WithNewline(o.stateJson(exitCode))))
    impl_->CannotWrite(o.statePath);
}

bool HeadlessMachine::OutputFailed() const { return impl_->outputFailed; }

}  // namespace viva::platform
