// SPDX-License-Identifier: GPL-3.0-or-later
// The forecast's values and the rows a finished game reveals.
#include <gtest/gtest.h>

#include "game/end_game.h"
#include "game/forecast.h"
#include "game/game_screen.h"
#include "game/state.h"

namespace viva {
namespace {

// Checks the arithmetic of the forecast, the picture's rows and the word rows' starting columns,
// with no screen or input. SetGame resets the state and sets the shortest word; a test then fills
// in the moves, word length and letters found before calling ComputeForecast, which reads them
// from the globals. Setting them before SetGame would lose them to the reset.
void SetGame(int minLength) {
  ResetGameState();
  MinWordLength = static_cast<int16_t>(minLength);
  // The sum of the lengths from minLength to 10: for 3 it is 8 * 13 / 2 = 52. One factor is always
  // even, so the division is exact.
  TotalLetters = static_cast<int16_t>((10 - minLength + 1) * (minLength + 10) / 2);
}

struct ForecastCase {
  int moves, wordLength, lettersFound, projected, percent, colour;
};

// The projection is moves * 52 / letters found, cut to a whole number: 5 * 52 / 3 gives 86. The
// percentage is 100 up to 60 moves and 0 from 100, and falls by 2.5 a move between, so 86 gives
// 35.
TEST(Forecast, WorkedValuesForShortestWordThree) {
  const ForecastCase cases[] = {
      {1, 10, 0, 256, 0, 9},   {5, 10, 3, 86, 35, 14},  {9, 10, 1, 468, 0, 9},
      {10, 9, 10, 52, 100, 4}, {15, 8, 19, 41, 100, 4}, {60, 3, 49, 63, 92, 12},
      {80, 3, 49, 84, 40, 14}, {95, 9, 12, 411, 0, 0},  {100, 10, 1, 5200, 0, 0},
  };
  for (const auto& c : cases) {
    SetGame(3);
    MoveCount = static_cast<int16_t>(c.moves);
    WordLength = static_cast<uint8_t>(c.wordLength);
    LettersFound = static_cast<int16_t>(c.lettersFound);
    const ForecastValues v = ComputeForecast();
    EXPECT_EQ(v.projectedMoves, c.projected) << "moves " << c.moves;
    EXPECT_EQ(v.percent, c.percent) << "moves " << c.moves;
    EXPECT_EQ(v.colour, c.colour) << "moves " << c.moves;
  }
}

TEST(Forecast, BarEdgeRunsFrom32To280) {
  // The edge is 30 + 2.5 * moves, rounded down: 3 moves give 37.5, so 37.
  const std::pair<int, int> edges[] = {{1, 32}, {2, 35}, {3, 37}, {10, 55},
                                       {60, 180}, {99, 277}, {100, 280}};
  for (auto [moves, edge] : edges) {
    SetGame(3);
    MoveCount = static_cast<int16_t>(moves);
    EXPECT_EQ(ComputeForecast().barEdge, edge) << moves;
  }
}

TEST(Forecast, NoLetterYetProjects32MovesAWord) {
  const ForecastCase cases[] = {
      {1, 10, 0, 256, 0, 9}, {1, 10, 0, 96, 10, 14}, {1, 10, 0, 64, 90, 12}};
  // Lengths 3, 8 and 9 leave 8, 3 and 2 words, hence 256, 96 and 64. With no letter found there is
  // nothing to divide by, so this fixed rate stands in.
  const int minLengths[] = {3, 8, 9};
  for (int k = 0; k < 3; ++k) {
    SetGame(minLengths[k]);
    MoveCount = 1;
    WordLength = 10;
    LettersFound = 0;
    const ForecastValues v = ComputeForecast();
    EXPECT_EQ(v.projectedMoves, cases[k].projected) << minLengths[k];
    EXPECT_EQ(v.percent, cases[k].percent) << minLengths[k];
    EXPECT_EQ(v.colour, cases[k].colour) << minLengths[k];
  }
}

TEST(Forecast, LinearShareBetween60And100Moves) {
  // 61 -> 97, 80 -> 50, 99 -> 2: the projection reached through LettersFound = TotalLetters.
  const std::pair<int, int> cases[] = {{60, 100}, {61, 97}, {80, 50}, {99, 2}, {100, 0}};
  for (auto [projected, percent] : cases) {
    SetGame(3);
    MoveCount = static_cast<int16_t>(projected);
    WordLength = 3;
    LettersFound = TotalLetters;
    const ForecastValues v = ComputeForecast();
    EXPECT_EQ(v.projectedMoves, projected);
    EXPECT_EQ(v.percent, percent) << projected;
  }
}

TEST(Forecast, FewerMovesLeftThanWordsTurnsBlack) {
  SetGame(3);
  // 8 words to come, 8 moves left: still coloured; 7 left: black.
  WordLength = 10;
  // With all 52 letters counted, the projection equals the moves and the share stays above zero on
  // both sides, so only the count of moves left can turn the bar black.
  LettersFound = 52;
  MoveCount = 92;
  EXPECT_NE(ComputeForecast().colour, 0);
  MoveCount = 93;
  EXPECT_EQ(ComputeForecast().colour, 0);
}

TEST(EndOfGame, RevealRowsByMoves) {
  ResetGameState();
  // Up to 60 moves the whole 289 rows show; after that 289 * (100 - moves) / 40, rounded down: 61
  // gives 281.
  const std::pair<int, int> rows[] = {{1, 289},  {40, 289}, {60, 289}, {61, 281}, {62, 274},
                                      {70, 216}, {80, 144}, {90, 72},  {99, 7},   {100, 0}};
  for (auto [moves, r] : rows) EXPECT_EQ(RevealRowsFor(static_cast<int16_t>(moves)), r) << moves;
}

TEST(GameScreen, RowStarts) {
  // Tiles are 27 pixels wide and each row is centred under the longest: 338 + (10 - a) * 27 / 2,
  // so 9 letters start at 351.
  const std::pair<int, int> x0[] = {{10, 338}, {9, 351}, {8, 365}, {7, 378},
                                    {6, 392},  {5, 405}, {4, 419}, {3, 432}};
  for (auto [a, x] : x0) EXPECT_EQ(WordRowStart(a), x) << a;
}

}  // namespace
}  // namespace viva
