// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen's commands: the wall of pyramid tiles, out of sight, then the dissolve.
#include <gtest/gtest.h>

#include "fake_machine.h"
#include "machine/files.h"
#include "screen/input.h"
#include "screen/widgets.h"
#include "screens/title.h"

namespace viva {
namespace {

using namespace testing;  // NOLINT: the test helpers
using Log = std::vector<DriverRecord>;

TEST(Title, PyramidTileFaces) {
  Bench b;
  DrawPyramidTile(30, 60);
  const Log want = {
      Cmd(kSetColor, {11}), Cmd(kPolygon, {30, 60, 45, 67, 60, 60, 30, 60}),
      Cmd(kSetColor, {9}), Cmd(kPolygon, {30, 60, 45, 67, 45, 83, 30, 90, 30, 60}),
      Cmd(kSetColor, {8}), Cmd(kPolygon, {30, 90, 45, 83, 60, 90, 30, 90}),
      Cmd(kSetColor, {1}), Cmd(kPolygon, {60, 90, 45, 83, 45, 67, 60, 60, 60, 90}),
  };
  EXPECT_EQ(Calls(b.calls), want);
}

TEST(Title, ComposedOutOfSightThenDissolvedAndAKeyTypedMeanwhileEndsIt) {
  Bench b;
  const std::string oldDir = platform::CurrentDir();
  platform::SetCurrentDir(VIVA_SOURCE_DIR "/data");  // the fonts
  MousePresent = true;
  MouseButtons = 0;
  SoundOn = false;
  b.machine.Type({' '});  // typed before the dissolve: not read until the wait
  TitleScreen();
  const Log l = Calls(b.calls);
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0].command, kSetOrigin);
  EXPECT_EQ(l[0].words.back(), 360);
  EXPECT_EQ(l[1], Cmd(kSetColor, {0}));
  EXPECT_EQ(l[2], Cmd(kBar, {0, 0, 640, 350}));
  const Log polygons = Only(l, kPolygon);
  ASSERT_EQ(polygons.size(), 4u * 252);
  EXPECT_EQ(polygons[4 * 21].words[0], 0);
  EXPECT_EQ(polygons[4 * 21].words[1], 30);
  EXPECT_EQ(polygons.back().words[0], 630);
  EXPECT_EQ(polygons.back().words[1], 360);
  const Log copies = Only(l, kCopyRect);
  ASSERT_EQ(copies.size(), 252u);
  // Nothing is drawn after the copies begin: the picture was complete out of sight.
  const auto firstCopy = std::find_if(l.begin(), l.end(),
                                      [](const DriverRecord& r) { return r.command == kCopyRect; });
  EXPECT_EQ(static_cast<size_t>(l.end() - firstCopy), 252u);
  // The notes play whatever the switch says; the wait ended on the typed key.
  EXPECT_EQ(b.machine.tones.size(), 504u);
  EXPECT_EQ(b.machine.now, 2520u);
  EXPECT_TRUE(b.machine.keys.empty());
  EXPECT_FALSE(SoundOn);
  platform::SetCurrentDir(oldDir);
}

}  // namespace
}  // namespace viva
