// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary pair: the first two bytes give the index file's share of the input.
// Every length is looked up, and words fetched across each group and past its ends.
#include <cstring>

#include "dictionary/dictionary.h"
#include "fuzz_support.h"
#include "machine/platform.h"

VIVA_FUZZ_TARGET(fuzz_dictionary) {
  viva::fuzz::Setup();
  if (size < 2) return 0;
  size_t split = (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8);
  data += 2;
  size -= 2;
  if (split > size) split = size;
  viva::fuzz::WriteInput("rus_tabl.bin", data, split);
  viva::fuzz::WriteInput("rus_word.bin", data + split, size - split);
  viva::ResetDictionary();
  try {
    if (viva::LoadDictionary("rus_word", "rus_tabl") != viva::LoadOk) return 0;
    for (int len : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 128, 255}) {
      const int32_t count = viva::SelectLength(static_cast<uint8_t>(len));
      viva::fuzz::Check(count >= 0, "a negative word count");
      for (int32_t n : {-1, 0, 1, 2, count / 2, count - 1, count, count + 1}) viva::FetchWord(n);
    }
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}
