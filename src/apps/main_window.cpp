// SPDX-License-Identifier: GPL-3.0-or-later
// viva: the game in a window. The command line is the game's; the window's settings
// come from the environment (see SdlOptions).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "control/launch.h"
#include "control/program.h"
#include "machine/platform.h"
#include "backends/sdl/sdl_machine.h"
#include "machine/files.h"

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

  std::FILE* trace = nullptr;
  if (const char* path = std::getenv("VIVA_TRACE"); path && *path) {
    std::string why;
    trace = CreatePlainFile(path, why);
    if (!trace) std::fprintf(stderr, "viva: cannot write the trace %s: %s\n", path, why.c_str());
  }

  int code = 0;
  try {
    SdlMachine machine(options);
    SetBackend(&machine);
    if (trace) SetTraceSink(trace);
    code = viva::RunProgram(args);
    SetTraceSink(nullptr);
    SetBackend(nullptr);
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (const QuitRequested&) {
    code = 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "viva: %s\n", e.what());
    code = 1;
  }
  SetTraceSink(nullptr);
  SetBackend(nullptr);
  if (trace) {
    const bool failed = std::ferror(trace) != 0;
    if (std::fclose(trace) != 0 || failed)
      std::fprintf(stderr, "viva: the trace %s could not be written whole\n",
                   std::getenv("VIVA_TRACE"));
  }
  return code;
}
