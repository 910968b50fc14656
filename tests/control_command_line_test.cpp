// SPDX-License-Identifier: GPL-3.0-or-later
// The shortest word from the first argument.
#include <gtest/gtest.h>

#include "control/program.h"

namespace viva {
namespace {

// Feeds argument lists to ParseMinWordLength and expects only the first character of the first
// argument to count: a digit from 3 to 9 is taken, anything else gives 3.
TEST(CommandLine, ShortestWordFromFirstCharacter) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{}, 3},       {{"3"}, 3},    {{"0"}, 3},   {{"x"}, 3},      {{"-5"}, 3},
      {{"9"}, 9},    {{"10"}, 3},   {{"7abc"}, 7}, {{"4"}, 4},      {{""}, 3},
      {{"5", "9"}, 5}, {{"", "9"}, 3},
  };
  for (const auto& [args, want] : cases)
    EXPECT_EQ(ParseMinWordLength(args), want) << (args.empty() ? "(none)" : args[0]);
}

}  // namespace
}  // namespace viva
