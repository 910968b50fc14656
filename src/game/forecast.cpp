// SPDX-License-Identifier: GPL-3.0-or-later
// The move counter and the forecast of the share of the picture the pace would earn.
#include "game/forecast.h"

#include <cstdio>

#include "game/state.h"
#include "base/pstring.h"
#include "screen/driver_interface.h"

namespace viva {

namespace {

PString<10> NumberText(int16_t value) {
  char buf[16];
  // Padding to three places keeps the digits right-aligned in their box: 7 becomes two spaces and
  // a 7.
  std::snprintf(buf, sizeof buf, "%3d", value);
  return PString<10>(buf);
}

}  // namespace

ForecastValues ComputeForecast() {
  ForecastValues v{};
  // The bar spans 250 pixels for 100 moves from x = 30, so 40 moves put the edge at 130.
  v.barEdge = static_cast<int16_t>(MoveCount * 250 / 100 + 30);

  // Before any letter is found there is no pace to go by, so each remaining word is charged a
  // whole alphabet of moves. This also avoids the division by zero below.
  int16_t projected = static_cast<int16_t>(AlphabetSize * (WordLength - MinWordLength + 1));
  if (LettersFound > 0) projected = static_cast<int16_t>(TotalLetters * MoveCount / LettersFound);
  v.projectedMoves = projected;

  // The same scale as RevealRowsFor: a projection of 100 moves or more earns nothing.
  int32_t percent = (int32_t{100} - projected) * 100 / PictureMoveSpan;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  v.percent = static_cast<int16_t>(percent);

  // The tests overlap and the last match wins: 60 percent sets 14, then 12.
  int16_t colour = 0;
  if (v.percent <= 0) colour = 9;
  if (v.percent > 0) colour = 14;
  if (v.percent >= 50) colour = 12;
  if (v.percent >= 100) colour = 4;
  // Not even one move a word is left.
  if (MoveLimit - MoveCount < WordLength - MinWordLength + 1) colour = 0;
  v.colour = colour;
  return v;
}

void UpdateForecast() {
  const ForecastValues v = ComputeForecast();

  DrvSetColor(15);
  DrvBar(31, 61, static_cast<int16_t>(v.barEdge - 1), 89);
  if (MoveCount < MoveLimit) {
    DrvSetColor(v.colour);
    DrvBar(v.barEdge, 61, 279, 89);
  }
  // The dividing line goes last because the coloured bar starts on the same column.
  DrvSetColor(0);
  DrvMoveTo(v.barEdge, 61);
  DrvLineTo(v.barEdge, 89);

  DrvSetColor(0);
  DrvTextBackground(0, 11);
  DrvMoveTo(140, 111);
  DrvText("   ");
  DrvMoveTo(140, 111);
  DrvText(NumberText(v.percent));

  DrvMoveTo(140, 38);
  DrvText("   ");
  DrvMoveTo(140, 38);
  DrvText(NumberText(MoveCount));
}

}  // namespace viva
