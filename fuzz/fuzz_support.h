// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz targets: a headless machine and a scratch folder holding the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A target's entry: LLVMFuzzerTestOneInput in the fuzzers; in the test build (which
// replays the inputs that once failed, tests/fuzz_regressions/) a function of its own.
#ifdef VIVA_FUZZ_IN_TESTS
#define VIVA_FUZZ_TARGET(name) int FuzzTarget_##name(const uint8_t* data, size_t size)
#else
#define VIVA_FUZZ_TARGET(name) \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#endif

namespace viva::fuzz {

// Installs a headless machine once and makes a scratch folder the current directory.
// Run the fuzzer with -close_fd_mask=3: the game's error reports go to stderr.
void Setup();
// Writes data as the file `name` in the scratch folder, replacing it.
void WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Copies a file from the game's data folder into the scratch folder.
void CopyDataFile(const std::string& name);
// A fresh headless machine: what one input left in the keyboard buffer, the mouse or
// the machine's idle count does not reach the next.
void ClearInput();
const std::string& ScratchDir();
// A property the target checks: the fuzzer stops on it (abort), a test fails.
void Check(bool ok, const char* what);
// Tests: the back end uninstalled, the scratch folder gone, the current dir back to ".".
void Teardown();

}  // namespace viva::fuzz
