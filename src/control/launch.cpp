#include "control/launch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "control/command_line.h"
#include "host/data_location.h"
#include "machine/files.h"

namespace viva {

std::optional<int> HandleInfoArguments(const std::vector<std::string>& args,
                                       const std::string& program) {
  switch (InfoArgument(args)) {
    case InfoRequest::Help: std::fputs(UsageText(program).c_str(), stdout); return 0;
    case InfoRequest::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case InfoRequest::None: break;
  }
  return std::nullopt;
}

bool ChooseFolders(const std::string* explicitDir, std::string& error) {
  const std::string installed = platform::InstalledDataDir(platform::ExecutablePath(),
                                                           VIVA_DATA_FROM_BIN, VIVA_INSTALLED_DATA);
  std::string run;
  if (explicitDir) {
    run = *explicitDir;
  } else {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    // Built in one piece: GCC 12 warns falsely (-Wrestrict) on assigning "." afterwards.
    const std::string cwd = ec ? std::string(".") : here.string();
    auto found = platform::FindDataDir(cwd, std::getenv("VIVA_DATA"), installed, error);
    if (!found) return false;
    run = *found;
  }
  platform::SetCurrentDir(run);
  platform::SetRecordsDir(
      platform::RecordsDirFor(run, installed, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  return true;
}

}  // namespace viva
