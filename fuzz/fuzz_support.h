// Shared by the fuzz targets: a headless machine and a scratch folder holding the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace viva::fuzz {

// Installs a headless machine once and makes a scratch folder the current directory.
void Setup();
// Writes data as the file `name` in the scratch folder (and removes other files).
void WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Copies a file from the game's data folder into the scratch folder.
void CopyDataFile(const std::string& name);
const std::string& ScratchDir();

}  // namespace viva::fuzz
