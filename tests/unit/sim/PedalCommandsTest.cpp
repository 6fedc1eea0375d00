// The commands the program reads from stdin, one a line.

#include <gtest/gtest.h>

#include <string>

#include "sim/PedalCommands.h"

namespace zorel::sim::test {
namespace {

// Trimmed lines parse to a kind with up to two numbers, and a blank line yields no command without
// setting an error.
TEST(PedalCommands, Lines) {
  std::string error;
  auto knob = ParsePedalCommand("knob 5 100", error);
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->kind, PedalCommand::Kind::Knob);
  EXPECT_EQ(knob->first, 5);
  EXPECT_EQ(knob->second, 100);
  EXPECT_EQ(ParsePedalCommand("  filter\r", error)->kind, PedalCommand::Kind::Filter);
  EXPECT_EQ(ParsePedalCommand("irname 385", error)->first, 385);
  EXPECT_EQ(ParsePedalCommand("quit", error)->kind, PedalCommand::Kind::Quit);
  EXPECT_FALSE(ParsePedalCommand("", error));
  EXPECT_TRUE(error.empty());
  // Knob 74, value 128, a missing or extra word and an unknown verb are each refused with a
  // message.
  for (const char* bad : {"knob 74 1", "knob 1 128", "knob 1", "filter now", "jump"}) {
    EXPECT_FALSE(ParsePedalCommand(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

} // namespace
} // namespace zorel::sim::test
