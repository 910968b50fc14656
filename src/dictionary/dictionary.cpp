// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary: loading of rus_word.bin and rus_tabl.bin, descrambling, lookup.
#include "dictionary/dictionary.h"

#include <memory>
#include <new>
#include <string>

#include "base/bytes.h"
#include "base/cp866.h"
#include "machine/files.h"

namespace viva {

namespace {

constexpr auto kKeyText = Cp("Слово не воробей: вылетит - не поймаешь, а буква?");
static_assert(kKeyText.length() == 49, "the key has 49 characters");

constexpr uint8_t kArchive = 0x20;
constexpr size_t kEntrySize = 12;
constexpr size_t kIndexReadLimit = 65000;

// The two buffers, filled by LoadDictionary and kept for the rest of the run. The sizes
// are those of the data actually read, which bound every lookup.
std::vector<uint8_t> DictionaryWords;
std::vector<uint8_t> DictionaryIndex;
size_t WordsRead = 0;
size_t IndexRead = 0;
// Both files stay open until the program ends, as the loader leaves them.
std::unique_ptr<platform::DosFile> WordsFile;
std::unique_ptr<platform::DosFile> IndexFile;

// Lookup state, replaced by each SelectLength.
uint8_t SelectedLength = 0;
int32_t SelectedCount = 0;
const uint8_t* SelectedBlock = nullptr;

int32_t ReadInt32(const uint8_t* p) { return static_cast<int32_t>(LoadLe32(p)); }

uint8_t KeyByte(size_t offset) { return kKeyText[static_cast<int>(offset % 49) + 1]; }

// Reads up to n bytes (checked), looping until n or the end of the file.
size_t ReadUpTo(platform::DosFile& f, uint8_t* buf, size_t n) {
  size_t total = 0;
  while (total < n) {
    size_t got = f.Read(buf + total, n - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace

const PString<49> DictionaryKey = kKeyText;

void ScrambleWords(uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(data[i] + KeyByte(i));
}

void DescrambleWords(uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(data[i] - KeyByte(i));
}

void ResetDictionary() {
  WordsFile.reset();
  IndexFile.reset();
  DictionaryWords.clear();
  DictionaryWords.shrink_to_fit();
  DictionaryIndex.clear();
  DictionaryIndex.shrink_to_fit();
  WordsRead = IndexRead = 0;
  SelectedLength = 0;
  SelectedCount = 0;
  SelectedBlock = nullptr;
}

int16_t LoadDictionary(std::string_view wordsBase, std::string_view indexBase) {
  const std::string wordsName = std::string(wordsBase) + ".bin";
  const std::string indexName = std::string(indexBase) + ".bin";

  const auto words = platform::FindFiles(wordsName, kArchive);
  if (words.empty()) return LoadNotFound;
  const uint32_t w = words.front().size;

  const auto index = platform::FindFiles(indexName, kArchive);
  if (index.empty()) return LoadNotFound;
  const uint32_t i = index.front().size;

  if (w > kMaxWordsFile) return LoadTooLarge;
  if (static_cast<uint64_t>(w) + i > platform::MaxAvail()) return LoadNoMemory;

  ResetDictionary();
  try {
    DictionaryWords.assign(w, 0);
    DictionaryIndex.assign(i, 0);
  } catch (const std::bad_alloc&) {
    ResetDictionary();
    return LoadNoMemory;
  }

  WordsFile = std::make_unique<platform::DosFile>();
  IndexFile = std::make_unique<platform::DosFile>();
  WordsFile->OpenRead(wordsName);
  IndexFile->OpenRead(indexName);

  IndexRead = ReadUpTo(*IndexFile, DictionaryIndex.data(),
                       DictionaryIndex.size() < kIndexReadLimit ? DictionaryIndex.size()
                                                                : kIndexReadLimit);
  // The buffer has the size the directory gave; a file that grew since is read no further.
  WordsRead = ReadUpTo(*WordsFile, DictionaryWords.data(), DictionaryWords.size());
  DescrambleWords(DictionaryWords.data(), WordsRead);
  return LoadOk;
}

int32_t SelectLength(uint8_t length) {
  SelectedLength = length;
  SelectedCount = 0;
  SelectedBlock = nullptr;

  // Only whole rows of the data read count; an index whose end marker is missing there is
  // damaged and holds no length at all.
  const uint8_t* match = nullptr;
  bool ended = false;
  for (size_t at = 0; at + kEntrySize <= IndexRead; at += kEntrySize) {
    const uint8_t* row = DictionaryIndex.data() + at;
    const int32_t key = ReadInt32(row);
    if (key <= 0) {
      ended = true;
      break;
    }
    if (!match && key == static_cast<int32_t>(length)) match = row;
  }
  if (!ended || !match) return 0;

  const int32_t count = ReadInt32(match + 4);
  const uint16_t offset = LoadLe16(match + 8);
  // The whole group must lie inside the words data.
  if (count <= 0 || offset > WordsRead) return 0;
  const uint64_t span = static_cast<uint64_t>(count) * (static_cast<uint64_t>(length) + 1);
  if (span > WordsRead - offset) return 0;

  SelectedCount = count;
  SelectedBlock = DictionaryWords.data() + offset;
  return SelectedCount;
}

String255 FetchWord(int32_t number) {
  String255 word;
  if (number < 1 || number > SelectedCount || !SelectedBlock) return word;
  const size_t at = static_cast<size_t>(SelectedBlock - DictionaryWords.data()) +
                    static_cast<size_t>(number - 1) * (static_cast<size_t>(SelectedLength) + 1);
  if (at >= WordsRead) return word;
  const size_t letters = DictionaryWords[at];
  // The text takes its length from its own length byte, which must not lead out of the data.
  if (letters > WordsRead - at - 1) return word;
  word.Assign(std::string_view(reinterpret_cast<const char*>(DictionaryWords.data() + at + 1),
                               letters));
  return word;
}

}  // namespace viva
