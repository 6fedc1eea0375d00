// The MIDI monitor's log on one thread: what it keeps while nobody takes
// the entries, and what it drops when it is closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "protocol/TrafficLog.h"

namespace zorel::test {
namespace {

void RecordNumbered(TrafficLog& log, size_t i) {
  const uint8_t m[] = {0xF0, static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>((i >> 7) & 0x7F),
                       static_cast<uint8_t>((i >> 14) & 0x7F), 0xF7};
  log.Record(TrafficDirection::kToPedal, m, sizeof m);
}

size_t NumberOf(const TrafficLog::Entry& e) {
  return e.bytes[1] | (e.bytes[2] << 7) | (e.bytes[3] << 14);
}

TEST(TrafficLog, AListenerThatStopsTakingKeepsTheOldestAndCountsTheRest) {
  TrafficLog log;
  RecordNumbered(log, 0); // not started: not kept
  log.Start();
  EXPECT_TRUE(log.Take().empty());

  for (size_t i = 0; i < TrafficLog::kMaxPending + 10; ++i) RecordNumbered(log, i);
  const std::vector<TrafficLog::Entry> taken = log.Take();
  ASSERT_EQ(taken.size(), TrafficLog::kMaxPending);
  EXPECT_EQ(log.Dropped(), 10u);
  EXPECT_EQ(NumberOf(taken.front()), 0u);
  EXPECT_EQ(NumberOf(taken.back()), TrafficLog::kMaxPending - 1);
  for (size_t i = 1; i < taken.size(); ++i) ASSERT_LE(taken[i - 1].seconds, taken[i].seconds) << i;

  // Taking makes room again.
  RecordNumbered(log, 1);
  EXPECT_EQ(log.Take().size(), 1u);

  // Closing drops what waits, and nothing is kept while closed.
  RecordNumbered(log, 2);
  log.Stop();
  RecordNumbered(log, 3);
  EXPECT_TRUE(log.Take().empty());
  log.Start();
  EXPECT_EQ(log.Dropped(), 0u);
  EXPECT_TRUE(log.Take().empty());
}

} // namespace
} // namespace zorel::test
