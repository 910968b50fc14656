// SPDX-License-Identifier: GPL-3.0-or-later
// The machine on a real clock, written once for the window and the page: the delays,
// the waiting key read, the polls of the keys and the mouse, the rule that lets an idle
// program rest, the speaker's tone changes stamped on the program's clock, the pointer
// that follows the mouse, the recording of the player's input, the program's end.
//
// A host (the SDL window, the browser page, a test's fake) implements RealTimeHost: its
// clock, how it sleeps and shows a frame, its speaker and its messages. It hands its
// input to the machine through the Host* calls below:
//   HostKey(bytes)    key bytes as the keyboard BIOS gives them (see host_keys.h for the
//                     rule that makes them from a host's key press and typed text);
//   HostMouse(...)    every mouse event: the host's own coordinates, the picture's box in
//                     them (PictureBox), and all buttons (bit 0 left, 1 right, 2 middle);
//                     a touch that stands for a click gives a press and a release here;
//   HostClose()       the player closed the window (RequestQuit does the rest).
// They are called from the program's thread: from Pump, WaitForInput and SleepInDelay,
// or (the page) from the browser's event callbacks while the program sleeps in one of
// them. Nothing here blocks except through the host.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/shared/delay_schedule.h"
#include "backends/shared/input_gate.h"
#include "backends/shared/pacing_clock.h"
#include "backends/shared/polled_mouse.h"
#include "backends/shared/recorder.h"
#include "machine/platform.h"

namespace viva::platform {

class RealTimeHost {
 public:
  virtual ~RealTimeHost() = default;

  // The host's steady clock; the program's clock (NowMs) counts from Origin.
  virtual PaceTime Now() = 0;
  virtual PaceTime Origin() = 0;

  // Takes in the input events that came (the window polls its queue; the page's come by
  // themselves while the program sleeps).
  virtual void Pump() {}
  // Shows the screen if it changed and the host's pacing lets it, no later than notAfter
  // where a delay is running.
  virtual void Present(PaceTime notAfter) = 0;
  // A poll that let nothing through; inRun: between the delays of a paced run (a frame
  // shown here would count as the program's time). The window shows a frame here; the
  // page lets the browser draw when the program kept it busy too long.
  virtual void Polled(bool inRun) = 0;
  // The program waits for the player: sleep until an input event comes or ms pass.
  virtual void WaitForInput(unsigned ms) = 0;
  // Inside a delay that ends at deadline: sleep until the host next wants to act (a
  // frame due) or the deadline. The delay ends once less than DelayGrain is left.
  virtual void SleepInDelay(PaceTime now, PaceTime deadline) = 0;
  virtual PaceDuration DelayGrain() { return PaceDuration(1); }

  // The speaker: a tone of hz (0: off) from the program's time programMs; Quiet: the
  // program waits, the host may stop its audio after a while of silence.
  virtual void Tone(double programMs, unsigned hz) = 0;
  virtual void Quiet(double programMs) { (void)programMs; }

  // The program waits for the player with all input read (true), or works again.
  virtual void Waiting(bool waiting) { (void)waiting; }

  // As Backend's.
  virtual void TextMode() = 0;
  virtual void ShowError(const std::string& message) { (void)message; }
  virtual void ShowNotice(const std::string& message) { (void)message; }
  virtual void FileWritten(const std::string& path) { (void)path; }
  virtual void TableLocked(const std::string& folder) { (void)folder; }
  virtual void TableUnlocked(const std::string& folder) { (void)folder; }
  // The program waits on another program (a lock it holds) for up to ms of real time;
  // a host with a window keeps handling its events meanwhile.
  virtual void WaitOnOtherProgram(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

// How long a host rests when the program waits.
struct RestTimes {
  unsigned idlePollMs = 25;  // a poll after kIdlePolls quiet ones
  unsigned keyReadMs = 20;   // a key read that waits
};

// The picture's box in a host's coordinates: the largest rectangle of the display's
// shape (4:3, as an EGA picture filled its monitor, or 640:350 with square pixels) that
// fits w x h, centred.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
Box PictureBox(int w, int h, bool aspect);
// The screen's pixel under the host's point (px, py) of a picture shown in box,
// clamped to the screen.
void PointOnScreen(double px, double py, double boxX, double boxY, double boxW, double boxH, int& x,
                   int& y);

class RealTimeMachine : public Backend {
 public:
  // Polls in a row without drawing, delaying or new input after which the program is
  // taken to be waiting for the player: from then on each poll may rest.
  static constexpr int kIdlePolls = 64;

  RealTimeMachine(RealTimeHost& host, bool mouse, RestTimes rest);
  ~RealTimeMachine() override;
  RealTimeMachine(const RealTimeMachine&) = delete;
  RealTimeMachine& operator=(const RealTimeMachine&) = delete;

  // The player's input written as a viva-headless script; hint: the replay's options.
  // False when the file cannot be written (the game plays on without it).
  bool Record(const std::string& path, const std::string& hint);

  // --- the host's input ---------------------------------------------------------
  void HostKey(const std::vector<uint8_t>& bytes);
  // The pointer at (hostX, hostY) in the host's coordinates, the picture shown in box
  // there (both in the same units), with these buttons held.
  void HostMouse(double hostX, double hostY, double boxX, double boxY, double boxW, double boxH,
                 uint16_t buttons);
  bool MouseInstalled() { return input_.Mouse().Installed(); }
  // Input is still waiting for the program to read it.
  bool Unread() { return input_.Pending() || !input_.Keys().Empty(); }
  // The program is ending: the recording ends here, however the end came.
  void EndRecording();

  // --- Backend ------------------------------------------------------------------
  bool KeyWaiting() override;
  uint8_t ReadKeyByte() override;
  void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) override;
  void ToneOn(unsigned hz) override;
  void ToneOff() override;
  void Delay(unsigned ms) override;
  uint64_t NowMs() override;
  void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) override;
  void TextMode() override;
  void ShowError(const std::string& message) override;
  void ShowNotice(const std::string& message) override { host_.ShowNotice(message); }
  void FileWritten(const std::string& path) override { host_.FileWritten(path); }
  void TableLocked(const std::string& folder) override { host_.TableLocked(folder); }
  void TableUnlocked(const std::string& folder) override { host_.TableUnlocked(folder); }
  void WaitOnOtherProgram(unsigned ms) override;

 private:
  void Poll(bool mouseRead);
  void Rest(unsigned ms);
  void Show(PaceTime notAfter);
  void SetWaiting(bool waiting);
  void NoteQuit();
  double ProgramMs();
  int64_t ClockMs();

  RealTimeHost& host_;
  RestTimes rest_;
  InputGate input_;
  PolledMouse hostMouse_;  // host mouse events until the program reads the mouse
  HostPointer pointer_;    // the host pointer's place on the screen
  DelaySchedule delays_;
  int polls_ = 0;
  uint64_t seenVersion_ = 0;
  bool waiting_ = false;
  bool closeNoted_ = false;
  std::FILE* recordFile_ = nullptr;
  std::string recordPath_;
  std::unique_ptr<InputRecorder> recorder_;
};

}  // namespace viva::platform
