// SPDX-License-Identifier: GPL-3.0-or-later
// viva: the game in a window. The command line is the game's; the window's settings
// come from the environment (see SdlOptions).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "backends/sdl/sdl_machine.h"
#include "backends/shared/program_run.h"
#include "control/launch.h"
#include "control/program.h"
#include "machine/platform.h"

int main(int argc, char** argv) {
  using namespace viva::platform;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto done = viva::HandleInfoArguments(args, "viva")) return *done;
  if (const std::string problem = SdlMachine::DisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "viva: %s\n", problem.c_str());
    return 2;
  }
  std::string error;
  if (!viva::ChooseFolders(nullptr, error)) {
    std::fprintf(stderr, "viva: %s\n", error.c_str());
    SdlMachine::ShowStartError("Viva cannot start: " + error);
    return 2;
  }

  // A window close, Ctrl-C, SIGTERM or SIGHUP leaves the game by the path of Exit; a
  // display connection lost ends the program from inside the display library, and the
  // table is saved on that way out as well.
  InstallQuitSignals();
  std::atexit(viva::SaveRecordsOnAbruptEnd);

  SdlOptions options = SdlOptions::FromEnvironment();
  for (const auto& a : args) options.replayArgs += (options.replayArgs.empty() ? "" : " ") + a;

  const char* tracePath = std::getenv("VIVA_TRACE");
  ProgramRun run(tracePath ? tracePath : "");
  try {
    SdlMachine machine(options);
    return run.Run(machine.Machine(), [&] { return viva::RunProgram(args); });
  } catch (const std::exception& e) {
    return ProgramRun::Failed(e);
  }
}
