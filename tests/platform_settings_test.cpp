// Settings from the environment: good values read, bad ones named in a message.
#include <gtest/gtest.h>

#include "base/settings.h"

using namespace viva::platform;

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
  const std::string hostile = "\x1b[2J" + std::string(200, 'x');
  FlagSetting("VIVA_ASPECT", hostile.c_str(), error);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
  EXPECT_NE(error.find("\\x1b[2J"), std::string::npos) << error;
  EXPECT_LT(error.size(), 120u) << error;
}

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
