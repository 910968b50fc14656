// SPDX-License-Identifier: GPL-3.0-or-later
// viva in a web page. The page (web/index.html) packs the data files into /data and
// passes the game's arguments; the best-ten table lives in the browser's storage.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "backends/shared/program_run.h"
#include "backends/web/web_machine.h"
#include "backends/web/web_page.h"
#include "control/launch.h"
#include "control/program.h"
#include "host/data_location.h"
#include "machine/platform.h"
#include "records/records.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kRecordsDir = "/records";

// A setting of the page (Module.vivaOptions, from the address's query); fallback when
// the page gives none.
EM_JS(int, PageOption, (const char* name, int fallback), {
  var o = Module.vivaOptions || {};
  var v = o[UTF8ToString(name)];
  return v === undefined ? fallback : (v | 0);
});

EM_JS(void, PageEnded, (int code), {
  if (Module.vivaPage) Module.vivaPage.ended(code);
});

}  // namespace

int main(int argc, char** argv) {
  using namespace viva::platform;
  std::vector<std::string> args(argv + 1, argv + argc);

  // Emscripten starts with a mask of 0777: new files would be unreadable.
  ::umask(022);
  const std::string dataDir = kDataDir;
  std::string error;
  viva::ChooseFolders(&dataDir, error);
  SetRecordsDir(kRecordsDir);
  std::string problem;
  if (!web::OpenStorage(kRecordsDir, problem)) {
    web::ShowPageNotice("Results will not be kept after this page is closed (" + problem + ").");
  }

  WebOptions options;
  options.mouse = PageOption("mouse", 1) != 0;
  options.volume = PageOption("volume", 50);

  int code = 0;
  {
    // Unbuffered: the page reads the trace while the game runs.
    ProgramRun run(PageOption("trace", 0) ? "/trace.txt" : "", true);
    WebMachine machine(options);
    machine.SetHideSaver(viva::SaveRecordsInto);
    code = run.Run(
        machine.Machine(), [&] { return viva::RunProgram(args); }, true);
  }
  std::fflush(nullptr);
  web::FinishStorage(5000);
  PageEnded(code);
  return code;
}
