// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game, the two tunes and the shift of the word stack.
#include "game/end_game.h"

#include "game/game_screen.h"
#include "game_support.h"

namespace viva {
namespace {

// Plays the end of a game on the virtual clock and checks the tones, screen copies and record
// table it leaves. A test sets the game's globals, calls Start with the player's input, then runs
// EndGame or one of its parts. EndGame shifts the word stack first, then plays the fanfare or the
// sad tune, and a win may go on to the name entry and the picture. Because the clock is virtual,
// times are compared exactly. SetUp empties the record table so that no case sees another's
// entries.
class End : public gametest::GameTest {
 protected:
  // A win takes both conditions: the word has the shortest length, and the turn solved it.
  // Changing TurnResult alone makes it a loss, as SilentWithoutSound does.
  void LastWordSolvedIn(int moves) {
    MinWordLength = 3;
    WordLength = 3;
    MoveCount = static_cast<int16_t>(moves);
    TurnResult = TurnWordSolved;
  }
  // The prefix matches both ToneOn and ToneOff, so the indices used in the tests count the
  // silences too.
  std::vector<std::pair<long long, std::string>> Tones() const {
    std::vector<std::pair<long long, std::string>> out;
    for (auto& [ms, line] : TimedTrace())
      if (line.rfind("ToneO", 0) == 0) out.emplace_back(ms, line);
    return out;
  }
  // Tone changes relative to the first one.
  std::vector<std::pair<long long, std::string>> TonesFrom(size_t first) const {
    // t[first] is read only inside the loop, so a start beyond the last tone gives an empty list.
    auto t = Tones();
    std::vector<std::pair<long long, std::string>> out;
    for (size_t i = first; i < t.size(); ++i) out.emplace_back(t[i].first - t[first].first, t[i].second);
    return out;
  }
  // The frame has 350 rows, so a copy from row 351 comes from below the visible picture. Each
  // reveal step makes one such copy, so the count is the number of rows the picture rises.
  int RevealCopies() const {
    int n = 0;
    for (const std::string& c : Commands())
      if (c.rfind("DrvCopyRect 320 351 320 ", 0) == 0) ++n;
    return n;
  }
  // Call this after SetUp, which empties the table. Entries run from 1, and names are padded to
  // ten characters.
  void FillTable(int moves) {
    for (int i = 1; i <= 10; ++i) {
      RecordTable[i].Name = Cp("ЧЕМПИОН   ");
      RecordTable[i].Moves = static_cast<int16_t>(moves);
    }
    RecordCount = 10;
  }
  void SetUp() override {
    GameTest::SetUp();
    ResetRecordsForTests();
  }
};

TEST_F(End, FanfareNotesAndLength) {
  Start("", false);
  const uint64_t t0 = platform::NowMs();
  PlayFanfare();
  // The last note ends exactly at 940 ms, so the fanfare returns without a closing pause.
  EXPECT_EQ(platform::NowMs() - t0, 940u);
  const std::vector<std::pair<long long, std::string>> want = {
      {0, "ToneOn 523"},   {100, "ToneOn 659"}, {200, "ToneOn 784"}, {300, "ToneOn 1030"},
      {500, "ToneOff"},    {540, "ToneOn 784"}, {640, "ToneOn 1030"}, {940, "ToneOff"}};
  EXPECT_EQ(TonesFrom(0), want);
}

TEST_F(End, SadTuneNotesAndLength) {
  Start("", false);
  const uint64_t t0 = platform::NowMs();
  PlaySadTune();
  // Notes last 300 ms with 10 ms of silence after them, except the fourth, 400 and 40, and the
  // last, 400 and 10. That makes 8 * 310 + 440 + 410 = 3330.
  EXPECT_EQ(platform::NowMs() - t0, 3330u);
  const std::vector<std::pair<long long, std::string>> want = {
      {0, "ToneOn 156"},    {300, "ToneOff"},     {310, "ToneOn 147"},  {610, "ToneOff"},
      {620, "ToneOn 156"},  {920, "ToneOff"},     {930, "ToneOn 185"},  {1330, "ToneOff"},
      {1370, "ToneOn 156"}, {1670, "ToneOff"},    {1680, "ToneOn 147"}, {1980, "ToneOff"},
      {1990, "ToneOn 156"}, {2290, "ToneOff"},    {2300, "ToneOn 262"}, {2600, "ToneOff"},
      {2610, "ToneOn 233"}, {2910, "ToneOff"},    {2920, "ToneOn 220"}, {3320, "ToneOff"}};
  EXPECT_EQ(TonesFrom(0), want);
}

TEST_F(End, ShiftMovesTheBandDownOneRowAStep) {
  for (bool sound : {true, false}) {
    SetUp();
    SoundOn = sound;
    Start("", false);
    const uint64_t t0 = platform::NowMs();
    ShiftWordStack();
    // 22 steps of 70 ms, and the same without sound, so switching it off doesn't speed up the
    // slide.
    EXPECT_EQ(platform::NowMs() - t0, 1540u) << sound;
    auto c = Commands();
    ASSERT_EQ(c.size(), 22u);
    // Each step starts one row lower and is one row shorter, so the source always ends at the same
    // row: 100 + 189 and 121 + 168 are both 289.
    EXPECT_EQ(c[0], "DrvCopyRect 320 100 320 101 300 189 0");
    EXPECT_EQ(c[21], "DrvCopyRect 320 121 320 122 300 168 0");
    auto tones = Tones();
    // Each step plays seven tones, 10 ms apart on average, and one ToneOff closes the shift: 155
    // entries with sound, one without.
    EXPECT_EQ(tones.size(), sound ? 22u * 7 + 1 : 1u) << sound;
    EXPECT_EQ(tones.back().second, "ToneOff");
    if (sound) {
      EXPECT_EQ(tones[0].second, "ToneOn 131");
      EXPECT_EQ(tones[6].second, "ToneOn 247");
      EXPECT_EQ(tones[7].first - tones[0].first, 70);
    }
    TearDown();
  }
}

TEST_F(End, WonGameEntersTheTableAndRevealsTheWholePicture) {
  LastWordSolvedIn(40);
  Start("type ИГРОК\nkey Enter\nwait 20000\nkey Enter\nwait 10\nkey Enter\n", false);
  Run(EndGame);
  ASSERT_EQ(RecordCount, 1);
  EXPECT_EQ(RecordTable[1].Name, PString<10>(Cp("ИГРОК     ")));
  EXPECT_EQ(RecordTable[1].Moves, 40);
  // The picture fills rows 21 to 309, which is 289 rows. The first copy is one row high at 309 and
  // the last is the full height at 21.
  EXPECT_EQ(RevealCopies(), 289);
  EXPECT_TRUE(Has("DrvCopyRect 320 351 320 309 295 1 0"));
  EXPECT_TRUE(Has("DrvCopyRect 320 351 320 21 295 289 0"));
  // The stack shift comes first, then the fanfare after the name.
  auto tones = Tones();
  ASSERT_GT(tones.size(), 154u);
  EXPECT_EQ(tones[0].second, "ToneOn 131");
  // The shift fills entries 0 to 154, so 155 is the first note of the tune that follows.
  EXPECT_EQ(tones[155].second, "ToneOn 523");
  auto texts = TraceOf("OutText \"Теперь");
  EXPECT_EQ(texts.size(), 1u);
}

TEST_F(End, WonOnTheHundredthMoveShowsNoPicture) {
  // A win on move 100 still enters the table, but the picture's share has dropped to no rows.
  LastWordSolvedIn(100);
  Start("type Я\nkey Enter\nwait 5000\nkey Enter\nwait 10\nkey Enter\n", false);
  Run(EndGame);
  EXPECT_EQ(RecordCount, 1);
  EXPECT_EQ(RecordTable[1].Moves, 100);
  EXPECT_EQ(RevealCopies(), 0);
}

TEST_F(End, LostGamePlaysTheSadTuneAndAsksNoName) {
  MinWordLength = 3;
  // Seven is above the shortest length, so words remain unsolved when move 100 is reached.
  WordLength = 7;
  MoveCount = 100;
  TurnResult = TurnNone;
  Start("key Enter\n", false);
  Run(EndGame);
  EXPECT_EQ(RecordCount, 0);
  EXPECT_EQ(RevealCopies(), 0);
  auto tones = Tones();
  ASSERT_GT(tones.size(), 155u);
  EXPECT_EQ(tones[155].second, "ToneOn 156");
  EXPECT_TRUE(TraceOf("OutText \"Теперь").empty());
}

TEST_F(End, FullTableOfBetterGamesAsksNoNameButShowsThePicture) {
  // Ten games of 5 moves all beat 40, so there is no place to win. The script types no name and
  // the table must stay unchanged.
  FillTable(5);
  LastWordSolvedIn(40);
  Start("wait 20000\nkey Enter\nwait 10\nkey Enter\n", false);
  Run(EndGame);
  EXPECT_EQ(RecordCount, 10);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(RecordTable[i].Moves, 5);
  EXPECT_EQ(RevealCopies(), 289);
}

TEST_F(End, AQuitBeforeTheResultIsInEntersItWithTheNameTypedSoFar) {
  struct Case {
    const char* what;
    const char* script;  // "" : the quit comes before EndGame, at the last word's prompt
    int rows;
    const char* name;
  };
  const Case cases[] = {
      {"at the last word's prompt", "", 1, "          "},
      {"in the name entry", "type ИГ\nclose\n", 1, "ИГ        "},
      {"after the name was entered", "type ИГРОК\nkey Enter\nclose\n", 1, "ИГРОК     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    LastWordSolvedIn(40);
    WinUnrecorded = true;  // as the turn leaves it when the last word is solved
    Start(c.script, false);
    // The first case never enters EndGame, so only WinUnrecorded tells EnterUnfinishedWin that a
    // win is waiting.
    if (*c.script) {
      // The script's close must leave EndGame as an exception; returning normally fails the case.
      try {
        EndGame();
        ADD_FAILURE() << "the close did not end the game";
      } catch (const platform::QuitRequested&) {
      }
    }
    platform::ClearQuit();
    EnterUnfinishedWin();
    // In the last case EndGame has already entered the row, so neither call may add another.
    EnterUnfinishedWin();  // once only
    ASSERT_EQ(RecordCount, c.rows);
    EXPECT_EQ(RecordTable[1].Name, PString<10>(Cp(c.name)));
    EXPECT_EQ(RecordTable[1].Moves, 40);
    TearDown();
  }
  // A lost game enters nothing, whatever the quit.
  SetUp();
  MinWordLength = 3;
  WordLength = 7;
  MoveCount = 100;
  EnterUnfinishedWin();
  EXPECT_EQ(RecordCount, 0);
}

TEST_F(End, SilentWithoutSound) {
  for (bool won : {true, false}) {
    SetUp();
    SoundOn = false;
    FillTable(5);
    LastWordSolvedIn(80);
    if (!won) TurnResult = TurnWordFailed;
    Start("wait 6000\nkey Enter\nwait 10\nkey Enter\n", false);
    Run(EndGame);
    auto tones = Tones();
    ASSERT_EQ(tones.size(), 1u) << won;  // the shift's closing tone-off
    EXPECT_EQ(tones[0].second, "ToneOff");
    // At 80 moves half of the picture is due: 289 * 20 / 40 = 144.5, cut to 144.
    EXPECT_EQ(RevealCopies(), won ? 144 : 0);
    TearDown();
  }
}

}  // namespace
}  // namespace viva
