// SPDX-License-Identifier: GPL-3.0-or-later
// Golden images of a text sample in each font, compared pixel for pixel. After a
// deliberate change of the fonts or the line rule, regenerate them with
//   VIVA_UPDATE_GOLDEN=1 ./viva_tests --gtest_filter='BgiGolden.*'
// and look at tests/golden/bgi_*.png before committing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bgi_support.h"
#include "golden_support.h"
#include "machine/video.h"

namespace viva {
namespace {

using namespace bgitest;  // NOLINT: the test helpers

// The whole screen from row 0 (these tests never move the origin).
void CompareWithGolden(const std::string& name) {
  const uint8_t* screen = platform::Video().Row(0);
  testing::ExpectGoldenPixels(
      name,
      std::vector<uint8_t>(screen, screen + platform::kScreenWidth * platform::kScreenHeight));
}

class BgiGolden : public TextTest {};

TEST_F(BgiGolden, Trip) {
  NormalStyle();
  int y = -6;
  for (const char* line : {
           "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`",
           "abcdefghijklmnopqrstuvwxyz{|}~  Sound New Exit",
           "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
           "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
           "Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у .",
       }) {
    bgi::SetColor(15);
    bgi::OutTextXY(4, y, C(line));
    y += 20;
  }
  // The big letter with its shadow, as the letter turn draws it, and a row of others.
  bgi::SetTextStyle(bgi::kTripFont, bgi::kHorizontal, 6);
  bgi::SetColor(8);
  bgi::OutTextXY(6, 102, C("Ж"));
  bgi::OutTextXY(7, 103, C("Ж"));
  bgi::SetColor(14);
  bgi::OutTextXY(4, 100, C("Ж"));
  bgi::OutTextXY(5, 101, C("Ж"));
  bgi::MoveTo(60, 100);
  bgi::SetColor(11);
  bgi::OutText(C("ДЙЩЫЮЯ"));
  bgi::MoveTo(4, 190);
  bgi::OutText(C("абвгдеёжзийклмнопрсту"));
  CompareWithGolden("bgi_trip");
}

TEST_F(BgiGolden, Goth) {
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 8);
  bgi::SetColor(14);
  bgi::OutTextXY(4, -40, "V I V A");
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 4);
  bgi::SetColor(15);
  bgi::OutTextXY(4, 50, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  bgi::OutTextXY(4, 85, "abcdefghijklmnopqrstuvwxyz 01234567");
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 3);
  bgi::SetColor(11);
  bgi::OutTextXY(4, 125, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ Quorbel presents");
  bgi::SetTextStyle(bgi::kGothFont, bgi::kHorizontal, 1);
  bgi::SetColor(10);
  bgi::OutTextXY(4, 165, "The quick brown fox jumps over the lazy dog (size 1)");
  CompareWithGolden("bgi_goth");
}

}  // namespace
}  // namespace viva
