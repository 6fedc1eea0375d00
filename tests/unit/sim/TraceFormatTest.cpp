// The program's log lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/TraceFormat.h"

namespace zorel::sim::test {
namespace {

// A line holds the time in seconds with six decimals (1500000 µs prints as 1.500000), the
// direction, a message name decoded from the bytes, and the bytes as spaced upper-case hex.
TEST(TraceFormat, OneLineWithKindAndHex) {
  const std::vector<uint8_t> request = {0xF0, 0x00, 0x51, 0x21, 0x05, 0x55, 0x0B, 0x0F, 0xF7};
  const std::string line = FormatTrace(TraceEvent{1500000, TraceDirection::In, request});
  EXPECT_NE(line.find("1.500000 in"), std::string::npos) << line;
  EXPECT_NE(line.find("RequestSettings"), std::string::npos) << line;
  EXPECT_NE(line.find("F0 00 51 21 05 55 0B 0F F7"), std::string::npos) << line;
  // Outgoing replies are named as well.
  const std::vector<uint8_t> ack = {0xF0, 0x00, 0x51, 0x21, 0x05, 0x63, 0xF7};
  EXPECT_NE(FormatTrace(TraceEvent{0, TraceDirection::Out, ack}).find("ReadyForIRData"),
            std::string::npos);
}

} // namespace
} // namespace zorel::sim::test
