// SPDX-License-Identifier: GPL-3.0-or-later
// The machine on a real clock. The program polls in tight loops, so the machine decides
// when a poll may rest and the host when to show a frame.
#include "backends/shared/realtime_machine.h"

#include <algorithm>
#include <cmath>

#include "machine/files.h"
#include "machine/video.h"

namespace viva::platform {

Box PictureBox(int w, int h, bool aspect) {
  const double shapeW = kScreenWidth, shapeH = aspect ? 480 : kScreenHeight;
  const double s = std::min(w / shapeW, h / shapeH);
  const int bw = std::max(1, static_cast<int>(std::lround(shapeW * s)));
  const int bh = std::max(1, static_cast<int>(std::lround(shapeH * s)));
  return Box{(w - bw) / 2, (h - bh) / 2, bw, bh};
}

void PointOnScreen(double px, double py, double boxX, double boxY, double boxW, double boxH, int& x,
                   int& y) {
  x = static_cast<int>(std::floor((px - boxX) * kScreenWidth / std::max(boxW, 1e-9)));
  y = static_cast<int>(std::floor((py - boxY) * kScreenHeight / std::max(boxH, 1e-9)));
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
}

RealTimeMachine::RealTimeMachine(RealTimeHost& host, bool mouse, RestTimes rest)
    : host_(host), rest_(rest), input_(mouse) {}

RealTimeMachine::~RealTimeMachine() {
  EndRecording();
  if (std::FILE* f = recordFile_) {
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed)
      std::fprintf(stderr, "viva: the recording %s could not be written whole\n",
                   recordPath_.c_str());
  }
}

bool RealTimeMachine::Record(const std::string& path, const std::string& hint) {
  std::string why;
  recordFile_ = CreatePlainFile(path, why);
  if (!recordFile_) {
    std::fprintf(stderr, "viva: cannot write the recording %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  recordPath_ = path;
  std::FILE* f = recordFile_;
  recorder_ = std::make_unique<InputRecorder>([f](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fflush(f);  // the program may end by a runtime error report
  });
  recorder_->SetReplayHint(hint);
  input_.SetRecorder(recorder_.get());
  return true;
}

// --- the host's input -------------------------------------------------------------

void RealTimeMachine::HostKey(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  input_.HostKey(bytes);
  polls_ = 0;
  SetWaiting(false);
}

void RealTimeMachine::HostMouse(double hostX, double hostY, double boxX, double boxY, double boxW,
                                double boxH, uint16_t buttons) {
  if (!input_.Mouse().Installed()) return;
  int x = 0, y = 0;
  PointOnScreen(hostX, hostY, boxX, boxY, boxW, boxH, x, y);
  // In sixteenths of the host's unit: whole numbers, fine enough to tell a change.
  auto n = [](double v) { return static_cast<int>(std::lround(v * 16)); };
  pointer_.At({n(boxX), n(boxY), n(boxW), n(boxH)}, n(hostX), n(hostY), x, y);
  hostMouse_.Host(pointer_.X(), pointer_.Y(), buttons);
  polls_ = 0;
  SetWaiting(false);
}

void RealTimeMachine::EndRecording() {
  if (closeNoted_) return;
  closeNoted_ = true;
  input_.HostClose();
}

// A window close, a signal: noted once, in the trace and the recording.
void RealTimeMachine::NoteQuit() {
  if (!closeNoted_ && QuitPending()) {
    closeNoted_ = true;
    if (Tracing()) TraceLine("Close");
    input_.HostClose();
  }
}

// --- the program's calls ----------------------------------------------------------

int64_t RealTimeMachine::ClockMs() { return static_cast<int64_t>(NowMs()); }

uint64_t RealTimeMachine::NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(host_.Now() - host_.Origin()).count());
}

// Right after a delay the program's clock is the delay's deadline, so note lengths come
// out as the program asked, not as the host woke it or a slow frame held it up.
double RealTimeMachine::ProgramMs() {
  return std::chrono::duration<double, std::milli>(delays_.ProgramTime(host_.Now()) -
                                                   host_.Origin())
      .count();
}

// Waiting means nothing the player sent is left unread.
void RealTimeMachine::SetWaiting(bool waiting) {
  if (waiting && Unread()) waiting = false;
  if (waiting == waiting_) return;
  waiting_ = waiting;
  host_.Waiting(waiting);
}

void RealTimeMachine::Show(PaceTime notAfter) {
  FollowHostPointer(hostMouse_, input_.Mouse());
  host_.Present(notAfter);
}

