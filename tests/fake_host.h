// SPDX-License-Identifier: GPL-3.0-or-later
// A host for the real-time machine on a clock of its own: the host's input comes at given
// pumps of the program's calls (a phase the program names, and the pumps since), time
// moves 1 ms a pump, a rest or a sleep in a delay its length (and a sleep may wake late).
// What the machine asks of the host is written down.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/shared/realtime_machine.h"

namespace viva::testing {

class FakeHost : public platform::RealTimeHost {
 public:
  using Action = std::function<void(platform::RealTimeMachine&)>;
  using Schedule = std::map<std::pair<int, int>, std::vector<Action>>;

  explicit FakeHost(Schedule schedule = {}) : schedule_(std::move(schedule)) {}
  void Attach(platform::RealTimeMachine* machine) { machine_ = machine; }
  // The program says where it is: the pumps count from here.
  void Phase(int phase) {
    phase_ = phase;
    pumps_ = 0;
  }
  void At(int phase, int pump, Action action) {
    schedule_[{phase, pump}].push_back(std::move(action));
  }

  platform::PaceDuration late{};  // how much later than asked a sleep in a delay wakes
  int pumpLimit = 1000000;        // more pumps in one phase: the program is stuck

  int rests = 0, presents = 0;
  std::vector<unsigned> restMs;
  std::vector<std::pair<double, unsigned>> tones;  // program ms, hz
  std::vector<bool> waiting;                       // what Waiting was told, in order
  std::vector<std::string> shown;                  // errors and notices

  int64_t Ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - platform::PaceTime{})
        .count();
  }

  platform::PaceTime Now() override { return now_; }
  platform::PaceTime Origin() override { return platform::PaceTime{}; }
  void Pump() override {
    if (++pumps_ > pumpLimit)
      throw std::runtime_error("the program waits for input that never comes");
    now_ += std::chrono::milliseconds(1);
    auto it = schedule_.find({phase_, pumps_ - 1});
    if (it != schedule_.end() && machine_)
      for (auto& action : it->second) action(*machine_);
  }
  void Present(platform::PaceTime) override { ++presents; }
  void Polled(bool) override {}
  void WaitForInput(unsigned ms) override {
    ++rests;
    restMs.push_back(ms);
    now_ += std::chrono::milliseconds(ms);
  }
  void SleepInDelay(platform::PaceTime, platform::PaceTime deadline) override {
    now_ = std::max(now_, deadline + late);
  }
  void Tone(double programMs, unsigned hz) override { tones.emplace_back(programMs, hz); }
  void Waiting(bool w) override { waiting.push_back(w); }
  void TextMode() override {}
  void ShowError(const std::string& message) override { shown.push_back("error " + message); }
  void ShowNotice(const std::string& message) override { shown.push_back("notice " + message); }

 private:
  Schedule schedule_;
  platform::RealTimeMachine* machine_ = nullptr;
  platform::PaceTime now_{};
  int phase_ = 0, pumps_ = 0;
};

// The machine over a fake host, installed as the back end for the test's span.
struct FakeRealTime {
  explicit FakeRealTime(FakeHost::Schedule schedule = {}, bool mouse = true)
      : host(std::move(schedule)), machine(host, mouse, platform::RestTimes{25, 20}) {
    host.Attach(&machine);
    platform::SetBackend(&machine);
    platform::ClearQuit();
  }
  ~FakeRealTime() {
    platform::SetBackend(nullptr);
    platform::ClearQuit();
  }
  FakeHost host;
  platform::RealTimeMachine machine;
};

}  // namespace viva::testing
