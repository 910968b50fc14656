// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the dictionary tests: a temporary folder as the current directory, and
// dictionary files written byte by byte.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "machine/files.h"

namespace viva::test {

struct IndexRow {
  int32_t length;
  int32_t count;
  uint16_t offset;
};

inline void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The index bytes for rows, each 12 bytes; the caller adds the end marker as a row.
inline std::vector<uint8_t> IndexBytes(const std::vector<IndexRow>& rows) {
  std::vector<uint8_t> out;
  for (const IndexRow& r : rows) {
    PutLE(out, static_cast<uint32_t>(r.length), 4);
    PutLE(out, static_cast<uint32_t>(r.count), 4);
    PutLE(out, r.offset, 2);
    PutLE(out, 0xEEEE, 2);  // reserved: never read, so anything may stand there
  }
  return out;
}

// A group of words of one length as plain records.
inline std::vector<uint8_t> Records(const std::vector<std::string>& words) {
  std::vector<uint8_t> out;
  for (const std::string& w : words) {
    out.push_back(static_cast<uint8_t>(w.size()));
    out.insert(out.end(), w.begin(), w.end());
  }
  return out;
}

class DictionaryDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("viva_dict_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    saved_ = platform::CurrentDir();
    platform::SetCurrentDir(dir_.string());
    ResetDictionary();
  }
  void TearDown() override {
    ResetDictionary();
    ::unsetenv("VIVA_MAXAVAIL");
    platform::SetCurrentDir(saved_);
    std::filesystem::remove_all(dir_);
  }
  void WriteRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(dir_ / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Writes plain words data scrambled, as the game expects it.
  void WriteWords(std::vector<uint8_t> plain) {
    ScrambleWords(plain.data(), plain.size());
    WriteRaw("rus_word.bin", plain);
  }
  void WriteIndex(const std::vector<IndexRow>& rows) { WriteRaw("rus_tabl.bin", IndexBytes(rows)); }
  int16_t Load() { return LoadDictionary("rus_word", "rus_tabl"); }

  std::filesystem::path dir_;
  std::string saved_;
};

}  // namespace viva::test
