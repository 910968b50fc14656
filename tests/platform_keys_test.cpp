// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/cp866.h"
#include "machine/keys.h"

using namespace viva;
using namespace viva::platform;
using Bytes = std::vector<uint8_t>;

// Exercises key names, the key buffer and CP866 text conversion directly, with no back end
// installed. Named keys and typed characters both become sequences of one or two bytes, where a
// leading 0 says that a scan code follows. KeyBuffer queues such sequences whole and hands them
// out a byte at a time. The text tests check the code table in both directions, then malformed
// UTF-8, control characters, quoting and line wrapping.
TEST(KeyTable, NamesGiveBiosBytes) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"Enter", {13}},      {"Esc", {27}},        {"Backspace", {8}},   {"Tab", {9}},
      {"Up", {0, 72}},      {"Down", {0, 80}},    {"Left", {0, 75}},    {"Right", {0, 77}},
      {"Home", {0, 71}},    {"End", {0, 79}},     {"PgUp", {0, 73}},    {"PgDn", {0, 81}},
      {"Ins", {0, 82}},     {"Del", {0, 83}},     {"F1", {0, 59}},      {"F10", {0, 68}},
      {"F11", {0, 133}},    {"F12", {0, 134}},    {"Alt-S", {0, 31}},   {"Alt-N", {0, 49}},
      {"Alt-E", {0, 18}},   {"alt-q", {0, 16}},   {"Alt-M", {0, 50}},   {"Alt-1", {0, 120}},
      {"Alt-0", {0, 129}},  {"Ctrl-R", {18}},     {"Ctrl-A", {1}},      {"Shift-Tab", {0, 15}},
      {"Alt-F4", {0, 107}}, {"Ctrl-Left", {0, 115}}, {"Space", {32}},   {"a", {'a'}},
      {"7", {'7'}},         {"-", {'-'}},
      // Russian letters: their CP866 byte; Alt with a Russian letter is its key's scan code.
      {"А", {0x80}},        {"Я", {0x9F}},        {"п", {0xAF}},        {"р", {0xE0}},
      {"я", {0xEF}},        {"Ё", {0xF0}},        {"Alt-Ы", {0, 31}},   {"Alt-т", {0, 49}},
  };
  for (const auto& c : cases) {
    // Alt works by key, not by letter: Alt-Ы and Alt-S share a key, so both give {0, 31}. Ctrl
    // gives the letter's place in the alphabet, so Ctrl-R is 18.
    auto got = KeyBytesByName(c.name);
    // ASSERT leaves the test here, because the next line dereferences the optional and an empty
    // one has no value to read.
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(*got, c.bytes) << c.name;
  }
}

TEST(KeyTable, UnknownNames) {
  for (const char* name : {"", "Foo", "F13", "Alt-", "Alt-Foo", "ab", "Shift-x", "€", "Ctrl-1"})
    EXPECT_FALSE(KeyBytesByName(name).has_value()) << name;
}

TEST(KeyTable, TypedCyrillicTextBecomesCp866) {
  std::string text = "Жук ёж";
  Bytes bytes;
  // The header has no increment: NextCodePoint moves i past the character it reads, two bytes for
  // a Cyrillic letter and one for the space.
  for (size_t i = 0; i < text.size();) {
    auto k = TextKeyBytes(NextCodePoint(text, i));
    ASSERT_TRUE(k.has_value());
    bytes.insert(bytes.end(), k->begin(), k->end());
  }
  // CP866 splits the small letters: а to п start at 0xA0, р to я at 0xE0. So к is 0xA0 + 10 =
  // 0xAA, but у is 0xE0 + 3 = 0xE3.
  EXPECT_EQ(bytes, (Bytes{0x86, 0xE3, 0xAA, ' ', 0xF1, 0xA6}));
  EXPECT_FALSE(TextKeyBytes(U'€').has_value());
  EXPECT_FALSE(TextKeyBytes(0).has_value());
}

TEST(KeyBufferTest, KeepsOrderCountsKeysAndDropsWhenFull) {
  KeyBuffer b;
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(b.Push({0, 72}));
  EXPECT_TRUE(b.Push({'x'}));
  EXPECT_EQ(b.Pop(), 0);
  EXPECT_EQ(b.Pop(), 72);
  EXPECT_EQ(b.Pop(), 'x');
  EXPECT_TRUE(b.Empty());
  // This 0 looks the same as the first byte of a scan-code key, so a caller has to ask Empty() to
  // tell them apart.
  EXPECT_EQ(b.Pop(), 0);  // nothing there

  // Two-byte keys take one slot each.
  for (size_t i = 0; i < KeyBuffer::kCapacity; ++i) EXPECT_TRUE(b.Push({0, 80}));
  EXPECT_FALSE(b.Push({'y'}));
  EXPECT_EQ(b.Bytes(), 2 * KeyBuffer::kCapacity);
  b.Pop();
  EXPECT_FALSE(b.Push({'y'})) << "half a key still holds its slot";
  b.Pop();
  EXPECT_TRUE(b.Push({'y'}));
  EXPECT_FALSE(b.Push({}));
  EXPECT_FALSE(b.Push({1, 2, 3}));
  b.Clear();
  EXPECT_TRUE(b.Empty());
}

