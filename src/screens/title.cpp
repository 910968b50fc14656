// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen: a wall of pyramid tiles with the title texts, composed out of sight
// and brought onto the display by the rising dissolve.
#include "screens/title.h"

#include "bgi/bgi.h"
#include "screen/dissolve.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/shared.h"

namespace viva {

namespace {

constexpr int TileHalfWidth = TileWidth / 2;  // x of the ridge
constexpr int TileBevel = 7;                  // depth of the top and bottom faces

constexpr const char* kTitle = "V I V A";
constexpr const char* kMaker = "Quorbel";
constexpr const char* kPresents = "presents";
constexpr const char* kWrittenBy = "W R I T T E N    B Y :";
// Three columns 200 pixels apart; each line must end before the next column starts.
constexpr const char* kCredits[3] = {"Game: Viva team", "Fonts: A. V. Hershey",
                                     "Words: OpenCorpora"};

void Polygon(std::initializer_list<int> xy) {
  int16_t pts[16];
  int k = 0;
  for (int v : xy) pts[k++] = static_cast<int16_t>(v);
  DrvFillPolygon(k / 2, pts);
}

}  // namespace

void DrawPyramidTile(int16_t x, int16_t y) {
  constexpr int W = TileWidth, H = TileHeight, M = TileHalfWidth, B = TileBevel;
  DrvSetColor(11);
  Polygon({x, y, x + M, y + B, x + W, y, x, y});
  DrvSetColor(9);
  Polygon({x, y, x + M, y + B, x + M, y + H - B, x, y + H, x, y});
  DrvSetColor(8);
  Polygon({x, y + H, x + M, y + H - B, x + W, y + H, x, y + H});
  DrvSetColor(1);
  Polygon({x + W, y + H, x + M, y + H - B, x + M, y + B, x + W, y, x + W, y + H});
}

void TitleScreen() {
  // Everything is drawn on rows 0-359 while rows 360-709 are on view.
  DrvSetOrigin(360);
  DrvSetColor(0);
  DrvBar(0, 0, 640, 350);
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 21; ++c) {
      DrawPyramidTile(static_cast<int16_t>((c - 1) * TileWidth),
                      static_cast<int16_t>((r - 1) * TileHeight));
    }
  }

  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 8);
  bgi::SetColor(0);
  bgi::OutTextXY(154, 50, kTitle);
  bgi::OutTextXY(155, 51, kTitle);
  bgi::OutTextXY(156, 52, kTitle);
  bgi::SetColor(14);
  bgi::OutTextXY(150, 47, kTitle);
  bgi::OutTextXY(151, 48, kTitle);
  bgi::OutTextXY(152, 49, kTitle);

  bgi::SetColor(0);
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
  bgi::OutTextXY(263, 178, kMaker);
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 3);
  bgi::OutTextXY(283, 208, kPresents);
  bgi::SetColor(14);
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
  bgi::OutTextXY(260, 175, kMaker);
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 3);
  bgi::OutTextXY(280, 205, kPresents);

  // The normal style stays in force for the game.
  NormalTextStyle();
  bgi::SetColor(0);
  bgi::OutTextXY(232, 271, kWrittenBy);
  bgi::SetColor(14);
  bgi::OutTextXY(230, 270, kWrittenBy);
  bgi::SetColor(0);
  for (int i = 0; i < 3; ++i) bgi::OutTextXY(62 + 200 * i, 301, kCredits[i]);
  bgi::SetColor(14);
  for (int i = 0; i < 3; ++i) bgi::OutTextXY(60 + 200 * i, 299, kCredits[i]);

  TileDissolve(DissolveSound::Rising);
  WaitInput(false);
}

}  // namespace viva
