// SPDX-License-Identifier: GPL-3.0-or-later
// viva-mkdict: the written files load in the game and give back every word.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <set>

#include "dictionary/dictionary.h"
#include "dictionary_support.h"
#include "base/cp866.h"

namespace viva::test {
namespace {

// A run that ends by a signal instead of an exit gets status -1, so it can't pass for success.
struct ToolRun {
  int status;
  std::string err;
};

class MkdictTest : public DictionaryDirTest {
 protected:
  void SetUp() override {
    DictionaryDirTest::SetUp();
    tool_ = std::string(VIVA_BINARY_DIR) + "/viva-mkdict";
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "viva-mkdict not built";
  }
  ToolRun Mkdict(const std::string& list, const std::string& out) {
    // Binary mode keeps the BOM, the \r and the broken UTF-8 as given. The unnamed stream closes
    // at the end of this statement, so the list is complete on disk before the tool starts.
    std::ofstream(dir_ / "list.txt", std::ios::binary) << list;
    const std::string cmd = "'" + tool_ + "' '" + (dir_ / "list.txt").string() + "' '" + out +
                            "' 2>'" + (dir_ / "err.txt").string() + "'";
    int st = std::system(cmd.c_str());
    std::ifstream e(dir_ / "err.txt");
    std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, err};
  }
  std::string tool_;
};

TEST_F(MkdictTest, RoundTripThroughTheLoader) {
  const std::string list =
      "\xEF\xBB\xBF"
      "кот\n"
      "  Ёлка\t\r\n"
      "ЛЕС\n"
      "\n"
      "дом\n"
      "кот\n"            // duplicate
      "елка\n"           // duplicate after Ё -> Е
      "ёж\n"             // 2 letters
      "автомобильчик\n"  // 13 letters
      "cat\n"            // Latin
      "ре-ка\n"          // a hyphen
      "iя\xFF\n"         // not UTF-8
      "СОБАКА\n"
      "фотография\n"
      "ъъъ\n";
  ToolRun r = Mkdict(list, dir_.string());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* note : {":8: dropped \"ёж\"", ":9: dropped", ":10: dropped \"cat\"",
                           ":11: dropped \"ре-ка\"", ":12: dropped", ":6: duplicate",
                           ":7: duplicate"}) {
    EXPECT_NE(r.err.find(note), std::string::npos) << note << "\n" << r.err;
  }
  EXPECT_EQ(r.err.find(":1:"), std::string::npos) << r.err;

  const std::map<int, std::vector<std::string>> expected = {
      {3, {"ДОМ", "КОТ", "ЛЕС", "ЪЪЪ"}}, {4, {"ЕЛКА"}}, {6, {"СОБАКА"}}, {10, {"ФОТОГРАФИЯ"}}};
  ASSERT_EQ(Load(), LoadOk);
  // Lengths without words are asked for too, and must select 0 words.
  for (int len = 0; len <= 12; ++len) {
    auto it = expected.find(len);
    const int32_t n = SelectLength(static_cast<uint8_t>(len));
    if (it == expected.end()) {
      EXPECT_EQ(n, 0) << len;
      continue;
    }
    ASSERT_EQ(n, static_cast<int32_t>(it->second.size())) << len;
    // FetchWord counts from 1, the vector from 0. Words of one length come back sorted, not in
    // list order.
    for (int32_t k = 1; k <= n; ++k) EXPECT_EQ(FetchWord(k), Cp(it->second[k - 1])) << len;
  }
  // Index: one row per length present, then the zero row.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "rus_tabl.bin"), 5u * 12);
  // Each word takes a length byte plus its letters: four words of 3 give 16 bytes, then 5, 7 and
  // 11, 39 in all.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "rus_word.bin"), 4u * 4 + 5 + 7 + 11);
}

// The second list has the same three words in another order, with one in capitals and one
// repeated.
TEST_F(MkdictTest, OutputDependsOnlyOnTheWords) {
  ToolRun a = Mkdict("кот\nдом\nлуна\n", (dir_ / "a").string());
  ToolRun b = Mkdict("луна\nДОМ\nкот\nкот\n", (dir_ / "b").string());
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  for (const char* f : {"rus_word.bin", "rus_tabl.bin"}) {
    std::ifstream fa(dir_ / "a" / f, std::ios::binary), fb(dir_ / "b" / f, std::ios::binary);
    std::string sa((std::istreambuf_iterator<char>(fa)), {}), sb((std::istreambuf_iterator<char>(fb)), {});
    // Two files that failed to open would both read as empty and compare equal.
    EXPECT_FALSE(sa.empty());
    EXPECT_EQ(sa, sb) << f;
  }
}

TEST_F(MkdictTest, RefusesAListOver65000Bytes) {
  // Distinct 10-letter words: 5909 take 64999 bytes, 5910 take 65010.
  auto list = [](int n) {
    // The letters are the base-32 digits of i, lowest first, so no two words match: 0 gives ten
    // "а", 33 gives "бб" and eight "а". The range а to я leaves out ё, which would fold into е.
    std::string s;
    for (int i = 0; i < n; ++i) {
      int v = i;
      std::u32string letters;
      for (int p = 0; p < 10; ++p) { letters.push_back(U'а' + v % 32); v /= 32; }
      std::string u;
      for (char32_t c : letters) {
        u.push_back(static_cast<char>(0xC0 | (c >> 6)));
        u.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
      s += u + "\n";
    }
    return s;
  };
  ToolRun ok = Mkdict(list(5909), (dir_ / "ok").string());
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(std::filesystem::file_size(dir_ / "ok" / "rus_word.bin"), 64999u);
  ToolRun big = Mkdict(list(5910), (dir_ / "big").string());
  EXPECT_NE(big.status, 0);
  EXPECT_NE(big.err.find("65010"), std::string::npos) << big.err;
  // A refused list must leave neither file behind, not even a partial one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "big" / "rus_word.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "big" / "rus_tabl.bin"));
}

TEST_F(MkdictTest, UsageAndHelp) {
  std::string cmd = "'" + tool_ + "' --help >'" + (dir_ / "help.txt").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream h(dir_ / "help.txt");
  std::string help((std::istreambuf_iterator<char>(h)), {});
  EXPECT_NE(help.find("rus_tabl.bin"), std::string::npos);
  cmd = "'" + tool_ + "' onlyone 2>/dev/null";
  // std::system returns a wait status, so the exit code has to be taken out of it before comparing
  // with 2.
  int st = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(st), 2);
}

}  // namespace
}  // namespace viva::test
