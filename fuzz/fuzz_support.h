// Shared by the fuzz targets: a headless machine and a scratch folder holding the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace viva::fuzz
