// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/shared/program_run.h"

#include "machine/files.h"

namespace viva::platform {

ProgramRun::ProgramRun(const std::string& tracePath, bool unbuffered) : path_(tracePath) {
  if (path_.empty()) return;
  // A pipe or a device is refused: the game must never wait on a reader.
  std::string why;
  // A failure here is only reported: trace_ stays null and Run goes on without a trace.
  trace_ = CreatePlainFile(path_, why);
  if (!trace_) {
    std::fprintf(stderr, "viva: cannot write the trace %s: %s\n", path_.c_str(), why.c_str());
  } else if (unbuffered) {
    // Buffering can only be changed before the stream is first used.
    std::setvbuf(trace_, nullptr, _IONBF, 0);
  }
}

ProgramRun::~ProgramRun() {
  // Detached first, so that nothing is traced to a closed file.
  SetTraceSink(nullptr);
  if (!trace_) return;
  // Read before fclose, which ends the stream. Closing also flushes, so it can fail where earlier
  // writes did not; either failure is reported.
  const bool failed = std::ferror(trace_) != 0;
  if (std::fclose(trace_) != 0 || failed)
    std::fprintf(stderr, "viva: the trace %s could not be written whole\n", path_.c_str());
}

int ProgramRun::Run(Backend& machine, const std::function<int()>& program, bool showErrors) {
  SetBackend(&machine);
  if (trace_) SetTraceSink(trace_);
  int code = 0;
  try {
    code = program();
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (const QuitRequested&) {
    code = 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "viva: %s\n", e.what());
    if (showErrors) machine.ShowError(std::string("viva: ") + e.what());
    code = 1;
  }
  // Reached after a normal return and after each handler above, so the machine is no longer set as
  // back end once its run is over.
  SetTraceSink(nullptr);
  SetBackend(nullptr);
  return code;
}

int ProgramRun::Failed(const std::exception& e) {
  std::fprintf(stderr, "viva: %s\n", e.what());
  return 1;
}

}  // namespace viva::platform
