// SPDX-License-Identifier: GPL-3.0-or-later
// Settings from the environment: good values read, bad ones named in a message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/settings.h"
#include "host/settings_file.h"

using namespace viva::platform;

// Both bounds belong to the range, so 0 and 100 pass. Only plain decimal notation is taken: "1e2"
// is refused although it equals 100, and so are a plus sign, a leading space and a decimal comma.
TEST(Settings, Numbers) {
  const struct {
    const char* value;
    std::optional<double> want;  // nullopt with a message, unless the value is unset
  } cases[] = {
      {nullptr, std::nullopt}, {"", std::nullopt},   {"50", 50},           {"0", 0},
      {"100", 100},            {"12.5", 12.5},       {"nan", std::nullopt}, {"-nan", std::nullopt},
      {"inf", std::nullopt},   {"1e2", std::nullopt}, {"101", std::nullopt}, {"-1", std::nullopt},
      {"5x", std::nullopt},    {" 5", std::nullopt},  {"abc", std::nullopt},
      {"99999999999999999999999999999999999999999999", std::nullopt},
      {"0.25", 0.25},          {".", std::nullopt},   {"-", std::nullopt},   {"1.2.3", std::nullopt},
      {"1,5", std::nullopt},   {"+5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    std::string error;
    auto got = NumberSetting("VIVA_VOLUME", c.value, 0, 100, error);
    EXPECT_EQ(got, c.want);
    // An unset or empty value gives no number but is no error either, so silence is right in two
    // cases: "50" gives a value, "" gives nothing, and "101" must give a message.
    const bool unset = !c.value || !*c.value;
    EXPECT_EQ(error.empty(), got.has_value() || unset) << error;
    if (!error.empty()) {
      EXPECT_NE(error.find("VIVA_VOLUME="), std::string::npos) << error;
      EXPECT_NE(error.find("from 0 to 100"), std::string::npos) << error;
    }
  }
}

TEST(Settings, FlagsAndTheMessage) {
  const struct {
    const char* value;
    std::optional<bool> want;
  } cases[] = {
      {nullptr, std::nullopt}, {"", std::nullopt}, {"1", true},   {"yes", true},
      {"TRUE", true},          {"On", true},       {"0", false},  {"no", false},
      {"false", false},        {"OFF", false},     {"2", std::nullopt},
      {"y", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    std::string error;
    EXPECT_EQ(FlagSetting("VIVA_FULLSCREEN", c.value, error), c.want);
    EXPECT_EQ(error.empty(), c.want.has_value() || !c.value || !*c.value) << error;
  }
  // A hostile value is shown cut and with its control bytes visible.
  std::string error;
  // The value is 204 bytes long, so a message under 120 shows that it was cut. The escape byte has
  // to come out as the four characters \x1b, which keeps it from acting on a terminal.
  const std::string hostile = "\x1b[2J" + std::string(200, 'x');
  FlagSetting("VIVA_ASPECT", hostile.c_str(), error);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
  EXPECT_NE(error.find("\\x1b[2J"), std::string::npos) << error;
  EXPECT_LT(error.size(), 120u) << error;
}

// The upper bound has ten digits; a default stream or %g would round it to 4.29497e+09. The second
// call checks that a fraction is kept and that a whole bound gets no decimals.
TEST(Settings, BoundsShownInFull) {
  std::string error;
  NumberSetting("VIVA_MAXAVAIL", "-5", 0, 4294967295.0, error);
  EXPECT_NE(error.find("from 0 to 4294967295"), std::string::npos) << error;
  NumberSetting("VIVA_SCALE", "99", 0.25, 16, error);
  EXPECT_NE(error.find("from 0.25 to 16"), std::string::npos) << error;
}

TEST(Settings, ChoicesTakeOneOfTheirWordsInAnyCase) {
  struct Case {
    const char* value;
    // The index of the word in the list given to ChoiceSetting, so "GL" gives 1.
    std::optional<size_t> want;
  } cases[] = {{nullptr, {}}, {"", {}}, {"software", 0}, {"GL", 1}, {"vulkan", {}}, {"g l", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    std::string error;
    EXPECT_EQ(ChoiceSetting("VIVA_RENDERER", c.value, {"software", "gl"}, error), c.want);
    EXPECT_EQ(error.empty(), c.want.has_value() || !c.value || !*c.value) << error;
    if (!error.empty()) {
      EXPECT_NE(error.find("software or gl"), std::string::npos) << error;
    }
  }
}

TEST(SettingsFile, LinesNamesAndErrors) {
  const std::string text =
      "# a comment\n"
      "\n"
      "  VIVA_SCALE = 1.5  \r\n"
      "VIVA_FULLSCREEN=yes\n"
      "fullscreen\n"
      "VIVA_DATA=/tmp\n"
      "VIVA_SCALE=2\n"
      "VIVA_VOLUME=";
  SettingsFile f = ParseSettings(text, "cfg", {"VIVA_SCALE", "VIVA_FULLSCREEN", "VIVA_VOLUME"});
  ASSERT_EQ(f.entries.size(), 3u);
  EXPECT_EQ(f.entries["VIVA_SCALE"].value, "2");  // the later line wins
  EXPECT_EQ(f.entries["VIVA_SCALE"].origin, "cfg:7");
  EXPECT_EQ(f.entries["VIVA_FULLSCREEN"].value, "yes");
  EXPECT_EQ(f.entries["VIVA_VOLUME"].value, "");
  // A bad line is reported and passed over; the lines after it are still read. ASSERT guards the
  // indexing below.
  ASSERT_EQ(f.errors.size(), 2u);
  EXPECT_EQ(f.errors[0], "cfg:5: \"fullscreen\" is not NAME=VALUE");
  EXPECT_EQ(f.errors[1], "cfg:6: \"VIVA_DATA\" is not a setting");
}

TEST(SettingsFile, EnvironmentWins) {
  SettingsFile f = ParseSettings("VIVA_TEST_SETTING=from-file\n", "cfg", {"VIVA_TEST_SETTING"});
  // The same string goes through all the calls. It still holds "cfg:1" when the environment wins,
  // so the empty origin below shows that SettingValue clears it.
  std::string origin;
  ::unsetenv("VIVA_TEST_SETTING");
  EXPECT_STREQ(SettingValue(f, "VIVA_TEST_SETTING", origin), "from-file");
  EXPECT_EQ(origin, "cfg:1");
  ::setenv("VIVA_TEST_SETTING", "", 1);  // empty: no setting, as elsewhere
  EXPECT_STREQ(SettingValue(f, "VIVA_TEST_SETTING", origin), "from-file");
  ::setenv("VIVA_TEST_SETTING", "from-env", 1);
  EXPECT_STREQ(SettingValue(f, "VIVA_TEST_SETTING", origin), "from-env");
  EXPECT_EQ(origin, "");
  ::unsetenv("VIVA_TEST_SETTING");
  EXPECT_EQ(SettingValue(f, "VIVA_OTHER_SETTING", origin), nullptr);
}

TEST(SettingsFile, WhereAndWhatIsRead) {
  // The first argument counts only as an absolute path, as the XDG rules ask; otherwise .config
  // under the home folder is used. With neither there is no path, and the result is empty.
  EXPECT_EQ(SettingsFilePath("/x/cfg", "/home/u"), "/x/cfg/viva/settings");
  EXPECT_EQ(SettingsFilePath("relative", "/home/u"), "/home/u/.config/viva/settings");
  EXPECT_EQ(SettingsFilePath(nullptr, nullptr), "");
  // mkdtemp writes the folder's name over the X's, so this must be a writable array, and the copy
  // is taken after the call.
  char dir[] = "/tmp/viva-settings-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string d = dir;
  // Missing: no settings and nothing to say. A folder, a FIFO, a huge file: said, not read.
  EXPECT_TRUE(ReadSettingsFile(d + "/none", {"VIVA_SCALE"}).errors.empty());
  EXPECT_EQ(ReadSettingsFile(d, {"VIVA_SCALE"}).errors.at(0), d + ": not a plain file");
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadSettingsFile(d + "/fifo", {"VIVA_SCALE"}).errors.at(0),
            d + "/fifo: not a plain file");
  {
    std::FILE* f = std::fopen((d + "/big").c_str(), "w");
    // 70000 bytes is past the limit of 65536. The content is one long comment line, so only the
    // size can be what is reported.
    for (int i = 0; i < 70000; ++i) std::fputc('#', f);
    std::fclose(f);
    f = std::fopen((d + "/ok").c_str(), "w");
    std::fputs("VIVA_SCALE=3\n", f);
    std::fclose(f);
  }
  EXPECT_EQ(ReadSettingsFile(d + "/big", {"VIVA_SCALE"}).errors.at(0),
            d + "/big: larger than 64 KiB");
  SettingsFile ok = ReadSettingsFile(d + "/ok", {"VIVA_SCALE"});
  EXPECT_TRUE(ok.errors.empty());
  EXPECT_EQ(ok.entries["VIVA_SCALE"].value, "3");
  // rmdir removes only an empty folder, so the files go first.
  for (const char* n : {"/fifo", "/big", "/ok"}) std::remove((d + n).c_str());
  ::rmdir(dir);
}
