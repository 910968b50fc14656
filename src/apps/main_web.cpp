// SPDX-License-Identifier: GPL-3.0-or-later
// viva in a web page. The page (web/index.html) packs the data files into /data and
// passes the game's arguments; the best-ten table lives in the browser's storage.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "backends/shared/program_run.h"
#include "backends/web/web_machine.h"
#include "backends/web/web_page.h"
#include "control/launch.h"
#include "control/program.h"
#include "game/state.h"
#include "host/data_location.h"
#include "machine/platform.h"
#include "records/records.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kRecordsDir = "/records";

// RECORDS's own 13-byte record: length, ten name bytes, moves (little-endian).
void AppendRecord(std::vector<uint8_t>& out, const viva::PString<10>& name, int16_t moves) {
  uint8_t rec[13];
  std::fill(rec + 1, rec + 11, uint8_t{' '});
  const int len = name.length() < 10 ? name.length() : 10;
  rec[0] = static_cast<uint8_t>(len);
  for (int k = 1; k <= len; ++k) rec[k] = static_cast<uint8_t>(name[k]);
  rec[11] = static_cast<uint8_t>(static_cast<uint16_t>(moves) & 0xFF);
  rec[12] = static_cast<uint8_t>(static_cast<uint16_t>(moves) >> 8);
  out.insert(out.end(), rec, rec + 13);
}

// What this page would lose if it went away now: the results no save has written, and a
// game won whose name entry is not finished (entered with the name typed so far, as a
// window closed then enters it).
std::vector<uint8_t> ResultsAtRisk() {
  std::vector<uint8_t> out;
  if (!viva::RecordsLoaded()) return out;
  for (const auto& [name, moves] : viva::UnsavedResults()) AppendRecord(out, name, moves);
  if (viva::WinUnrecorded && viva::FindRecordRow(viva::MoveCount) > 0)
    AppendRecord(out, viva::NameTypedSoFar(), viva::MoveCount);
  return out;
}

// The page is hidden or closed: it cannot wait for the storage, so the results at risk
// are kept at once for a later page (which enters them unless this one comes back and
// saves them itself). FindRecordRow leaves only InsertPosition behind: saved and restored.
void KeepOnHide() {
  using namespace viva::platform;
  const int16_t position = viva::InsertPosition;
  const std::vector<uint8_t> results = ResultsAtRisk();
  viva::InsertPosition = position;
  if (!web::BridgeResults(results) && !results.empty()) web::ShowPageNote("not-kept", "");
}

// Results that closed tabs of this copy left: entered into the table and saved before
// the game starts; kept again when that fails.
void EnterLeftResults(viva::platform::WebMachine& machine) {
  using namespace viva::platform;
  const std::vector<uint8_t> left = web::ClaimResults();
  if (left.empty()) return;
  viva::LoadRecords();
  for (size_t at = 0; at + 13 <= left.size(); at += 13) {
    const uint8_t* r = left.data() + at;
    viva::PString<10> name;
    name.Assign(std::string_view(reinterpret_cast<const char*>(r + 1), r[0] < 10 ? r[0] : 10));
    const auto moves = static_cast<int16_t>(r[11] | r[12] << 8);
    if (viva::FindRecordRow(moves) > 0) viva::InsertRecord(name, moves);
  }
  machine.SetErrorsAsNotices(true);
  try {
    viva::SaveRecords();
  } catch (const ProgramExit&) {
    // The game's start forgets them: the next page tries again.
    web::BridgeResults(ResultsAtRisk(), true);
  }
  machine.SetErrorsAsNotices(false);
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
  ::mkdir(kRecordsDir, 0755);
  std::string problem;
  if (!web::OpenStorage(std::string(kRecordsDir) + "/RECORDS", problem)) {
    web::ShowPageNote("storage-off", problem);
  }
  web::WaitForStart();

  WebOptions options;
  options.mouse = PageOption("mouse", 1) != 0;
  options.volume = PageOption("volume", 50);

  int code = 0;
  {
    // Unbuffered: the page reads the trace while the game runs.
    ProgramRun run(PageOption("trace", 0) ? "/trace.txt" : "", true);
    WebMachine machine(options);
    machine.SetHideSaver(KeepOnHide);
    machine.SetTextEntryProbe([] { return viva::NameEntryOpen; });
    code = run.Run(
        machine.Machine(),
        [&] {
          EnterLeftResults(machine);
          return viva::RunProgram(args);
        },
        true);
  }
  std::fflush(nullptr);
  // A save that failed at the end: its results wait for the next page.
  if (viva::RecordsLoaded() && viva::RecordsChanged()) {
    if (web::BridgeResults(ResultsAtRisk())) web::ShowPageNote("kept-for-later", "");
  } else {
    web::BridgeResults({});
  }
  PageEnded(code);
  return code;
}
