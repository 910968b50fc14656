// SPDX-License-Identifier: GPL-3.0-or-later
// The game's word list, data/words.txt, and the dictionary files built from it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>

#include "dictionary/dictionary.h"
#include "base/cp866.h"
#include "machine/files.h"

namespace viva {
namespace {

// A word in the game's spelling (CP866 capitals, Ё as Е); false when it holds anything
// but Russian letters.
bool GameSpelling(const std::string& utf8, std::string& word) {
  word.clear();
  bool ok = !utf8.empty();
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = NextCodePoint(utf8, i);
    if (c >= U'а' && c <= U'я') c -= U'а' - U'А';
    if (c == U'ё' || c == U'Ё') c = U'Е';
    if (c >= U'А' && c <= U'Я') {
      word.push_back(static_cast<char>(0x80 + (c - U'А')));
    } else {
      ok = false;
    }
  }
  return ok;
}

// Words of a list in the game's spelling, by length; problems go to errors with their
// line numbers.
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
    const bool ok = GameSpelling(line, word);
    const int len = static_cast<int>(word.size());
    if (!ok) errors.push_back("line " + std::to_string(n) + ": not only Russian letters: " + line);
    else if (len < 3 || len > 10) errors.push_back("line " + std::to_string(n) + ": length: " + line);
    else if (!byLength[len].insert(word).second)
      errors.push_back("line " + std::to_string(n) + ": duplicate: " + line);
  }
  return byLength;
}

// The words of a hand list of tools/words/ (several a line, # comments), each with its
// text as written there.
std::map<std::string, std::string> ReadHandList(const std::string& path) {
  std::map<std::string, std::string> words;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string text, word;
    while (fields >> text) {
      EXPECT_TRUE(GameSpelling(text, word)) << path << ": " << text;
      words[word] = text;
    }
  }
  return words;
}

const std::string kSource = VIVA_SOURCE_DIR;

TEST(DictionaryWordList, WellFormedAndLargeEnough) {
  std::vector<std::string> errors;
  auto words = ReadList(kSource + "/data/words.txt", errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  // The counts of the present list. At 9 and 10 letters, the opening words, liveliness
  // comes before number (tools/words/POLICY.md).
  const std::map<int, size_t> minimum = {{3, 222},  {4, 692},  {5, 1273}, {6, 1313},
                                         {7, 1373}, {8, 1135}, {9, 397},  {10, 252}};
  size_t bytes = 0;
  for (auto [len, least] : minimum) {
    EXPECT_GE(words[len].size(), least) << len << " letters";
    bytes += words[len].size() * (len + 1);
  }
  EXPECT_LE(bytes, kMaxWordsFile);
}

// The hand lists of tools/words/ are in force: no struck word in the list, every added or
// lively word in it (so words.txt was rebuilt after the lists changed), and at 9 and 10
// letters, the opening words, two thirds from lively.txt and no abstract noun but
// those added by hand.
TEST(DictionaryWordList, HandListsAreApplied) {
  std::vector<std::string> errors;
  auto words = ReadList(kSource + "/data/words.txt", errors);
  const auto stop = ReadHandList(kSource + "/tools/words/stop.txt");
  const auto add = ReadHandList(kSource + "/tools/words/add.txt");
  const auto lively = ReadHandList(kSource + "/tools/words/lively.txt");
  ASSERT_GT(stop.size(), 100u);
  ASSERT_GT(add.size(), 100u);
  ASSERT_GT(lively.size(), 100u);
  for (const auto& [word, text] : stop)
    EXPECT_EQ(words[static_cast<int>(word.size())].count(word), 0u) << "struck but listed: " << text;
  for (const auto* list : {&add, &lively}) {
    for (const auto& [word, text] : *list)
      EXPECT_EQ(words[static_cast<int>(word.size())].count(word), 1u)
          << "added but missing: " << text;
  }
  std::vector<std::string> abstract;
  for (const char* ending : {"ние", "ость", "ство", "есть", "ие", "ье", "ция", "изм"}) {
    std::string e;
    ASSERT_TRUE(GameSpelling(ending, e));
    abstract.push_back(e);
  }
  for (int len : {9, 10}) {
    size_t live = 0;
    for (const std::string& w : words[len]) {
      live += lively.count(w);
      for (const std::string& e : abstract) {
        if (w.compare(w.size() - e.size(), e.size(), e) == 0) {
          EXPECT_EQ(add.count(w) + lively.count(w), 1u)
              << len << " letters, not from a hand list: " << Utf8FromCp866(w);
        }
      }
    }
    EXPECT_GE(3 * live, 2 * words[len].size()) << len << " letters: " << live << " lively";
  }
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
