// SPDX-License-Identifier: GPL-3.0-or-later
// Every input that once made a fuzz target fail, replayed through the same target in
// the normal test build (and so under the sanitizers in test-sanitize):
// tests/fuzz_regressions/<target>/<file>.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Replays each kept file through the fuzz target its folder is named after, with process-wide
// state reset before and after, so that no input depends on another. The targets are included as
// source, so both macros must be defined ahead of those includes. A target fails its input by
// letting an exception out, which is reported while the replay goes on.
#define VIVA_FUZZ_IN_TESTS 1
#define VIVA_FUZZ_DATA_DIR VIVA_SOURCE_DIR "/data"
#include "../fuzz/fuzz_commands.cpp"
#include "../fuzz/fuzz_dictionary.cpp"
#include "../fuzz/fuzz_driver.cpp"
#include "../fuzz/fuzz_font.cpp"
#include "../fuzz/fuzz_help.cpp"
#include "../fuzz/fuzz_picture.cpp"
#include "../fuzz/fuzz_records.cpp"
#include "../fuzz/fuzz_script.cpp"
#include "../fuzz/fuzz_support.cpp"
#include "bgi/bgi.h"
#include "records/records.h"
#include "screen/driver_interface.h"

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const uint8_t*, size_t);

// Keys must equal the folder names; a new target needs its include above and an entry here.
const std::map<std::string, Target> kTargets = {
    {"fuzz_commands", FuzzTarget_fuzz_commands}, {"fuzz_dictionary", FuzzTarget_fuzz_dictionary},
    {"fuzz_driver", FuzzTarget_fuzz_driver},     {"fuzz_font", FuzzTarget_fuzz_font},
    {"fuzz_help", FuzzTarget_fuzz_help},         {"fuzz_picture", FuzzTarget_fuzz_picture},
    {"fuzz_records", FuzzTarget_fuzz_records},   {"fuzz_script", FuzzTarget_fuzz_script},
};

void ResetAll() {
  viva::UnloadDriverForTests();
  viva::bgi::ResetForTests();
  viva::ResetRecordsForTests();
  viva::ResetDictionary();
}

TEST(FuzzRegressions, EveryKeptInputRunsClean) {
  const fs::path root = fs::path(VIVA_SOURCE_DIR) / "tests/fuzz_regressions";
  int replayed = 0;
  for (const auto& dir : fs::directory_iterator(root)) {
    if (!dir.is_directory()) continue;
    const std::string target = dir.path().filename().string();
    const auto it = kTargets.find(target);
    // An unknown folder ends the test instead of being skipped, so a misspelt name cannot hide its
    // inputs.
    ASSERT_NE(it, kTargets.end()) << "no fuzz target " << target;
    for (const auto& file : fs::directory_iterator(dir.path())) {
      std::ifstream in(file.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
      SCOPED_TRACE(target + "/" + file.path().filename().string());
      ResetAll();
      // Keeps the targets' messages out of the test output. The capture must end in each round,
      // since GoogleTest allows one at a time.
      testing::internal::CaptureStderr();
      try {
        it->second(bytes.data(), bytes.size());
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      testing::internal::GetCapturedStderr();
      viva::fuzz::Teardown();
      ResetAll();
      ++replayed;
    }
  }
  // Puts the count in the test report, where a run that replayed nothing can be noticed.
  RecordProperty("replayed", replayed);
}

}  // namespace
