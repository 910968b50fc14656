// SPDX-License-Identifier: GPL-3.0-or-later
// Golden frames of the title, the help picture, the name entry and the best-ten table,
// drawn by the real driver and fonts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fake_machine.h"
#include "base/cp866.h"
#include "machine/random.h"
#include "records/records.h"
#include "screen/input.h"
#include "screens/help.h"
#include "screens_support.h"
#include "screens/title.h"

namespace viva {
namespace {

using namespace testing;  // NOLINT: the test helpers

class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.Started());
    MousePresent = false;
    machine_.mouseInstalled = false;
    platform::SetBackend(&machine_);
    platform::SetRandSeed(5);
    ResetRecordsForTests();
  }
  void TearDown() override { platform::SetBackend(nullptr); }
  FakeMachine machine_;
  RealScreen screen_;
};

TEST_F(Golden, TitleAfterItsDissolve) {
  machine_.Type({13});
  TitleScreen();
  EXPECT_EQ(platform::Video().origin, 360);
  ExpectGolden("title");
}

// A help picture of the right size: bands of every colour under a grid, so that a
// misplaced row or column shows.
void WriteHelpFixture(const std::filesystem::path& path) {
  std::vector<uint8_t> px(43500);
  for (int y = 0; y < 290; ++y) {
    for (int x = 0; x < 300; ++x) {
      int c = ((x + y) / 20) % 16;
      if (x % 50 == 0 || y % 50 == 0) c = 15;
      if (y == 0 || x >= 295) c = 4;  // never shown
      uint8_t& b = px[static_cast<size_t>(y * 150 + x / 2)];
      b = x % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (c << 4))
                     : static_cast<uint8_t>((b & 0xF0) | c);
    }
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(px.data()), static_cast<long>(px.size()));
}

TEST_F(Golden, HelpPictureInItsFrame) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("viva_help_golden_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteHelpFixture(dir / "help.pct");
  const std::string old = platform::CurrentDir();
  platform::SetCurrentDir(dir.string());
  DrvSetOrigin(0);
  machine_.onKeyPoll = [this](int n) {
    if (n == 300) machine_.Type({' '});
  };
  HelpScreen();
  platform::SetCurrentDir(old);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(machine_.now, 2890u);
  ExpectGolden("help");
}

TEST_F(Golden, NameEntry) {
  DrvSetOrigin(0);
  const String255 typed = Cp("Иван_42");
  for (uint8_t c : typed.view()) machine_.Type({c});
  machine_.Type({8, 'x', 13});
  EnterName();
  EXPECT_EQ(NameEntry.str(), Cp("Иван_4x   ").str());
  ExpectGolden("name_entry");
}

// Letters typed into the name field each keep their 10-pixel cell: «Миша» shows its
// own four letters, each as the letter drawn alone there, and ten of the widest fill
// the field without touching its right edge.
TEST_F(Golden, NameEntryCellsHoldWideLetters) {
  DrvSetOrigin(0);
  const struct {
    const char* name;
  } cases[] = {{"Миша"}, {"ШЖЩЮЫМШЖЩЮ"}};
  for (const auto& c : cases) {
    const String255 typed = Cp(c.name);
    for (uint8_t ch : typed.view()) machine_.Type({ch});
    machine_.Type({13});
    EnterName();
    const std::vector<uint8_t> field = RealScreen::Visible();
    for (size_t i = 0; i < typed.view().size(); ++i) {
      const int x = 460 + 10 * static_cast<int>(i);
      DrvSetColor(11);
      DrvBar(static_cast<int16_t>(x), 327, static_cast<int16_t>(x + 9), 338);
      bgi::SetColor(0);
      bgi::OutTextXY(x, 318, std::string(1, static_cast<char>(typed.view()[i])));
      for (int y = 327; y <= 338; ++y)
        for (int dx = 0; dx <= 9; ++dx)
          ASSERT_EQ(RealScreen::At(x + dx, y), field[static_cast<size_t>(y * 640 + x + dx)])
              << c.name << " letter " << i << " at (" << x + dx << ", " << y << ")";
      // Nor does the letter reach into the next cell, whose clearing would cut it.
      for (int y = 327; y <= 338; ++y)
        for (int dx = 10; dx <= 12 && x + dx <= 560; ++dx)
          EXPECT_EQ(RealScreen::At(x + dx, y), field[static_cast<size_t>(y * 640 + x + dx)])
              << c.name << " letter " << i << " runs over at (" << x + dx << ", " << y << ")";
    }
    // The field's face ends at x 560; its frame starts at 561.
    for (int y = 327; y <= 338; ++y) EXPECT_EQ(RealScreen::At(560, y), 11) << c.name << " " << y;
  }
}

void FillTable(int rows, int16_t firstMoves) {
  const char* names[] = {"Наташа", "Boris", "Ольга", "Пётр", "Kim", "Светлана",
                         "Игорь", "Lena_2", "Ян", "Аркадий"};
  RecordCount = static_cast<int16_t>(rows);
  for (int i = 1; i <= rows; ++i) {
    String255 n = Cp(names[i - 1]);
    std::string padded = n.str();
    padded.resize(10, ' ');
    RecordTable[i].Name.Assign(padded);
    RecordTable[i].Moves = static_cast<int16_t>(i == 1 ? firstMoves : 20 + 8 * i);
  }
}

TEST_F(Golden, RecordsTables) {
  struct Case {
    const char* name;
    int rows;
    int16_t firstMoves;
  } cases[] = {{"records_0", 0, 0},
               {"records_1", 1, 9},
               {"records_10", 10, 9},
               {"records_1000_moves", 3, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Video().Clear();
    DrvSetOrigin(0);
    FillTable(c.rows, c.firstMoves);
    machine_.Type({13});
    ShowRecords();
    ExpectGolden(c.name);
  }
}

// Ten of the widest letters stay in the name column: the best row's red ink ends well
// before the column line at x 529.
TEST_F(Golden, TenWideLettersStayInTheNameColumn) {
  DrvSetOrigin(0);
  RecordCount = 1;
  RecordTable[1].Name.Assign(Cp("ШЖЩЮЫМШЖЩЮ").str());
  RecordTable[1].Moves = 42;
  machine_.Type({13});
  ShowRecords();
  int right = 0;
  for (int y = 120; y <= 146; ++y)
    for (int x = 421; x < 540; ++x)
      if (RealScreen::At(x, y) == 4) right = std::max(right, x);
  EXPECT_GT(right, 421 + 70);
  EXPECT_LE(right, 421 + 80);
}

}  // namespace
}  // namespace viva
