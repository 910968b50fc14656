// SPDX-License-Identifier: GPL-3.0-or-later
// The free functions the game calls, over whichever back end is installed. The rules
// every back end shares live here: the 18 Hz rule, the quit flag, the trace.
#include "machine/platform.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

#include "machine/video.h"

namespace viva::platform {

namespace {
Backend* g_backend = nullptr;
std::FILE* g_trace = nullptr;
// Set from signal handlers: only a lock-free atomic flag is safe there.
volatile std::sig_atomic_t g_quitPending = 0;
// QuitRequested is thrown once per request, so the Exit path that follows can still
// delay and read the clock without being thrown out again.
bool g_quitThrown = false;

PointerMover g_pointerMover = nullptr;

extern "C" void OnQuitSignal(int) { g_quitPending = 1; }
}  // namespace

void CheckQuit() {
  if (g_quitPending && !g_quitThrown) {
    g_quitThrown = true;
    throw QuitRequested{};
  }
}

VideoMemory& Video() {
  static VideoMemory video;
  return video;
}

void SetBackend(Backend* backend) { g_backend = backend; }

Backend& Machine() {
  if (!g_backend) throw std::logic_error("no machine back end installed");
  return *g_backend;
}

bool HasBackend() { return g_backend != nullptr; }

bool KeyPressed() {
  CheckQuit();
  bool waiting = Machine().KeyWaiting();
  CheckQuit();
  return waiting;
}

uint8_t ReadKey() {
  CheckQuit();
  return Machine().ReadKeyByte();
}

void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  CheckQuit();
  // Function 3 is polled all the time; only the set-up calls are worth a trace line.
  if (Tracing() && ax != 3) {
    TraceLine("Int33 " + std::to_string(ax) + " " + std::to_string(bx) + " " +
              std::to_string(cx) + " " + std::to_string(dx));
  }
  Machine().MouseInterrupt(ax, bx, cx, dx);
}

void Sound(unsigned hz) {
  // The timer cannot divide its clock down below about 18.2 Hz; such a request is
  // dropped and whatever the speaker was doing goes on.
  if (hz <= 18) return;
  if (Tracing()) TraceLine("ToneOn " + std::to_string(hz));
  Machine().ToneOn(hz);
}

void NoSound() {
  if (Tracing()) TraceLine("ToneOff");
  Machine().ToneOff();
}

void Delay(unsigned ms) {
  CheckQuit();
  Machine().Delay(ms);
}

void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  Machine().GetTime(hour, minute, second, hundredths);
}

uint64_t NowMs() { return g_backend ? g_backend->NowMs() : 0; }

void TextMode() {
  if (Tracing()) TraceLine("TextMode");
  Machine().TextMode();
}

void FileWritten(const std::string& path) {
  if (HasBackend()) Machine().FileWritten(path);
}

void SetPointerMover(PointerMover mover) { g_pointerMover = mover; }

void MovePointer(int x, int y) {
  if (g_pointerMover) g_pointerMover(x, y);
}

void TableLocked(const std::string& folder) {
  if (HasBackend()) Machine().TableLocked(folder);
}

void TableUnlocked(const std::string& folder) {
  if (HasBackend()) Machine().TableUnlocked(folder);
}

bool Tracing() { return g_trace != nullptr; }

void SetTraceSink(std::FILE* sink) {
  if (g_trace) std::fflush(g_trace);
  g_trace = sink;
}

void TraceLine(std::string_view nameAndParams) {
  if (!g_trace) return;
  std::string line = std::to_string(NowMs());
  line += ' ';
  line += nameAndParams;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), g_trace);
}

void Backend::WaitOnOtherProgram(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WaitOnOtherProgram(unsigned ms) {
  if (g_backend) {
    g_backend->WaitOnOtherProgram(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void RequestQuit() { g_quitPending = 1; }
bool QuitPending() { return g_quitPending != 0; }
void ClearQuit() {
  g_quitPending = 0;
  g_quitThrown = false;
}

void InstallQuitSignals() {
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGHUP, OnQuitSignal);
}

void HostTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  hour = static_cast<uint8_t>(tm.tm_hour);
  minute = static_cast<uint8_t>(tm.tm_min);
  second = static_cast<uint8_t>(tm.tm_sec);
  hundredths = static_cast<uint8_t>(ms / 10);
}

}  // namespace viva::platform
