// SPDX-License-Identifier: GPL-3.0-or-later
// The letter turn and the word guess.
#include "game/turn.h"

#include "game/game_screen.h"
#include "game_support.h"

namespace viva {
namespace {

using gametest::CellX;
using gametest::CellY;

int IndexOf(uint8_t cp866) { return cp866 - 0x7F; }

class Turn : public gametest::GameTest {
 protected:
  // The current word, none of it shown yet, as NewWord would leave it.
  void SetWord(const char* utf8) {
    SecretWord = Cp(utf8);
    WordLength = static_cast<uint8_t>(SecretWord.length());
    MinWordLength = 3;
    TotalLetters = 52;
    WordRowX = WordRowStart(WordLength);
    WordRowY = 270;
    PositionShown.fill(false);
    LetterUsed.fill(0);
    RevealedCount = 0;
    LettersFound = static_cast<int16_t>((10 - WordLength) * (WordLength + 11) / 2);
  }
  void Show(int position) {
    PositionShown[position] = true;
    LetterUsed[IndexOf(SecretWord[position])] = 1;
    ++RevealedCount;
    ++LettersFound;
  }
  // Keys that move the cursor from its start to the board letter of the UTF-8 letter
  // and choose it.
  std::string Pick(const char* utf8) const {
    const int target = IndexOf(Cp(utf8)[1]);
    int cursor = 1;
    while (LetterUsed[cursor]) ++cursor;
    std::string s;
    for (int i = cursor + 1; i <= target; ++i)
      if (!LetterUsed[i]) s += "key Right\n";
    return s + "key Enter\n";
  }
  std::string Spell(const char* utf8) const {
    std::string out;
    const String255 w = Cp(utf8);
    for (int i = 1; i <= w.length(); ++i) {
      std::string letter = Utf8FromCp866(std::string(1, static_cast<char>(w[i])));
      out += Pick(letter.c_str());
    }
    return out;
  }
  static constexpr const char* kWordButton = "key Left\nkey Enter\n";
  static constexpr const char* kAnyKey = "wait 10\nkey Enter\n";

