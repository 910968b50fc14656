// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run on a back end, for the window and the page alike: the trace file
// opened first, the back end set for the run, every way a run ends turned into the exit
// code (the program's own end, a runtime error, an end asked for by a close or a
// signal, an error nobody expected), the trace closed and checked.
#pragma once
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "machine/platform.h"

namespace viva::platform {

class ProgramRun {
 public:
  // tracePath empty: no trace. unbuffered: the trace is read while the game runs.
  explicit ProgramRun(const std::string& tracePath, bool unbuffered = false);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Runs program on machine and gives its exit code. showErrors: an error nobody
  // expected is shown to the player as a runtime error would be (the page).
  int Run(Backend& machine, const std::function<int()>& program, bool showErrors = false);
  // The back end could not start: said on stderr, exit code 1.
  static int Failed(const std::exception& e);

 private:
  std::string path_;
  std::FILE* trace_ = nullptr;
};

}  // namespace viva::platform
