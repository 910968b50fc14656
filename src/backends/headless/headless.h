// SPDX-License-Identifier: GPL-3.0-or-later
// The headless machine: a virtual clock, scripted input, PNG snapshots, a trace and a
// WAV of the speaker. Delays advance the clock at once, so a whole game runs in
// milliseconds and always the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keys.h"
#include "machine/mouse.h"
#include "machine/platform.h"

namespace viva::platform {

// A key's bytes held in place (a script holds millions of them): one byte, or 0 and the
// byte of an extended key.
class KeyBytes {
 public:
  KeyBytes() = default;
  KeyBytes(const std::vector<uint8_t>& bytes);  // NOLINT: stands in for the vector
  operator std::vector<uint8_t>() const { return {bytes_, bytes_ + size_}; }  // NOLINT
  friend bool operator==(const KeyBytes& a, const std::vector<uint8_t>& b) {
    return std::vector<uint8_t>(a) == b;
  }

 private:
  uint8_t size_ = 0;
  uint8_t bytes_[2] = {};
};

// The name of a snapshot or a state dump, in the room of a pointer: most events have none.
class ScriptName {
 public:
  ScriptName() = default;
  ScriptName(const std::string& name);  // NOLINT: stands in for the string
  ScriptName(const ScriptName& other) : ScriptName(other.Str()) {}
  ScriptName& operator=(const ScriptName& other) {
    if (this != &other) *this = ScriptName(other.Str());
    return *this;
  }
  ScriptName(ScriptName&&) noexcept = default;
  ScriptName& operator=(ScriptName&&) noexcept = default;
  operator const std::string&() const { return Str(); }  // NOLINT
  friend bool operator==(const ScriptName& a, std::string_view b) { return a.Str() == b; }

 private:
  const std::string& Str() const;
  std::unique_ptr<const std::string> name_;
};

// One line of a script (see ParseScript for the language), in 32 bytes.
struct ScriptEvent {
  enum class Kind : uint8_t { Key, Move, Down, Up, Wait, Snap, SnapAll, State, Close };
  Kind kind;
  KeyBytes bytes;              // Key: the key's bytes
  uint16_t button = 0;         // Down/Up: bit mask (1 left, 2 right, 4 middle)
  int16_t x = 0, y = 0;        // Move
  int line = 0;                // source line, for messages
  int64_t ms = 0;              // Wait
  ScriptName name;             // Snap, SnapAll, State
};
static_assert(sizeof(ScriptEvent) <= 32);

// Bounds on a script, so that no file (a device, a huge line) can exhaust memory; the
// events are bound as well, as one line may hold thousands of typed keys.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;
constexpr size_t kMaxScriptLine = 4096;
constexpr size_t kMaxScriptEvents = size_t{1} << 21;

// Parses a script; on error returns false with a message naming the line.
//   key NAME | type TEXT | byte N... | move X Y | down B | up B | click X Y [B]
//   wait MS | snap NAME | snapall NAME | state NAME | close        (# comments)
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);
// Reads a script file whole (at most kMaxScriptBytes); false with a message otherwise.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// The virtual time a run may take unless --max-ms says otherwise (a day), and the
// most it may be given (so that no sum of times can overflow).
constexpr int64_t kDefaultMaxMs = int64_t{24} * 60 * 60 * 1000;
constexpr int64_t kLongestMaxMs = int64_t{1} << 50;

struct HeadlessOptions {
  bool mouse = true;
  uint8_t hour = 12, minute = 0, second = 0, hundredths = 0;
  std::string framesDir;     // snap/snapall target; empty: snaps are skipped
  std::string wavPath;       // empty: no WAV
  int64_t maxMs = kDefaultMaxMs;  // virtual-time bound; exceeded ends with exit code 3
  // Called for `state NAME` lines (exitCode -1) and at the end: the game state as JSON.
  std::function<std::string(int exitCode)> stateJson;
  std::string statePath;     // --state FILE; `state NAME` writes NAME.json in framesDir
};

class HeadlessMachine : public Backend {
 public:
  HeadlessMachine(HeadlessOptions options, std::vector<ScriptEvent> script);
  ~HeadlessMachine() override;

  bool KeyWaiting() override;
  uint8_t ReadKeyByte() override;
  void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) override;
  void ToneOn(unsigned hz) override;
  void ToneOff() override;
  void Delay(unsigned ms) override;
  uint64_t NowMs() override;
  void GetTime(uint8_t& h, uint8_t& m, uint8_t& s, uint8_t& hs) override;
  void TextMode() override;

  // For in-process tests: queue input without a script. Keys go straight into the
  // buffer; mouse changes take effect at once.
  void PushKey(const std::vector<uint8_t>& bytes);
  void SetMouse(int x, int y, uint16_t buttons);
  MouseDriver& Mouse();
  // Appends events to the script.
  void AppendScript(const std::vector<ScriptEvent>& events);

  // Writes the WAV (if asked) and the final state; called at the end of a run.
  void Finish(int exitCode);
  // A snapshot, state dump or the WAV could not be written (a message was printed).
  bool OutputFailed() const;

  // How the run ended when the machine itself ended it (ProgramExit thrown from an
  // input or delay call): the script was used up and the program sat waiting (exit 0),
  // or the virtual time bound was passed (exit 3).
  enum class EndReason { None, Idle, TimeBound };
  EndReason Ended() const;
  bool ScriptUsedUp() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// viva-headless [--data DIR] [--script FILE] [--clock HH:MM:SS.hh] [--no-mouse]
//               [--frames DIR] [--trace FILE] [--wav FILE] [--state FILE]
//               [--max-ms N] [-- game arguments...]
struct HeadlessCommandLine {
  std::string dataDir = ".";
  bool dataGiven = false;    // --data was given; else the game's own search applies
  std::string scriptPath, tracePath;
  HeadlessOptions options;
  std::vector<std::string> gameArgs;
};
bool ParseHeadlessArgs(int argc, char** argv, HeadlessCommandLine& out, std::string& error);
extern const char* const kHeadlessUsage;

// The exit code of a run that ended well but left an output unwritten.
constexpr int kOutputFailedExit = 4;

// A whole headless run: current directory, script, trace, machine; runs the program,
// then writes the WAV and the state. Returns the exit code (2 for a bad script, 4 when
// an output could not be written and the run ended with 0).
// stateJson gives the game state for an exit code (-1 while the program runs).
int RunHeadless(HeadlessCommandLine cmd,
                const std::function<int(const std::vector<std::string>&)>& program,
                const std::function<std::string(int exitCode)>& stateJson);

}  // namespace viva::platform