TEST(Cp866, TableAgreesBothWays) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(UnicodeToCp866(Cp866ToUnicode(static_cast<uint8_t>(b))), b) << b;
  EXPECT_EQ(Cp866ToUnicode(0xB3), U'│');
  EXPECT_EQ(Cp866ToUnicode(0xC9), U'╔');
  EXPECT_EQ(Cp866ToUnicode(0xDB), U'█');
  EXPECT_EQ(Cp866ToUnicode(0xFC), U'№');
  // -1 lies outside 0 to 255, so it can't be mistaken for a converted byte.
  EXPECT_EQ(UnicodeToCp866(U'€'), -1);
  // The compile-time converter agrees with the table for the letters it knows.
  constexpr auto s = Cp("Выберите ЁЁ ─┼");
  EXPECT_EQ(Utf8FromCp866(s.view()), "Выберите ЁЁ ─┼");
}

TEST(Cp866, Utf8ConversionHandlesBadInput) {
  EXPECT_EQ(Cp866FromUtf8("Ёж €"), std::string("\xF0\xA6 ?"));
  // Truncated, overlong and stray continuation bytes each become one '?'.
  EXPECT_EQ(Cp866FromUtf8("a\xD0"), "a?");
  // 0xC0 0xAF is an overlong form of '/'. It must not decode to a slash.
  EXPECT_EQ(Cp866FromUtf8("\xC0\xAF"), "??");
  EXPECT_EQ(Cp866FromUtf8("\x80z"), "?z");
  // These three bytes would encode the surrogate U+D800, which is not a character, so each byte is
  // replaced on its own.
  EXPECT_EQ(Cp866FromUtf8("\xED\xA0\x80"), "???");
}

TEST(Cp866, AnExcerptSendsNoControlToTheTerminal) {
  const struct {
    // The literals are split after \x9b because a hex escape takes every hex digit that follows
    // and would swallow the 2.
    std::string utf8, shown;
  } cases[] = {
      {"plain Жук", "plain Жук"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"\x9b"
       "2J",
       "\\x9b2J"},  // the 8-bit CSI as a raw byte
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                                              // and as U+009B encoded
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},  // U+00A0 is a character
      {"\xff\xe2\x82", "\\xff\\xe2\\x82"},                           // no character at all
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},                              // U+FFFD itself is one
  };
  for (const auto& c : cases) EXPECT_EQ(Excerpt(c.utf8, 100), c.shown) << c.shown;
  // Three bytes would end between 0xC2 and 0x9B, so the cut moves back to "ab". The dots come on
  // top of the limit.
  EXPECT_EQ(Excerpt("ab\xc2\x9b", 3), "ab...");  // never cut inside a character
}

TEST(Cp866, QuotedTextKeepsALineOneLine) {
  const struct {
    // A std::string can hold a NUL, but that row must pass its length, since construction from a
    // pointer stops at the first zero.
    std::string cp866, quoted;
  } cases[] = {
      {"", "\"\""},
      {"\x90\xA1", "\"Рб\""},                    // CP866 letters become UTF-8
      {std::string("\0", 1), "\"\\u0000\""},      // the big letter before any is chosen
      {"a\nb\rc\x1B\x7F", "\"a\\u000ab\\u000dc\\u001b\\u007f\""},
      {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedUtf8(c.cp866), c.quoted) << c.quoted;
}

TEST(Cp866, MessagesWrapAtSpacesCountingCharactersNotBytes) {
  const struct {
    const char* text;
    size_t width;
    const char* wrapped;
  } cases[] = {
      {"", 10, ""},
      {"short", 10, "short"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"a verylongwordindeed b", 5, "a\nverylongwordindeed\nb"},
      {"kept\nbreaks stay", 20, "kept\nbreaks stay"},
      {"Ошибка в файле данных", 10, "Ошибка в\nфайле\nданных"},  // 2 bytes a letter
      {"two  spaces", 20, "two spaces"},
  };
  // "Ошибка в" is 8 characters but 15 bytes, so counting bytes against a width of 10 would break
  // before "в".
  for (const auto& c : cases) EXPECT_EQ(viva::Wrapped(c.text, c.width), c.wrapped) << c.text;
}
