// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary: two files read whole at start, the words descrambled in memory.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/pstring.h"

namespace viva {

enum : int16_t { LoadOk = 0, LoadNoMemory = 1, LoadTooLarge = 2, LoadNotFound = 3 };
constexpr uint32_t kMaxWordsFile = 65000;

// The 49 CP866 bytes of the scrambling key.
extern const PString<49> DictionaryKey;

int16_t LoadDictionary(std::string_view wordsBase, std::string_view indexBase);
int32_t SelectLength(uint8_t length);
String255 FetchWord(int32_t number);

// Scrambling as the writer of the words file does it, and its inverse, in place.
void ScrambleWords(uint8_t* data, size_t n);
void DescrambleWords(uint8_t* data, size_t n);

// Drops the loaded dictionary, for tests.
void ResetDictionary();

}  // namespace viva
