// viva-headless: the game on the virtual clock, driven by a script.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "control/launch.h"
#include "control/program.h"
#include "control/state_dump.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  using namespace viva::platform;
  // The scan stops at "--", so a --help after it is not answered here; one before it wins even
  // when another argument would fail to parse.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::cout << kHeadlessUsage;
      return 0;
    }
  }
  HeadlessCommandLine cmd;
  std::string error;
  if (!ParseHeadlessArgs(argc, argv, cmd, error)) {
    std::cerr << "viva-headless: " << error << "\n" << kHeadlessUsage;
    return 2;
  }
  // Answered before any folder is chosen, so these arguments work even where ChooseFolders would
  // fail.
  if (auto code = viva::HandleInfoArguments(cmd.gameArgs, "viva")) return *code;
  if (!viva::ChooseFolders(cmd.dataGiven ? &cmd.dataDir : nullptr, error)) {
    std::cerr << "viva-headless: " << error << "\n";
    return 2;
  }
  // From here dataDir is the current directory as ChooseFolders left it, whether or not a folder
  // was given.
  cmd.dataDir = CurrentDir();
  InstallQuitSignals();
  return RunHeadless(
      std::move(cmd),
      [](const std::vector<std::string>& args) { return viva::RunProgram(args); },
      [](int exitCode) { return viva::StateJson(exitCode); });
}
