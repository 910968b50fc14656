// SPDX-License-Identifier: GPL-3.0-or-later
// Loading of the two dictionary files and the descrambling of the words.
#include <gtest/gtest.h>

#include "dictionary/dictionary.h"
#include "dictionary_support.h"
#include "base/cp866.h"

namespace viva::test {
namespace {

using DictionaryLoad = DictionaryDirTest;

TEST(DictionaryKeyTest, IsFortyNineCp866Characters) {
  ASSERT_EQ(DictionaryKey.length(), 49);
  EXPECT_EQ(DictionaryKey[1], 0x91);   // С
  EXPECT_EQ(DictionaryKey[49], '?');
  for (int i = 1; i <= 49; ++i) EXPECT_NE(DictionaryKey[i], 0) << i;
}

// Stored byte 0 at several offsets: the plain byte is 256 minus the key byte in use,
// which shows which key character each offset takes.
TEST(DictionaryKeyTest, KeyPositionCyclesOverTheWholeFile) {
  std::vector<uint8_t> data(150, 0);
  DescrambleWords(data.data(), data.size());
  const uint8_t first = static_cast<uint8_t>(256 - 0x91);   // key character 1, С
  const uint8_t last = static_cast<uint8_t>(256 - '?');     // key character 49
  struct Case { size_t offset; uint8_t plain; };
  for (Case c : {Case{0, first}, Case{48, last}, Case{49, first}, Case{97, last},
                 Case{98, first}, Case{147, first}}) {
    EXPECT_EQ(data[c.offset], c.plain) << "offset " << c.offset;
  }
  EXPECT_EQ(data[1], static_cast<uint8_t>(256 - DictionaryKey[2]));
  EXPECT_EQ(data[50], static_cast<uint8_t>(256 - DictionaryKey[2]));
}

TEST(DictionaryKeyTest, StoredByteBelowTheKeyWrapsAround) {
  struct Case { uint8_t stored; uint8_t plain; };
  // At offset 0 the key byte is 0x91.
  for (Case c : {Case{0x05, 0x74}, Case{0x90, 0xFF}, Case{0x91, 0x00}, Case{0xFF, 0x6E}}) {
    uint8_t b = c.stored;
    DescrambleWords(&b, 1);
    EXPECT_EQ(b, c.plain) << int(c.stored);
  }
  std::vector<uint8_t> plain(300);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> data = plain;
  ScrambleWords(data.data(), data.size());
  EXPECT_NE(data, plain);
  DescrambleWords(data.data(), data.size());
  EXPECT_EQ(data, plain);
}

TEST_F(DictionaryLoad, WordsFileSizeLimit) {
  struct Case { size_t size; int16_t result; };
  for (Case c : {Case{0, LoadOk}, Case{64999, LoadOk}, Case{65000, LoadOk},
                 Case{65001, LoadTooLarge}, Case{70000, LoadTooLarge}}) {
    ResetDictionary();
    WriteRaw("rus_word.bin", std::vector<uint8_t>(c.size, 0x41));
    WriteIndex({{0, 0, 0}});
    EXPECT_EQ(Load(), c.result) << c.size;
  }
}

TEST_F(DictionaryLoad, MissingFilesInEitherOrder) {
  struct Case { bool words; size_t wordsSize; bool index; int16_t result; };
  for (Case c : {Case{false, 0, true, LoadNotFound}, Case{false, 0, false, LoadNotFound},
                 Case{true, 10, false, LoadNotFound},
                 // The searches come before the size test.
                 Case{true, 70000, false, LoadNotFound},
                 Case{true, 10, true, LoadOk}}) {
    ResetDictionary();
    std::filesystem::remove(dir_ / "rus_word.bin");
    std::filesystem::remove(dir_ / "rus_tabl.bin");
    if (c.words) WriteRaw("rus_word.bin", std::vector<uint8_t>(c.wordsSize, 1));
    if (c.index) WriteIndex({{0, 0, 0}});
    EXPECT_EQ(Load(), c.result) << c.words << " " << c.wordsSize << " " << c.index;
  }
}

TEST_F(DictionaryLoad, OnlyOrdinaryFilesMatch) {
  // A directory of the words file's name is no words file.
  std::filesystem::create_directory(dir_ / "rus_word.bin");
  WriteIndex({{0, 0, 0}});
  EXPECT_EQ(Load(), LoadNotFound);
  std::filesystem::remove(dir_ / "rus_word.bin");
  WriteWords(Records({Cp("КОТ").str()}));
  std::filesystem::remove(dir_ / "rus_tabl.bin");
  std::filesystem::create_directory(dir_ / "rus_tabl.bin");
  EXPECT_EQ(Load(), LoadNotFound);
}

TEST_F(DictionaryLoad, NamesMatchWithoutRegardToCase) {
  WriteWords(Records({Cp("КОТ").str()}));
  WriteRaw("RUS_TABL.BIN", IndexBytes({{3, 1, 0}, {0, 0, 0}}));
  ASSERT_EQ(Load(), LoadOk);
  EXPECT_EQ(SelectLength(3), 1);
}

TEST_F(DictionaryLoad, MemoryTestComesAfterTheSizeTest) {
  WriteRaw("rus_word.bin", std::vector<uint8_t>(1000, 0));
  WriteIndex({{0, 0, 0}});  // 12 bytes
  struct Case { const char* maxAvail; size_t wordsSize; int16_t result; };
  for (Case c : {Case{"1012", 1000, LoadOk}, Case{"1011", 1000, LoadNoMemory},
                 Case{"0", 1000, LoadNoMemory}, Case{"10", 70000, LoadTooLarge}}) {
    ResetDictionary();
    WriteRaw("rus_word.bin", std::vector<uint8_t>(c.wordsSize, 0));
    ::setenv("VIVA_MAXAVAIL", c.maxAvail, 1);
    EXPECT_EQ(Load(), c.result) << c.maxAvail << " " << c.wordsSize;
  }
}

TEST_F(DictionaryLoad, WordsAreDescrambledOnLoad) {
  WriteWords(Records({Cp("КОТ").str(), Cp("ЯМА").str()}));
  WriteIndex({{3, 2, 0}, {0, 0, 0}});
  ASSERT_EQ(Load(), LoadOk);
  ASSERT_EQ(SelectLength(3), 2);
  EXPECT_EQ(FetchWord(1), Cp("КОТ"));
  EXPECT_EQ(FetchWord(2), Cp("ЯМА"));
}

// An index longer than 65000 bytes loads; only its first 65000 bytes count, so an end
// marker behind them is not seen (and a row cut at 65000 is no row).
TEST_F(DictionaryLoad, IndexBeyond65000BytesIsCutThere) {
  WriteWords(Records({Cp("КОТ").str()}));
  struct Case { size_t markerRow; int32_t expected; };
  for (Case c : {Case{5415, 1}, Case{5416, 0}, Case{5417, 0}}) {
    ResetDictionary();
    std::vector<IndexRow> rows(c.markerRow, IndexRow{11, 0, 0});
    rows[0] = {3, 1, 0};
    rows.push_back({0, 0, 0});
    while (rows.size() < 5834) rows.push_back({3, 1, 0});  // 70008 bytes
    WriteIndex(rows);
    ASSERT_EQ(Load(), LoadOk);
    EXPECT_EQ(SelectLength(3), c.expected) << "marker in row " << c.markerRow;
  }
}

}  // namespace
}  // namespace viva::test
