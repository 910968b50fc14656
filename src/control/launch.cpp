// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/launch.h"

#include <cstdio>

#include "control/command_line.h"
#include "host/data_location.h"
#include "machine/files.h"

namespace viva {

// An empty result means that neither argument was given and the start goes on.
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
  // It goes into the search and also into the choice of the RECORDS folder, so it is needed even
  // when explicitDir is given.
  const std::string installed = platform::InstalledDataDirOfThisRun();
  std::string run;
  if (explicitDir) {
    run = *explicitDir;
  } else {
    auto found = platform::FindRunDir(installed, error);
    // A failed search leaves both folder settings as they were; an explicit folder skips the
    // search.
    if (!found) return false;
    run = *found;
  }
  platform::SetCurrentDir(run);
  platform::SetRecordsDir(platform::RecordsDirOfThisRun(run, installed));
  return true;
}

}  // namespace viva
