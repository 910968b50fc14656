// SPDX-License-Identifier: GPL-3.0-or-later
// viva-headless: the game on the virtual clock, driven by a script.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <iostream>
#include <string>
#include <vector>

#include "control/launch.h"
#include "control/program.h"
#include "control/state_dump.h"
#include "machine/files.h"
#include "backends/headless/headless.h"
#include "machine/platform.h"
#include "host/table_file.h"

namespace {
// Tests of two games saving at once: VIVA_TEST_SAVE_PAUSE_MS holds a save between reading
// RECORDS and writing it, with the lock held.
long g_savePauseMs = 0;
void PauseInSave() { std::this_thread::sleep_for(std::chrono::milliseconds(g_savePauseMs)); }
}  // namespace

int main(int argc, char** argv) {
  using namespace viva::platform;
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
  if (auto code = viva::HandleInfoArguments(cmd.gameArgs, "viva")) return *code;
  if (!viva::ChooseFolders(cmd.dataGiven ? &cmd.dataDir : nullptr, error)) {
    std::cerr << "viva-headless: " << error << "\n";
    return 2;
  }
  cmd.dataDir = CurrentDir();
  InstallQuitSignals();
  if (const char* p = std::getenv("VIVA_TEST_SAVE_PAUSE_MS"); p && std::atol(p) > 0) {
    g_savePauseMs = std::atol(p);
    SetReplacePauseForTests(PauseInSave);
  }
  return RunHeadless(
      std::move(cmd),
      [](const std::vector<std::string>& args) { return viva::RunProgram(args); },
      [](int exitCode) { return viva::StateJson(exitCode); });
}
