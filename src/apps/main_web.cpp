// SPDX-License-Identifier: GPL-3.0-or-later
// viva in a web page. The page (web/index.html) packs the data files into /data and
// passes the game's arguments; the best-ten table lives in the browser's storage.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "control/launch.h"
#include "control/program.h"
#include "host/data_location.h"
#include "machine/platform.h"
#include "backends/web/web_machine.h"
#include "backends/web/web_page.h"
#include "records/records.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kRecordsDir = "/records";
// Where the table is written when the page hides: a write into the storage's folder
// would wait for the storage (its fsync), and the program cannot wait then.
constexpr const char* kHideDir = "/records-now";

// The table as a window close writes it, kept at once.
void SaveOnHide() {
  using namespace viva::platform;
  if (!viva::RecordsLoaded()) return;
  // The save merges this run's results into the table as it is now: start from the
  // stored one.
  {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(kHideDir, ec);
    const fs::path stored = fs::path(kRecordsDir) / "RECORDS", now = fs::path(kHideDir) / "RECORDS";
    if (fs::is_regular_file(stored, ec))
      fs::copy_file(stored, now, fs::copy_options::overwrite_existing, ec);
    else
      fs::remove(now, ec);
  }
  SetRecordsDir(kHideDir);
  try {
    viva::SaveRecords();
  } catch (...) {
    SetRecordsDir(kRecordsDir);
    throw;
  }
  SetRecordsDir(kRecordsDir);
  std::string problem;
  if (!web::KeepFileNow(std::string(kHideDir) + "/RECORDS", std::string(kRecordsDir) + "/RECORDS",
                        problem)) {
    web::ShowPageNotice("The best-ten table could not be saved (" + problem + ").");
  }
}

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

  std::FILE* trace = nullptr;
  if (PageOption("trace", 0)) {
    trace = std::fopen("/trace.txt", "w");
    // Unbuffered: the page reads it while the game runs.
    if (trace) std::setvbuf(trace, nullptr, _IONBF, 0);
  }

  WebOptions options;
  options.mouse = PageOption("mouse", 1) != 0;
  options.volume = PageOption("volume", 50);

  int code = 0;
  {
    WebMachine machine(options);
    machine.SetHideSaver(SaveOnHide);
    SetBackend(&machine);
    if (trace) SetTraceSink(trace);
    try {
      code = viva::RunProgram(args);
    } catch (const ProgramExit& e) {
      code = e.code;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "viva: %s\n", e.what());
      machine.ShowError(std::string("viva: ") + e.what());
      code = 1;
    }
    SetTraceSink(nullptr);
    SetBackend(nullptr);
  }
  if (trace) std::fclose(trace);
  std::fflush(nullptr);
  web::FinishStorage(5000);
  PageEnded(code);
  return code;
}
