// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkdict: writes the game's dictionary, rus_word.bin and rus_tabl.bin, from a list
// of words.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "dictionary/dictionary.h"
#include "base/cp866.h"

namespace {

// Reads a word list line by line, turns each line into CP866 capitals and gathers the accepted
// words in sets keyed by length. Both output files are then built in memory in one walk over those
// sets, shortest words first, so the index entries and the groups they point to stay in step. The
// size limit is checked before that walk, and the scrambling follows it, because lengths and
// offsets describe the plain layout. The disk is touched last, so a refused list leaves OUTDIR as
// it was.
constexpr const char* kHelp =
    "usage: viva-mkdict WORDS OUTDIR\n"
    "\n"
    "Writes the dictionary files rus_word.bin and rus_tabl.bin into OUTDIR (created when\n"
    "missing) from WORDS, a UTF-8 text with one word a line, in any order.\n"
    "\n"
    "Each word is upper-cased and Yo is written as Ye. A word with any character other than\n"
    "the 32 Russian capitals A..Ya, or with fewer than 3 or more than 10 letters, is dropped\n"
    "and reported on standard error with its line number; duplicates are dropped too. Blank\n"
    "lines and spaces around a word are ignored.\n"
    "\n"
    "rus_word.bin holds the words grouped by length (3 up to 10), sorted within a group,\n"
    "each as a length byte and its CP866 letters, scrambled with the game's 49-byte key:\n"
    "the byte at offset i is stored as (plain + key[i mod 49]) mod 256.\n"
    "rus_tabl.bin holds one 12-byte little-endian entry per length present: length (int32),\n"
    "word count (int32), offset of the group in rus_word.bin (uint16), two zero bytes; then\n"
    "an entry of zeros that ends the index.\n"
    "\n"
    "The words file may hold at most 65000 bytes (each word takes its length plus one); a\n"
    "longer list is refused and nothing is written. The output depends only on the set of\n"
    "words, so the same list always gives the same files.\n"
    "\n"
    "Exit status: 0 written, 1 refused or a file error, 2 wrong arguments.\n";

constexpr int kMinLength = 3;
constexpr int kMaxLength = 10;

// Appends the low `bytes` bytes of v, lowest first: 0x0102 with bytes = 2 gives 02 01. Higher
// bytes are dropped silently, so the caller must know that the value fits; bytes must not exceed
// 4, the width of v.
void PutLE(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The stream is closed before it is tested, because buffered data may reach the disk only then and
// a full disk would otherwise go unnoticed. A failed open also ends in false, as the later calls
// leave the error state set.
bool WriteFile(const std::filesystem::path& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  f.close();
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kHelp;
      return 0;
    }
  }
  if (argc != 3) {
    std::cerr << "usage: viva-mkdict WORDS OUTDIR (see --help)\n";
    return 2;
  }
  const std::filesystem::path input = argv[1];
  const std::filesystem::path outDir = argv[2];

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << "viva-mkdict: cannot read " << input.string() << "\n";
    return 1;
  }

  // Words by length, as CP866 bytes; std::set keeps them unique and sorted.
  std::map<int, std::set<std::string>> groups;
  std::string line;
  int lineNo = 0, dropped = 0, duplicates = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // A byte order mark would otherwise count as a bad character and cost the list its first word.
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const auto last = line.find_last_not_of(" \t\r");
    const std::string text = line.substr(first, last - first + 1);

    std::string word;
    std::string bad;  // the first character that is no Russian letter
    // The loop has no step of its own: NextCodePoint moves i past what it read, which also makes
    // from..i the bytes to quote in the message.
    for (size_t i = 0; i < text.size();) {
      const size_t from = i;
      char32_t c = viva::NextCodePoint(text, i);
      // Small and capital letters run in the same order in Unicode, so one subtraction folds the
      // case. Yo lies outside both runs and needs the next line.
      if (c >= U'а' && c <= U'я') c -= U'а' - U'А';
      if (c == U'ё' || c == U'Ё') c = U'Е';
      if (c >= U'А' && c <= U'Я') {
        // The capitals are contiguous in CP866 too: Б becomes 0x81 and Я 0x9F. With one byte a
        // letter, word.size() is the letter count.
        word.push_back(static_cast<char>(0x80 + (c - U'А')));
      } else if (bad.empty()) {
        bad = c == 0xFFFD ? std::string("an invalid UTF-8 byte")
                          : "the character \"" + text.substr(from, i - from) + "\"";
      }
    }
    const int length = static_cast<int>(word.size());
    // This test must precede the length test: word holds only the accepted letters, so "до-м"
    // would otherwise pass as a word of three.
    if (!bad.empty()) {
      std::cerr << input.string() << ":" << lineNo << ": dropped \"" << text << "\": " << bad
                << " is not a Russian letter\n";
      ++dropped;
      continue;
    }
    if (length < kMinLength || length > kMaxLength) {
      std::cerr << input.string() << ":" << lineNo << ": dropped \"" << text << "\": "
                << length << " letters, the game uses 3 to 10\n";
      ++dropped;
      continue;
    }
    // Words are compared after folding, so "Ёлка" after "елка" is a duplicate.
    if (!groups[length].insert(word).second) {
      std::cerr << input.string() << ":" << lineNo << ": duplicate \"" << text
                << "\" left out\n";
      ++duplicates;
    }
  }

  std::string wordsData, indexData;
  size_t total = 0;
  for (const auto& [length, set] : groups) total += set.size() * (length + 1);
  if (total > viva::kMaxWordsFile) {
    std::cerr << "viva-mkdict: the words would take " << total << " bytes in rus_word.bin, "
              << "more than the " << viva::kMaxWordsFile
              << " the game can load; nothing written\n";
    return 1;
  }
  size_t wordCount = 0;
  for (const auto& [length, set] : groups) {
    if (set.empty()) continue;
    PutLE(indexData, static_cast<uint32_t>(length), 4);
    PutLE(indexData, static_cast<uint32_t>(set.size()), 4);
    // Taken before the group's words are appended, so it is where the group starts: after two
    // words of 3 letters (2 * 4 bytes) the next group is at 8. The size limit keeps it within 16
    // bits.
    PutLE(indexData, static_cast<uint32_t>(wordsData.size()), 2);
    PutLE(indexData, 0, 2);
    for (const std::string& w : set) {
      wordsData.push_back(static_cast<char>(length));
      wordsData += w;
    }
    wordCount += set.size();
  }
  // Written even when there are no words; the index is then this entry alone, and the run still
  // succeeds with a warning.
  indexData.append(12, '\0');
  if (wordCount == 0) std::cerr << "viva-mkdict: warning: no words to write\n";

  viva::ScrambleWords(reinterpret_cast<uint8_t*>(wordsData.data()), wordsData.size());

  // With an error_code the call does not throw; a directory that could not be made shows up as a
  // failed write just below.
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!WriteFile(outDir / "rus_word.bin", wordsData) ||
      !WriteFile(outDir / "rus_tabl.bin", indexData)) {
    std::cerr << "viva-mkdict: cannot write into " << outDir.string() << "\n";
    return 1;
  }
  std::cerr << "viva-mkdict: " << wordCount << " words, " << wordsData.size()
            << " bytes in rus_word.bin";
  if (dropped) std::cerr << ", " << dropped << " dropped";
  if (duplicates) std::cerr << ", " << duplicates << " duplicates";
  std::cerr << "\n";
  return 0;
}
