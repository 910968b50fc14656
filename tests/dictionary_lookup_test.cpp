// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a word length and fetching words, on well-formed and on damaged dictionaries.
#include <gtest/gtest.h>

#include <climits>

#include "dictionary/dictionary.h"
#include "dictionary_support.h"
#include "base/cp866.h"

namespace viva::test {
namespace {

using DictionaryLookup = DictionaryDirTest;

std::string W(std::string_view utf8) { return Cp(utf8).str(); }

TEST_F(DictionaryLookup, SelectAndFetch) {
  // Lengths 4 then 3 in the file, the index out of order.
  std::vector<uint8_t> words = Records({W("ЛУНА"), W("РЕКА")});
  const uint16_t three = static_cast<uint16_t>(words.size());
  auto g3 = Records({W("ДОМ"), W("КОТ"), W("ЯМА")});
  words.insert(words.end(), g3.begin(), g3.end());
  WriteWords(words);
  WriteIndex({{3, 3, three}, {4, 2, 0}, {0, 0, 0}});
  ASSERT_EQ(Load(), LoadOk);

  EXPECT_EQ(SelectLength(4), 2);
  EXPECT_EQ(FetchWord(1), Cp("ЛУНА"));
  EXPECT_EQ(FetchWord(2), Cp("РЕКА"));
  ASSERT_EQ(SelectLength(3), 3);
  struct Case { int32_t number; const char* word; };
  for (Case c : {Case{INT32_MIN, ""}, Case{-1, ""}, Case{0, ""}, Case{1, "ДОМ"},
                 Case{2, "КОТ"}, Case{3, "ЯМА"}, Case{4, ""}, Case{INT32_MAX, ""}}) {
    EXPECT_EQ(FetchWord(c.number), Cp(c.word)) << c.number;
  }
  // A length without a row, and length 0, which is the end marker's key.
  for (uint8_t missing : {0, 5, 10, 255}) {
    EXPECT_EQ(SelectLength(missing), 0) << int(missing);
    EXPECT_TRUE(FetchWord(1).empty());
  }
}

TEST_F(DictionaryLookup, LookupStateBeforeAnySelect) {
  WriteWords(Records({W("КОТ")}));
  WriteIndex({{3, 1, 0}, {0, 0, 0}});
  ASSERT_EQ(Load(), LoadOk);
  EXPECT_TRUE(FetchWord(1).empty());
}

TEST_F(DictionaryLookup, EndMarkerAndFirstRowRule) {
  WriteWords(Records({W("ДОМ"), W("КОТ")}));
  struct Case { std::vector<IndexRow> rows; int32_t count; const char* first; };
  const Case cases[] = {
      // A zero or negative key ends the scan even when the wanted row follows.
      {{{0, 0, 0}, {3, 2, 0}, {0, 0, 0}}, 0, ""},
      {{{5, 1, 0}, {-1, 0, 0}, {3, 2, 0}, {0, 0, 0}}, 0, ""},
      {{{5, 1, 0}, {INT32_MIN, 0, 0}, {3, 2, 0}, {0, 0, 0}}, 0, ""},
      // Of two rows for one length, the first counts.
      {{{3, 1, 4}, {3, 2, 0}, {0, 0, 0}}, 1, "КОТ"},
      {{{3, 2, 0}, {3, 1, 4}, {0, 0, 0}}, 2, "ДОМ"},
      // Keys compare as 32-bit numbers: 259 is not 3.
      {{{259, 1, 0}, {0, 0, 0}}, 0, ""},
  };
  for (const Case& c : cases) {
    ResetDictionary();
    WriteIndex(c.rows);
    ASSERT_EQ(Load(), LoadOk);
    EXPECT_EQ(SelectLength(3), c.count);
    EXPECT_EQ(FetchWord(1), Cp(c.first));
  }
}

TEST_F(DictionaryLookup, RecordOffsetSteppedByLength) {
  // A group of length 10 at block offset 100: word 3 lies at offset 122.
  std::vector<uint8_t> words(100, 0x55);
  for (const char* w : {"АААААААААА", "ББББББББББ", "ВВВВВВВВВВ"}) {
    auto r = Records({W(w)});
    words.insert(words.end(), r.begin(), r.end());
  }
  ASSERT_EQ(words[122], 10);
  ASSERT_EQ(words[123], 0x82);  // В
  WriteWords(words);
  WriteIndex({{10, 3, 100}, {0, 0, 0}});
  ASSERT_EQ(Load(), LoadOk);
  ASSERT_EQ(SelectLength(10), 3);
  EXPECT_EQ(FetchWord(3), Cp("ВВВВВВВВВВ"));
  EXPECT_EQ(FetchWord(1), Cp("АААААААААА"));
}

TEST_F(DictionaryLookup, TextTakesItsLengthFromItsOwnByte) {
  // Records of length 5 whose length bytes say 2 and 5: the step stays 6.
  std::vector<uint8_t> words = {2, 0x80, 0x81, 0x82, 0x83, 0x84, 5, 0x85, 0x86, 0x87, 0x88, 0x89};
  WriteWords(words);
  WriteIndex({{5, 2, 0}, {0, 0, 0}});
  ASSERT_EQ(Load(), LoadOk);
  ASSERT_EQ(SelectLength(5), 2);
  EXPECT_EQ(FetchWord(1), Cp("АБ"));
  EXPECT_EQ(FetchWord(2), Cp("ЕЖЗИЙ"));
}

// Damaged files: every lookup stays inside the data read (the tests run under
// AddressSanitizer in CI), and a damaged group counts as a length not found.
TEST_F(DictionaryLookup, DamagedFilesReadNothingOutside) {
  const std::vector<uint8_t> fourWords = Records({W("ДОМ"), W("КОТ"), W("ЛЕС"), W("ЯМА")});
  std::vector<uint8_t> longLast = Records({W("ДОМ")});
  longLast.push_back(255);  // a length byte that leads past the end
  longLast.insert(longLast.end(), {0x80, 0x80, 0x80});
  auto cut = [](std::vector<uint8_t> v, size_t n) { v.resize(n); return v; };
  const auto goodIndex = IndexBytes({{3, 4, 0}, {0, 0, 0}});

  struct Case {
    const char* what;
    std::vector<uint8_t> words;
    std::vector<uint8_t> index;
    int32_t count;  // SelectLength(3)
  };
  const Case cases[] = {
      {"well formed", fourWords, goodIndex, 4},
      {"empty files", {}, {}, 0},
      {"empty index", fourWords, {}, 0},
      {"empty words", {}, goodIndex, 0},
      {"index cut inside the end marker", fourWords, cut(goodIndex, 20), 0},
      {"index cut inside the row", fourWords, cut(goodIndex, 7), 0},
      {"no end marker", fourWords, IndexBytes({{3, 4, 0}}), 0},
      {"no end marker, more rows", fourWords, IndexBytes({{5, 1, 0}, {3, 4, 0}, {4, 1, 0}}), 0},
      {"group exactly to the end", fourWords, IndexBytes({{3, 2, 8}, {0, 0, 0}}), 2},
      {"group one byte past the end", fourWords, IndexBytes({{3, 2, 9}, {0, 0, 0}}), 0},
      {"offset at the end", fourWords, IndexBytes({{3, 1, 16}, {0, 0, 0}}), 0},
      {"offset past the end", fourWords, IndexBytes({{3, 1, 65535}, {0, 0, 0}}), 0},
      {"count one too many", fourWords, IndexBytes({{3, 5, 0}, {0, 0, 0}}), 0},
      {"huge count", fourWords, IndexBytes({{3, INT32_MAX, 0}, {0, 0, 0}}), 0},
      {"count wrapping 32 bits", fourWords, IndexBytes({{3, 0x40000001, 0}, {0, 0, 0}}), 0},
      {"negative count", fourWords, IndexBytes({{3, -1, 0}, {0, 0, 0}}), 0},
      {"most negative count", fourWords, IndexBytes({{3, INT32_MIN, 0}, {0, 0, 0}}), 0},
      {"zero count", fourWords, IndexBytes({{3, 0, 0}, {0, 0, 0}}), 0},
      {"length byte past the end", longLast, IndexBytes({{3, 2, 0}, {0, 0, 0}}), 2},
      {"words cut short", cut(fourWords, 10), goodIndex, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDictionary();
    WriteWords(c.words);
    WriteRaw("rus_tabl.bin", c.index);
    ASSERT_EQ(Load(), LoadOk);
    for (int len = 0; len <= 255; ++len) {
      const int32_t n = SelectLength(static_cast<uint8_t>(len));
      if (len == 3) {
        EXPECT_EQ(n, c.count);
      }
      for (int32_t k : {INT32_MIN, -1, 0, 1, 2, n / 2, n - 1, n, n + 1, INT32_MAX}) {
        String255 w = FetchWord(k);
        if (k < 1 || k > n) {
          EXPECT_TRUE(w.empty()) << len << " " << k;
        }
      }
    }
  }
  // The long length byte of the second record gives an empty word, the first is whole.
  ResetDictionary();
  WriteWords(longLast);
  WriteIndex({{3, 2, 0}, {0, 0, 0}});
  ASSERT_EQ(Load(), LoadOk);
  ASSERT_EQ(SelectLength(3), 2);
  EXPECT_EQ(FetchWord(1), Cp("ДОМ"));
  EXPECT_TRUE(FetchWord(2).empty());
}

}  // namespace
}  // namespace viva::test