// Waiting for the player: what is buffered (the trace) goes out now, so it can be
// followed live, and no write falls inside a paced run of delays.
void RealTimeMachine::Rest(unsigned ms) {
  SetWaiting(true);
  host_.Quiet(std::chrono::duration<double, std::milli>(host_.Now() - host_.Origin()).count());
  std::fflush(nullptr);
  Show(PaceTime::max());
  host_.WaitForInput(ms);
  host_.Pump();
  NoteQuit();
  Show(PaceTime::max());
}

// One poll of the keyboard or the mouse. Busy at first; once the program has polled many
// times with nothing happening, each poll rests until an event or a few ms.
void RealTimeMachine::Poll(bool mouseRead) {
  host_.Pump();
  NoteQuit();
  if (mouseRead) hostMouse_.Read(ClockMs(), input_);
  if (input_.Poll(mouseRead)) {
    polls_ = 0;
    SetWaiting(false);
    return;
  }
  FollowHostPointer(hostMouse_, input_.Mouse());
  host_.Polled(delays_.InRun(host_.Now()));
  const uint64_t v = Video().version;
  if (v != seenVersion_) {
    seenVersion_ = v;
    polls_ = 0;
    SetWaiting(false);
  }
  if (++polls_ > kIdlePolls) Rest(rest_.idlePollMs);
}

bool RealTimeMachine::KeyWaiting() {
  Poll(false);
  NoteQuit();
  return !input_.Keys().Empty();
}

uint8_t RealTimeMachine::ReadKeyByte() {
  while (input_.Keys().Empty()) {
    // The end was asked for: the caller's next call ends the program; an extended-key
    // prefix makes it read once more at most.
    if (QuitPending()) {
      NoteQuit();
      return 0;
    }
    host_.Pump();
    // A read that waits for a key: a click still in the gate goes through as well.
    if (input_.Poll(false, true)) continue;
    Rest(rest_.keyReadMs);
  }
  SetWaiting(false);
  polls_ = 0;
  input_.Read();
  return input_.Keys().Pop();
}

void RealTimeMachine::MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  if (ax == 3) Poll(true);
  input_.Mouse().Interrupt(ax, bx, cx, dx);
  NoteQuit();
}

void RealTimeMachine::ToneOn(unsigned hz) {
  host_.Tone(ProgramMs(), hz);
  FollowHostPointer(hostMouse_, input_.Mouse());
}

void RealTimeMachine::ToneOff() {
  host_.Tone(ProgramMs(), 0);
  FollowHostPointer(hostMouse_, input_.Mouse());
}

// Drift-free: each delay of a run ends at the run's deadline, which moves on by exactly
// the delay's length, so late wake-ups and slow frames do not add up.
void RealTimeMachine::Delay(unsigned ms) {
  polls_ = 0;
  SetWaiting(false);
  const bool quitAtStart = QuitPending();
  PaceTime now = host_.Now();
  const PaceTime deadline = delays_.Begin(now, ms);
  const PaceTime begun = now;
  input_.BeginDelay(ms);
  hostMouse_.Delay();
  for (;;) {
    host_.Pump();
    if (input_.Pending()) {
      input_.Step(
          std::chrono::duration_cast<std::chrono::milliseconds>(host_.Now() - begun).count());
    }
    Show(deadline);
    // Asked to end during the delay: the program's next call takes it out.
    if (!quitAtStart && QuitPending()) break;
    now = host_.Now();
    if (deadline - now < host_.DelayGrain()) break;
    host_.SleepInDelay(now, deadline);
  }
  input_.EndDelay();
  NoteQuit();
  delays_.Returned(host_.Now());
}

// Not the program's own time: no frame pacing, no input let through; the host's events
// only, so a close is seen meanwhile.
void RealTimeMachine::WaitOnOtherProgram(unsigned ms) { host_.WaitOnOtherProgram(ms); }

void RealTimeMachine::GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second,
                              uint8_t& hundredths) {
  HostTimeOfDay(hour, minute, second, hundredths);
  // The first reading seeds the game's random generator: the replay starts from it.
  if (recorder_ && !recorder_->Started()) recorder_->Start(hour, minute, second, hundredths);
}

void RealTimeMachine::TextMode() {
  EndRecording();
  Video().graphics = false;
  host_.TextMode();
}

void RealTimeMachine::ShowError(const std::string& message) {
  EndRecording();
  host_.ShowError(message);
}

}  // namespace viva::platform
