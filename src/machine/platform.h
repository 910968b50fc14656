// SPDX-License-Identifier: GPL-3.0-or-later
// The machine the game runs on: keyboard buffer, mouse driver, speaker, clock and delay,
// video memory, program end. One interface, three back ends (backends/sdl, web, headless).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace viva::platform {

// What a back end provides. The free functions below are what the layers above call;
// they add the rules that every back end shares (the 18 Hz rule, tracing).
class Backend {
 public:
  virtual ~Backend() = default;

  // Keyboard BIOS: a key byte is waiting; read one byte (waits for a key).
  virtual bool KeyWaiting() = 0;
  virtual uint8_t ReadKeyByte() = 0;

  // Mouse driver (interrupt 0x33), registers in and out; see mouse.h for the semantics.
  virtual void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) = 0;

  // PC speaker; hz > 18 here (the free function filters the rest).
  virtual void ToneOn(unsigned hz) = 0;
  virtual void ToneOff() = 0;

  // Delay of ms milliseconds, drift-free over a run of delays.
  virtual void Delay(unsigned ms) = 0;

  // The program's clock in milliseconds since start (virtual in headless runs).
  virtual uint64_t NowMs() = 0;
  // Time of day for the random seed.
  virtual void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) = 0;

  // Video BIOS text mode 3: the graphics are over; the window closes.
  virtual void TextMode() = 0;

  // Shows a runtime error to the player (the window back end: a message box).
  virtual void ShowError(const std::string& message) { (void)message; }
  // Tells the player something at start that does not end the game (a best-ten file
  // that will not be saved); the window back end shows a message box over the window.
  virtual void ShowNotice(const std::string& message) { (void)message; }
  // A file of the game's was just replaced on disk (a back end may copy it elsewhere).
  virtual void FileWritten(const std::string& path) { (void)path; }
  // The program waits on another program (a lock it holds) for up to ms milliseconds of
  // real time; the window keeps handling its events, so a close is seen meanwhile.
  virtual void WaitOnOtherProgram(unsigned ms);
  // A table file's folder is locked for a read and replacement, and unlocked again: a
  // back end that keeps the file elsewhere brings in what is kept there now.
  virtual void TableLocked(const std::string& folder) { (void)folder; }
  virtual void TableUnlocked(const std::string& folder) { (void)folder; }
};

void SetBackend(Backend* backend);
Backend& Machine();
bool HasBackend();

// --- what the game calls -------------------------------------------------------------

bool KeyPressed();           // a key byte is waiting
uint8_t ReadKey();           // one key byte; waits
void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
void Sound(unsigned hz);     // tone on; hz <= 18 leaves the speaker as it was
void NoSound();              // tone off
void Delay(unsigned ms);
void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);
uint64_t NowMs();
void TextMode();
// The host's local time of day, for back ends on a real clock.
void HostTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);
void FileWritten(const std::string& path);  // tells the back end, if there is one
void WaitOnOtherProgram(unsigned ms);       // through the back end, if there is one
void TableLocked(const std::string& folder);  // likewise
void TableUnlocked(const std::string& folder);

// The pointer on view follows the host's mouse wherever time passes (delays, tones,
// frames shown), as a mouse driver moves its pointer at every interrupt; what the
// program reads stays what its reads give. The display driver installs how it moves;
// the back ends call MovePointer with the host's pointer on the screen.
using PointerMover = void (*)(int x, int y);
void SetPointerMover(PointerMover mover);
void MovePointer(int x, int y);

// --- trace -------------------------------------------------------------------------
// One line per driver command, stroked-text call and machine event:
//   "<ms> <Name> <params...>"   texts in double quotes, as UTF-8.
bool Tracing();
void SetTraceSink(std::FILE* sink);  // nullptr stops tracing
void TraceLine(std::string_view nameAndParams);  // prefixes the time

// --- program end -------------------------------------------------------------------
// Thrown to end the program; the entry (control/) catches it and returns Code.
struct ProgramExit {
  int code;
};

// A window close, SIGINT or SIGTERM: the game leaves by the path of "Exit".
// Back ends throw this from an input or delay call once the end was asked for.
struct QuitRequested {};

// Asks for an orderly end (signal-safe: only sets a flag); the back end throws
// QuitRequested at its next input or delay call.
// QuitRequested is thrown once per request, so the Exit path that follows may still
// delay; ClearQuit forgets the request.
void RequestQuit();
bool QuitPending();
void ClearQuit();
// Throws QuitRequested when an end was asked for and not yet thrown; the free input and
// delay functions call it, and so do back ends inside their own waits.
void CheckQuit();
// SIGINT, SIGTERM and SIGHUP (the terminal closed) call RequestQuit.
void InstallQuitSignals();

}  // namespace viva::platform
