// The game's word list, data/words.txt, and the dictionary files built from it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "dictionary/dictionary.h"
#include "platform/cp866.h"
#include "platform/files.h"

namespace viva {
namespace {

// Words of a list in the game's spelling (CP866 capitals, Ё as Е), by length; problems
// go to errors with their line numbers.
std::map<int, std::set<std::string>> ReadList(const std::string& path,
                                              std::vector<std::string>& errors) {
  std::map<int, std::set<std::string>> byLength;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string word;
    bool ok = !line.empty();
    for (size_t i = 0; i < line.size();) {
      char32_t c = NextCodePoint(line, i);
      if (c >= U'а' && c <= U'я') c -= U'а' - U'А';
      if (c == U'ё' || c == U'Ё') c = U'Е';
      if (c >= U'А' && c <= U'Я') {
        word.push_back(static_cast<char>(0x80 + (c - U'А')));
      } else {
        ok = false;
      }
    }
    const int len = static_cast<int>(word.size());
    if (!ok) errors.push_back("line " + std::to_string(n) + ": not only Russian letters: " + line);
    else if (len < 3 || len > 10) errors.push_back("line " + std::to_string(n) + ": length: " + line);
    else if (!byLength[len].insert(word).second)
      errors.push_back("line " + std::to_string(n) + ": duplicate: " + line);
  }
  return byLength;
}

const std::string kSource = VIVA_SOURCE_DIR;

TEST(DictionaryWordList, WellFormedAndLargeEnough) {
  std::vector<std::string> errors;
  auto words = ReadList(kSource + "/data/words.txt", errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  const std::map<int, size_t> minimum = {{3, 150}, {4, 600}, {5, 800}, {6, 800},
                                         {7, 800}, {8, 800}, {9, 800}, {10, 800}};
  size_t bytes = 0;
  for (auto [len, least] : minimum) {
    EXPECT_GE(words[len].size(), least) << len << " letters";
    bytes += words[len].size() * (len + 1);
  }
  EXPECT_LE(bytes, kMaxWordsFile);
}

// data/rus_word.bin and data/rus_tabl.bin hold exactly the words of data/words.txt.
TEST(DictionaryWordList, BuiltFilesMatchTheList) {
  std::vector<std::string> errors;
  auto words = ReadList(kSource + "/data/words.txt", errors);
  const std::string saved = platform::CurrentDir();
  platform::SetCurrentDir(kSource + "/data");
  ResetDictionary();
  ASSERT_EQ(LoadDictionary("rus_word", "rus_tabl"), LoadOk);
  for (int len = 0; len <= 12; ++len) {
    const auto& expected = words[len];
    const int32_t n = SelectLength(static_cast<uint8_t>(len));
    ASSERT_EQ(n, static_cast<int32_t>(expected.size())) << len;
    int32_t k = 0;
    for (const std::string& w : expected) EXPECT_EQ(FetchWord(++k).str(), w) << len << " " << k;
  }
  ResetDictionary();
  platform::SetCurrentDir(saved);
}

TEST(DictionaryWordList, TinyFixtureCoversEveryLength) {
  std::vector<std::string> errors;
  auto words = ReadList(kSource + "/tests/fixtures/tiny_words.txt", errors);
  EXPECT_TRUE(errors.empty());
  for (int len = 3; len <= 10; ++len) EXPECT_GE(words[len].size(), 3u) << len;
}

}  // namespace
}  // namespace viva
