// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the game tests: a headless machine fed from a script, and the driver
// commands the code under test sends, as readable lines.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "driver/driver.h"
#include "game/state.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "backends/headless/headless.h"
#include "machine/platform.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/shared.h"
#include "screen/widgets.h"

namespace viva::gametest {

inline std::string Format(const DriverRecord& r) {
  std::string s = driver::CommandName(r.command);
  if (r.command == driver::kDrvText) {
    std::string t;
    for (uint16_t w : r.words) t += static_cast<char>(w);
    return s + " \"" + Utf8FromCp866(t) + "\"";
  }
  for (uint16_t w : r.words) s += " " + std::to_string(static_cast<int16_t>(w));
  return s;
}

// The CP866 letter of the board with index i (1..32), as UTF-8.
inline std::string LetterName(int i) {
  return Utf8FromCp866(std::string(1, static_cast<char>(0x80 + i - 1)));
}

// The board cell of index i: (x, y) of its top-left corner.
inline int CellX(int i) { return ((i - 1) % 8) * 32 + 44; }
inline int CellY(int i) { return ((i - 1) / 8) * 28 + 160; }

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    UnloadDriverForTests();
    SetDriverRecorder(&records_);
    SoundOn = true;
    // The stroked fonts come from the game's data folder; text is drawn in the normal
    // style, as during play.
    platform::SetCurrentDir(VIVA_SOURCE_DIR "/data");
    bgi::ResetForTests();
    bgi::InitGraph(4, 1, "");
    TextFont = static_cast<uint8_t>(bgi::InstallUserFont("trip"));
    NormalTextStyle();
    PointerEnabled = false;
    LastKey = 0;
    MouseButtons = 0;
  }
  void TearDown() override {
    platform::SetTraceSink(nullptr);
    if (trace_ != nullptr) std::fclose(trace_);
    trace_ = nullptr;
    SetDriverRecorder(nullptr);
    platform::SetBackend(nullptr);
    platform::SetCurrentDir(".");
  }

  // A fresh machine with the script queued; the mouse is reset as at start-up.
  void Start(const std::string& script, bool mouse = true) {
    platform::HeadlessOptions o;
    o.mouse = mouse;
    o.maxMs = 600000;
    std::vector<platform::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseScript(script, events, error)) << error;
    machine_ = std::make_unique<platform::HeadlessMachine>(o, events);
    platform::SetBackend(machine_.get());
    MousePresent = ResetMouse();
    SetMouseRangeX(10, 630);
    SetMouseRangeY(10, 340);
    MouseX = MouseY = PointerX = PointerY = 0;
    ReadMouse(MouseButtons, MouseX, MouseY);
    PointerX = MouseX;
    PointerY = MouseY;
    records_.clear();
    if (trace_ != nullptr) std::fclose(trace_);
    trace_ = std::tmpfile();
    platform::SetTraceSink(trace_);
  }

  // The trace since Start without its times: stroked text and machine events (the
  // driver is not loaded, so its commands are only in Commands()).
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const std::string& line : TraceLines()) {
      const size_t sp = line.find(' ');
      out.push_back(sp == std::string::npos ? line : line.substr(sp + 1));
    }
    return out;
  }
  // The trace lines with their times: (ms, the rest).
  std::vector<std::pair<long long, std::string>> TimedTrace() const {
    std::vector<std::pair<long long, std::string>> out;
    for (const std::string& line : TraceLines()) {
      const size_t sp = line.find(' ');
      if (sp == std::string::npos) continue;
      out.emplace_back(std::atoll(line.substr(0, sp).c_str()), line.substr(sp + 1));
    }
    return out;
  }
  // The raw trace lines, the file left positioned for more.
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> out;
    if (trace_ == nullptr) return out;
    std::fflush(trace_);
    std::rewind(trace_);
    char buf[4096];
    while (std::fgets(buf, sizeof buf, trace_)) {
      std::string line(buf);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      out.push_back(line);
    }
    std::fseek(trace_, 0, SEEK_END);
    return out;
  }
  // Trace lines that begin with prefix.
  std::vector<std::string> TraceOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : Trace())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  // Runs f; a program end (the script used up while waiting) fails the test with the
  // trace's tail, instead of an unknown exception.
  template <class F>
  void Run(F f) {
    try {
      f();
    } catch (const platform::ProgramExit& e) {
      auto t = Trace();
      std::string tail;
      for (size_t i = t.size() > 15 ? t.size() - 15 : 0; i < t.size(); ++i) tail += t[i] + "\n";
      ADD_FAILURE() << "program ended with " << e.code << "; trace tail:\n" << tail;
    }
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const DriverRecord& r : records_) out.push_back(Format(r));
    return out;
  }
  int Count(const std::string& line) const {
    auto c = Commands();
    return static_cast<int>(std::count(c.begin(), c.end(), line));
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  void Clear() { records_.clear(); }

  // The face colours a button at (x, y) of size w x h was drawn with, in order.
  std::vector<int> Faces(int x, int y, int w = 28, int h = 25) const {
    std::vector<int> out;
    int colour = -1;
    for (const DriverRecord& r : records_) {
      if (r.command == driver::kDrvSetColor && !r.words.empty()) colour = r.words[0];
      if (r.command == driver::kDrvBar && r.words.size() == 4 && r.words[0] == x &&
          r.words[1] == y && r.words[2] == x + w && r.words[3] == y + h)
        out.push_back(colour);
    }
    return out;
  }

  std::vector<DriverRecord> records_;
  std::FILE* trace_ = nullptr;
  std::unique_ptr<platform::HeadlessMachine> machine_;
};

// A one-letter DrawButton as it reaches the driver starts with its face bar.
inline std::string FaceBar(int x, int y, int w = 28, int h = 25) {
  return "DrvBar " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + w) +
         " " + std::to_string(y + h);
}

}  // namespace viva::gametest