  // Tile faces drawn at position p of the word row, in order.
  std::vector<int> TileFaces(int p) const {
    return Faces(WordRowX + (p - 1) * 27 + 2, WordRowY + 2, 21, 16);
  }
  // The positions drawn in face colour `face`, in order.
  std::vector<int> PositionsIn(int face) const {
    std::vector<int> out;
    int colour = -1;
    for (const DriverRecord& r : records_) {
      if (r.command == driver::kDrvSetColor) colour = r.words[0];
      if (r.command == driver::kDrvBar && colour == face && r.words[1] == WordRowY + 2 &&
          r.words[3] == WordRowY + 18) {
        const int x = static_cast<int16_t>(r.words[0]) - 2 - WordRowX;
        if (x >= 0 && x % 27 == 0) out.push_back(x / 27 + 1);
      }
    }
    return out;
  }
  int Texts(const char* utf8) const {
    int n = 0;
    for (const std::string& l : TraceOf("OutText "))
      if (l == std::string("OutText \"") + utf8 + "\"") ++n;
    return n;
  }
};

TEST_F(Turn, LetterFoundRevealsItsPosition) {
  SetWord("КОТ");
  Start(Pick("О") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnNone);
  EXPECT_EQ(LetterUsed[IndexOf(Cp("О")[1])], 1);
  EXPECT_EQ(RevealedCount, 1);
  EXPECT_EQ(LettersFound, 50);
  EXPECT_TRUE(PositionShown[2]);
  EXPECT_FALSE(PositionShown[1]);
  // Just found in light red, then revealed in light cyan after the wait.
  EXPECT_EQ(TileFaces(2), (std::vector<int>{12, 11}));
  EXPECT_EQ(TileFaces(1), (std::vector<int>{1}));
  // The used look on the board.
  EXPECT_EQ(Faces(PickedCellX, PickedCellY).back(), 9);
  EXPECT_EQ(Texts("Е с т ь .   Н а ж м и т е   л ю б у ю   к л а в и ш у ."), 1);
  // The big letter: black shadow, then yellow.
  auto big = TraceOf("OutTextXY 45");
  ASSERT_GE(big.size(), 8u);
  EXPECT_EQ(big[4], "OutTextXY 458 12 \"О\"");
  EXPECT_EQ(big[6], "OutTextXY 456 10 \"О\"");
}

TEST_F(Turn, LetterAtSeveralPositionsRevealsAll) {
  SetWord("ДОРОГА");
  Start(Pick("О") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(RevealedCount, 2);
  EXPECT_EQ(LettersFound, 34 + 2);
  EXPECT_EQ(PositionsIn(12), (std::vector<int>{2, 4}));
}

TEST_F(Turn, LetterNotInTheWordStillCostsTheMove) {
  SetWord("КОТ");
  Start(Pick("Б") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnNone);
  EXPECT_EQ(LetterUsed[2], 1);
  EXPECT_EQ(RevealedCount, 0);
  EXPECT_EQ(LettersFound, 49);
  EXPECT_EQ(Faces(CellX(2), CellY(2)).back(), 9);
  EXPECT_EQ(Texts("Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у ."), 1);
}

TEST_F(Turn, OutcomesOfOneCall) {
  struct Case {
    const char* name;
    std::string script;
    int16_t result;
    bool rowRedrawn;
  };
  SetWord("КОТ");
  Show(1);
  Show(3);
  const Case cases[] = {
      {"letter completing the word", Pick("О") + kAnyKey, TurnWordSolved, true},
      {"cancel", "key Esc\n", TurnRepeat, true},
      {"new", "key Alt-N\n", TurnNewGame, true},
      {"exit", "key Alt-E\n", TurnExit, true},
      {"word guess", std::string(kWordButton) + Pick("О") + kAnyKey, TurnWordSolved, false},
  };
  for (const Case& c : cases) {
    SetUp();
    SetWord("КОТ");
    Show(1);
    Show(3);
    Start(c.script, false);
    Run(PlayTurn);
    EXPECT_EQ(TurnResult, c.result) << c.name;
    // The last status call of a turn that redraws the row clears the line.
    if (c.rowRedrawn) {
      EXPECT_EQ(TileFaces(1).back(), 11) << c.name;
      EXPECT_EQ(Faces(20, 326, 590, 13).size(), c.result == TurnWordSolved ? 4u : 3u) << c.name;
    }
    TearDown();
  }
}

TEST_F(Turn, SecondTurnErasesThePreviousBigLetter) {
  SetWord("КОТ");
  Start(Pick("О") + kAnyKey + "wait 10\nkey Esc\n", false);
  Run(PlayTurn);
  Run(PlayTurn);
  auto lines = Trace();
  // The erasing copies come in light blue at the four places of the drawn letter.
  auto it = std::find(lines.begin(), lines.end(), "OutTextXY 457 11 \"О\"");
  ASSERT_NE(it, lines.end());
  auto erase = std::find(it, lines.end(), "SetColor 9");
  ASSERT_NE(erase, lines.end());
  EXPECT_EQ(*(erase + 1), "SetTextStyle 1 0 6");
  EXPECT_EQ(*(erase + 2), "OutTextXY 456 10 \"О\"");
  EXPECT_EQ(*(erase + 5), "OutTextXY 459 13 \"О\"");
  EXPECT_EQ(*(erase + 6), "SetTextStyle 1 0 1");
  EXPECT_EQ(*(erase + 7), "SetUserCharSize 2 4 2 5");
}

TEST_F(Turn, GuessWithOneOpenPosition) {
  SetWord("КОТ");
  Show(1);
  Show(3);
  Start(std::string(kWordButton) + Pick("О") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnWordSolved);
  EXPECT_EQ(LettersFound, 52);
  EXPECT_EQ(PositionsIn(12), (std::vector<int>{2}));
  EXPECT_EQ(RevealedCount, 2);  // the guess reveals nothing
  EXPECT_FALSE(PositionShown[2]);
  EXPECT_EQ(Texts("П р а в и л ь н о !   Н а ж м и т е   л ю б у ю   к л а в и ш у "), 1);
  // The word button is raised again at the end.
  EXPECT_EQ(Faces(12, 160, 28, 109).back(), 7);
}

TEST_F(Turn, GuessAsksOnlyTheOpenPositions) {
  SetWord("КНИГА");
  Show(1);
  Show(3);
  Start(std::string(kWordButton) + Pick("Н") + Pick("Г") + Pick("А") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnWordSolved);
  EXPECT_EQ(PositionsIn(12), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(Texts("Покажите,какая буква в этом месте моего слова."), 1);
}

TEST_F(Turn, CancelLaterInTheGuessStartsItOver) {
  SetWord("КНИГА");
  Show(1);
  Show(3);
  // Н at 2, cancel at 4: over again at 2; cancel there: the turn begins again on the
  // board; cancel there ends the turn.
  Start(std::string(kWordButton) + Pick("Н") + "key Esc\nkey Esc\nkey Esc\n", false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnRepeat);
  EXPECT_EQ(PositionsIn(12), (std::vector<int>{2, 4, 2}));
  EXPECT_EQ(Texts("Покажите,какая буква в этом месте моего слова."), 2);
  EXPECT_EQ(Texts("В ы б е р и т е    б у к в у ."), 2);
  EXPECT_EQ(LettersFound, 40 + 2);
  EXPECT_EQ(LetterUsed[IndexOf(Cp("Н")[1])], 0);
}

TEST_F(Turn, SameLetterSpelledTwice) {
  SetWord("ОКО");
  Start(std::string(kWordButton) + Spell("ОКО") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnWordSolved);
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(LetterUsed[i], 0) << i;
  // After each pick the chosen button is back in its normal look.
  EXPECT_EQ(Faces(CellX(15), CellY(15)).back(), 7);
  EXPECT_EQ(TraceOf("OutTextXY " + std::to_string(WordRowX + 8) + " 266").back(),
            "OutTextXY " + std::to_string(WordRowX + 8) + " 266 \"О\"");
}

TEST_F(Turn, WrongGuessShowsTheWordAndDropsItsLetters) {
  SetWord("ТЕЛЕВИЗОР");
  Show(1);  // Т
  EXPECT_EQ(LettersFound, 11);
  Start(std::string(kWordButton) + Spell("ЕЛЕВИЗОА"), false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnWordFailed);
  EXPECT_EQ(LettersFound, 10);
  EXPECT_EQ(Texts("Н е в е р н о !    В з г л я н и т е !"), 1);
  // Every tile in white on light red with the secret letters.
  for (int p = 1; p <= 9; ++p) EXPECT_EQ(TileFaces(p).back(), 12) << p;
  EXPECT_EQ(TraceOf("OutTextXY " + std::to_string(WordRowX + 8 * 27 + 8)).back(),
            "OutTextXY " + std::to_string(WordRowX + 8 * 27 + 8) + " 266 \"Р\"");
}

TEST_F(Turn, CorrectGuessesCreditWholeWords) {
  SetWord("ЛИТЕРАТУРА");
  Start(std::string(kWordButton) + Spell("ЛИТЕРАТУРА") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnWordSolved);
  EXPECT_EQ(LettersFound, 10);
  TearDown();
  SetUp();
  SetWord("ТЕЛЕВИЗОР");
  Show(1);
  Start(std::string(kWordButton) + Spell("ЕЛЕВИЗОР") + kAnyKey, false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnWordSolved);
  EXPECT_EQ(LettersFound, 19);
}

TEST_F(Turn, NewOrExitInTheGuessEndsItAtOnce) {
  SetWord("КОТ");
  Start(std::string(kWordButton) + Pick("К") + "key Alt-N\n", false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnNewGame);
  // Position 2 stays highlighted; no blank redraw after it.
  EXPECT_EQ(TileFaces(2).back(), 12);
  EXPECT_EQ(TileFaces(1).back(), 11);
  SetUp();
  SetWord("КОТ");
  Start(std::string(kWordButton) + "key Alt-E\n", false);
  Run(PlayTurn);
  EXPECT_EQ(TurnResult, TurnExit);
}

}  // namespace
}  // namespace viva
