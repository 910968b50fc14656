// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets' driver commands, their label placement and the pointer rule.
#include <gtest/gtest.h>

#include "bgi/bgi.h"
#include "fake_machine.h"
#include "base/cp866.h"
#include "screen/input.h"
#include "screen/widgets.h"

namespace viva {
namespace {

using namespace testing;  // NOLINT: the test helpers
using Log = std::vector<DriverRecord>;

// Compares the driver commands that the widgets issue, in order, with lists written out by hand.
// The commands gather in the bench's log and Take empties it, so a comparison covers what was
// drawn since the last Take. Text leaves no command in that log; labels are checked through the
// text position and colour that bgi keeps, or through a TextTrace. The click tests also feed a
// mouse script, because those widgets read the mouse until the button is released.
class Widgets : public ::testing::Test {
 protected:
  // With a mouse and PointerEnabled both on, a button or tile is bracketed by a hide and a show;
  // (200, 100) is the position the expected shows carry. SoundOn starts true, so the first toggle
  // turns it off.
  void SetUp() override {
    MousePresent = true;
    PointerEnabled = true;
    PointerX = 200;
    PointerY = 100;
    MouseButtons = 0;
    SoundOn = true;
  }
  Log Take() {
    Log l = Calls(b_.calls);
    b_.calls.clear();
    return l;
  }
  // Where the label began: the text position has moved on by the label's width.
  std::pair<int, int> LabelStart(const String255& label) {
    // Good only straight after the label is drawn, before other text moves the position. "Sound"
    // is 40 pixels wide: drawn from x 120 it leaves the position at 160, and 160 - 40 gives 120
    // again.
    return {bgi::GetX() - bgi::TextWidth(label.view()), bgi::GetY()};
  }
  Bench b_;
};

TEST_F(Widgets, RaisedButtonCommandForCommand) {
  DrawButton(100, 50, 28, 25, 7, 15, 1, String255("A"), 0);
  // The far corner is x + w, y + h: 100 + 28 and 50 + 25 give 128 and 75. The dark lower and right
  // edges come first, two pixels thick. The white lines after them stop one pixel short, at 127
  // and 74 outside and 126 and 73 inside, and so leave the dark corners standing.
  const Log want = {
      PointerHideCmd(),
      Cmd(kSetColor, {7}), Cmd(kBar, {100, 50, 128, 75}),
      Cmd(kSetColor, {0}),
      Cmd(kMoveTo, {100, 75}), Cmd(kLineTo, {128, 75}),
      Cmd(kMoveTo, {101, 74}), Cmd(kLineTo, {128, 74}),
      Cmd(kMoveTo, {128, 75}), Cmd(kLineTo, {128, 50}),
      Cmd(kMoveTo, {127, 75}), Cmd(kLineTo, {127, 51}),
      Cmd(kSetColor, {15}),
      Cmd(kMoveTo, {100, 50}), Cmd(kLineTo, {127, 50}),
      Cmd(kMoveTo, {100, 50}), Cmd(kLineTo, {100, 74}),
      Cmd(kMoveTo, {101, 51}), Cmd(kLineTo, {126, 51}),
      Cmd(kMoveTo, {101, 51}), Cmd(kLineTo, {101, 73}),
      PointerShowCmd(200, 100),
  };
  EXPECT_EQ(Take(), want) << ShowLog(b_.calls);
}

TEST_F(Widgets, OnlyStyleOneIsRaised) {
  DrawButton(10, 20, 80, 20, 7, 0, 0, String255("New"), 1);
  const Log style0 = Take();
  DrawButton(10, 20, 80, 20, 7, 0, 2, String255("New"), 1);
  const Log style2 = Take();
  DrawButton(10, 20, 80, 20, 7, 0, 1, String255("New"), 1);
  Log style1 = Take();
  EXPECT_EQ(style0, style2);
  // The raised look differs only by the white upper edge.
  ASSERT_EQ(style1.size(), style0.size() + 1);
  // Entry 12 follows the hide, the face's colour and bar, the dark colour and four pairs of MoveTo
  // and LineTo: 1 + 2 + 1 + 8 = 12. Without this colour change the upper and left lines are drawn
  // in the same 0 as the others.
  EXPECT_EQ(style1[12], Cmd(kSetColor, {15}));
  style1.erase(style1.begin() + 12);
  EXPECT_EQ(style1, style0);
  EXPECT_EQ(Only(style0, kSetColor), (Log{Cmd(kSetColor, {7}), Cmd(kSetColor, {0})}));
}

TEST_F(Widgets, LabelPlacement) {
  struct Case {
    const char* what;
    const char* label;
    int16_t w, h, style;
    // Offsets from the button's corner. The rows fit dx = (w - 8 * length) / 2, plus 2 for style
    // 0, and dy = (h - 16) / 2 - 6, in integer division. Width 27 with four letters gives -5 / 2 =
    // -2; height 5 gives -11 / 2 - 6 = -5 - 6 = -11, where rounding down would give -12.
    int dx, dy;
  } cases[] = {
      {"one letter on a cell", "A", 28, 25, 1, 10, -2},
      {"one letter on a pressed cell", "A", 28, 25, 0, 12, -2},
      {"Sound", "Sound", 80, 20, 1, 20, -4},
      {"four letters on 28 pixels", "ABCD", 28, 25, 1, -2, -2},
      {"5 pixels short: -2, not -3", "ABCD", 27, 25, 1, -2, -2},
      {"a low button truncates toward zero", "AB", 40, 5, 1, 12, -11},
      {"an empty label", "", 28, 109, 1, 14, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const String255 label(c.label);
    DrawButton(100, 200, c.w, c.h, 7, 0, c.style, label, 0);
    const auto [x, y] = LabelStart(label);
    EXPECT_EQ(x, 100 + c.dx);
    EXPECT_EQ(y, 200 + c.dy);
  }
}

TEST_F(Widgets, MarkedCharacter) {
  using V = std::vector<std::string>;
  // The mark counts from 1 and splits the label into the part before, the marked letter in colour
  // 4 and the part after; an empty first part is not output. The start is 15 + 20 = 35 and 290 - 4
  // = 286, by the placement above.
  struct Case {
    const char* label;
    uint8_t mark;
    V text;
  } cases[] = {
      {"Sound", 1, {"SetColor 0", "MoveTo 35 286", "SetColor 4", "OutText \"S\"",
                    "SetColor 0", "OutText \"ound\""}},
      {"Sound", 3, {"SetColor 0", "MoveTo 35 286", "OutText \"So\"", "SetColor 4",
                    "OutText \"u\"", "SetColor 0", "OutText \"nd\""}},
      {"Sound", 4, {"SetColor 0", "MoveTo 35 286", "OutText \"Sou\"", "SetColor 4",
                    "OutText \"n\"", "SetColor 0", "OutText \"d\""}},
      // No mark, or the last character: the whole label in the label colour.
      {"Sound", 0, {"SetColor 0", "MoveTo 35 286", "OutText \"Sound\""}},
      {"Sound", 5, {"SetColor 0", "MoveTo 35 286", "OutText \"Sound\""}},
      {"Sound", 9, {"SetColor 0", "MoveTo 35 286", "OutText \"Sound\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mark));
    TextTrace trace;
    DrawButton(15, 290, 80, 20, 7, 0, 1, String255(c.label), c.mark);
    EXPECT_EQ(trace.Lines(), c.text);
  }
}

TEST_F(Widgets, TileCommandForCommand) {
  PointerEnabled = false;
  DrawTile(40, 60, 14, 0, ' ');
  // With PointerEnabled off there is a hide but no show. The frame spans 25 by 20 pixels and the
  // face lies two pixels inside it. The order of the sides settles the corners they share: the
  // left side overdraws the top's, the bottom the left's, and the right side, drawn last, keeps
  // both of its own.
  const Log want = {
      PointerHideCmd(),
      Cmd(kSetColor, {15}),
      Cmd(kMoveTo, {40, 60}), Cmd(kLineTo, {65, 60}),
      Cmd(kMoveTo, {41, 61}), Cmd(kLineTo, {64, 61}),
      Cmd(kSetColor, {11}),
      Cmd(kMoveTo, {40, 60}), Cmd(kLineTo, {40, 80}),
      Cmd(kMoveTo, {41, 61}), Cmd(kLineTo, {41, 79}),
      Cmd(kSetColor, {8}),
      Cmd(kMoveTo, {40, 80}), Cmd(kLineTo, {65, 80}),
      Cmd(kMoveTo, {41, 79}), Cmd(kLineTo, {64, 79}),
      Cmd(kSetColor, {3}),
      Cmd(kMoveTo, {65, 60}), Cmd(kLineTo, {65, 80}),
      Cmd(kMoveTo, {64, 61}), Cmd(kLineTo, {64, 79}),
      Cmd(kSetColor, {14}), Cmd(kBar, {42, 62, 63, 78}),
  };
  EXPECT_EQ(Take(), want);
}

TEST_F(Widgets, StatusLine) {
  ShowStatus(String255());
  EXPECT_EQ(Take(), (Log{Cmd(kSetColor, {7}), Cmd(kBar, {20, 326, 610, 339})}));

  // Eighty characters of 8 pixels fill the 640-pixel width, so the centred text starts at exactly
  // 0.
  const String255 full(std::string(80, 'x'));
  ShowStatus(full);
  EXPECT_EQ(Take(), (Log{Cmd(kSetColor, {7}), Cmd(kBar, {20, 326, 610, 339})}));
  EXPECT_EQ(LabelStart(full), std::make_pair(0, 318));
  EXPECT_EQ(bgi::GetColor(), 1);

  const String255 word = Cp("В ы б е р и т е    б у к в у .");
  ShowStatus(word);
  EXPECT_EQ(LabelStart(word), std::make_pair((640 - word.length() * 8) / 2, 318));
}

TEST_F(Widgets, ShadowTextDrawsTheShadowFirst) {
  const String255 t("Hi");
  DrawShadowText(30, 40, t, 14, true);
  // The position and colour left behind are those of the text drawn last: the letters at the given
  // point in colour 14, not the shadow.
  EXPECT_EQ(LabelStart(t), std::make_pair(30, 40));
  EXPECT_EQ(bgi::GetColor(), 14);
  EXPECT_TRUE(b_.calls.empty());
}

TEST_F(Widgets, WordButtonLooks) {
  PressWordButton();
  Log press = Take();
  // The button, then the pointer off again, the letters' ground, the pointer back.
  ASSERT_GE(press.size(), 4u);
  EXPECT_EQ(press[1], Cmd(kSetColor, {11}));
  EXPECT_EQ(press[2], Cmd(kBar, {12, 160, 40, 269}));
  // The tail is compared from the end, so the button's edge lines in between need no listing here;
  // the size check above keeps end() - 4 inside the log.
  EXPECT_EQ(Log(press.end() - 4, press.end()),
            (Log{PointerShowCmd(200, 100), PointerHideCmd(), Cmd(kTextBg, {0, 11}),
                 PointerShowCmd(200, 100)}));
  EXPECT_EQ(bgi::GetColor(), 0);

  ReleaseWordButton();
  Log release = Take();
  EXPECT_EQ(release[1], Cmd(kSetColor, {7}));
  EXPECT_EQ(Log(release.end() - 3, release.end()),
            (Log{PointerHideCmd(), Cmd(kTextBg, {0, 7}), PointerShowCmd(200, 100)}));
  EXPECT_EQ(bgi::GetColor(), 15);
}

TEST_F(Widgets, PointerRule) {
  struct Case {
    bool mouse, enabled;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mouse) + std::to_string(c.enabled));
    MousePresent = c.mouse;
    PointerEnabled = c.enabled;
    // A drawing widget hides the pointer whenever there is a mouse, but shows it again only if
    // PointerEnabled is set too.
    const Log hidden = c.mouse ? Log{PointerHideCmd()} : Log{};
    const Log both = c.mouse && c.enabled ? Log{PointerHideCmd(), PointerShowCmd(200, 100)}
                                          : hidden;
    DrawButton(0, 0, 28, 25, 7, 15, 1, String255("A"), 0);
    EXPECT_EQ(Only(Take(), kPointer), both);
    DrawTile(0, 0, 14, 0, 0x80);
    EXPECT_EQ(Only(Take(), kPointer), both);
    // The word button shows the pointer again whenever there is a mouse.
    PressWordButton();
    Log want = both;
    // The letters' ground has its own hide and show that ignore PointerEnabled. With a mouse and
    // PointerEnabled off, the whole sequence is hide, hide, show.
    if (c.mouse) want.insert(want.end(), {PointerHideCmd(), PointerShowCmd(200, 100)});
    EXPECT_EQ(Only(Take(), kPointer), want);
    ReleaseWordButton();
    EXPECT_EQ(Only(Take(), kPointer), want);
    DrawShadowText(0, 0, String255("x"), 1, true);
    ShowStatus(String255("x"));
    EXPECT_EQ(Only(Take(), kPointer), Log{});
  }
}

TEST_F(Widgets, SoundButtonTogglesOncePerPress) {
  // The button is held for two reads and up on the third, so one press costs three reads and flips
  // the switch once.
  b_.machine.mouseScript = {{1, 30, 300}, {1, 30, 300}, {0, 30, 300}};
  MouseButtons = 1;
  ToggleSound();
  EXPECT_FALSE(SoundOn);
  EXPECT_EQ(b_.machine.mouseReads, 3);
  Log off = Take();
  EXPECT_EQ(off[1], Cmd(kSetColor, {7}));
  EXPECT_EQ(off[2], Cmd(kBar, {15, 290, 95, 310}));
  EXPECT_EQ(Only(off, kSetColor).back(), Cmd(kSetColor, {15}));  // raised

  ToggleSound();
  EXPECT_TRUE(SoundOn);
  Log on = Take();
  EXPECT_EQ(on[1], Cmd(kSetColor, {11}));
  EXPECT_EQ(Only(on, kSetColor).back(), Cmd(kSetColor, {0}));  // pressed
}

TEST_F(Widgets, ClickedButtonsStayPressedUntilRelease) {
  struct Case {
    void (*click)();
    int16_t x, face;
  } cases[] = {{ClickExitButton, 215, 12}, {ClickNewButton, 115, 7}};
  for (const auto& c : cases) {
    b_.machine.mouseScript = {{1, 0, 0}, {0, 0, 0}};
    MouseButtons = 1;
    c.click();
    EXPECT_EQ(b_.machine.mouseScript.size(), 0u);
    const Log l = Take();
    const Log bars = Only(l, kBar);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], Cmd(kBar, {c.x, 290, static_cast<int16_t>(c.x + 80), 310}));
    EXPECT_EQ(bars[1], bars[0]);
    const Log colours = Only(l, kSetColor);
    // Two drawings: the pressed one sets the face and 0, the raised one the face, 0 and then 15
    // for its white edge.
    EXPECT_EQ(colours, (Log{Cmd(kSetColor, {c.face}), Cmd(kSetColor, {0}),
                            Cmd(kSetColor, {c.face}), Cmd(kSetColor, {0}),
                            Cmd(kSetColor, {15})}));
    b_.machine.mouseReads = 0;
  }
}

}  // namespace
}  // namespace viva
