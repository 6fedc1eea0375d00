// Which reply a request makes the editor wait for: the watch the device
// tick times out and the reply handling matches answers against.
#include <gtest/gtest.h>

#include "protocol/PedalSender.h"
#include "tests/unit/protocol/ProtocolTestSupport.h"

namespace zorel::test {
namespace {

TEST(PedalSender, AnIRRequestLeavesAnOutstandingPresetOrListItsWatch) {
  FakeSender f;
  f.sender.SendRequestPreset(3);
  f.sender.SendRequestIR(7);
  EXPECT_EQ(f.state.mAwaited, Awaited::kPreset);
  EXPECT_EQ(f.state.mAwaitedNumber, 3);

  f.state.mAwaited = Awaited::kNone;
  f.sender.SendRequestSettings(3);
  f.sender.SendRequestIR(9);
  EXPECT_EQ(f.state.mAwaited, Awaited::kChecksumList);

  f.state.mAwaited = Awaited::kNone;
  f.sender.SendRequestIR(9);
  f.sender.SendRequestIR(10); // a newer IR request takes the watch
  EXPECT_EQ(f.state.mAwaited, Awaited::kIR);
  EXPECT_EQ(f.state.mAwaitedNumber, 10);
  EXPECT_EQ(f.Take().size(), 6u); // every request went out all the same
}

TEST(PedalSender, ANewWatchStartsItsOwnTimeAndCountAndOtherRequestsSetNone) {
  FakeSender f;
  f.state.mRetries = 2;
  f.state.mAwaitTicks = 9;
  f.sender.SendRequestPreset(4);
  EXPECT_EQ(f.state.mRetries, 0);
  EXPECT_EQ(f.state.mAwaitTicks, 0);

  // Settings blocks other than the checksum list, the identity and IR
  // names are not watched: nothing is asked again for them.
  f.state.mAwaited = Awaited::kNone;
  f.sender.SendRequestSettings(0);
  f.sender.SendRequestSettings(1);
  f.sender.SendIdentityRequest();
  f.sender.SendRequestIRNames(2);
  EXPECT_FALSE(f.state.AwaitingReply());
  EXPECT_EQ(f.sender.SentCount(), 5u);
}

} // namespace
} // namespace zorel::test
