// Asking the pedal again and giving up: how often a request is repeated,
// and what ends, is said and is asked afresh when the pedal keeps failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/Requests.h"
#include "protocol/codec/EditorMessages.h"
#include "tests/unit/protocol/ProtocolTestSupport.h"

namespace zorel::test {
namespace {

TEST(Requests, EachRequestGoesAgainAsItWasAtMostThreeTimes) {
  FakeSender f;
  f.sender.SendRequestPreset(5);
  f.Take();
  for (int i = 1; i <= SessionState::kMaxRetries; ++i) {
    f.state.mAwaitTicks = 7;
    ASSERT_TRUE(RequestAgain(f.state, f.sender)) << i;
    EXPECT_EQ(f.Take(), std::vector<Bytes>{ToBytes(BuildRequestPreset(5))}) << i;
    // The repeat keeps the count of the first request but waits afresh.
    EXPECT_EQ(f.state.mRetries, i);
    EXPECT_EQ(f.state.mAwaitTicks, 0);
  }
  EXPECT_FALSE(RequestAgain(f.state, f.sender));
  EXPECT_TRUE(f.Take().empty());

  f.state.mAwaited = Awaited::kNone;
  f.sender.SendRequestIR(200);
  f.Take();
  ASSERT_TRUE(RequestAgain(f.state, f.sender));
  EXPECT_EQ(f.Take(), std::vector<Bytes>{ToBytes(BuildRequestIR(200))});

  f.sender.SendRequestSettings(3);
  f.Take();
  ASSERT_TRUE(RequestAgain(f.state, f.sender));
  EXPECT_EQ(f.Take(), std::vector<Bytes>{ToBytes(BuildRequestSettings(3))});

  // Nothing awaited: nothing to ask again.
  f.state.mAwaited = Awaited::kNone;
  f.state.mRetries = 0;
  EXPECT_FALSE(RequestAgain(f.state, f.sender));
  EXPECT_TRUE(f.Take().empty());
}

TEST(Requests, GivingUpABulkReadEndsItSaysWhyAndAsksWhoIsThere) {
  FakeSender f;
  RecordedEvents events;
  f.state.mConnected = true;
  f.state.mIdentityDue = false;
  f.state.mOperation = BulkRead{};
  f.state.mBulkReadResult.Start();
  f.state.mSendSuppressed = true;
  f.state.mTransferBuffer = {0xF0, 0x01, 0xF7};
  events.progressShown = true;
  f.sender.SendRequestPreset(7);
  f.Take();

  GiveUp(f.state, f.sender, events, "gone");
  EXPECT_EQ(f.Take(), std::vector<Bytes>{ToBytes(BuildBulkMode(false))});
  EXPECT_FALSE(f.state.BulkLoading());
  EXPECT_FALSE(f.state.AwaitingReply());
  EXPECT_EQ(f.state.mRetries, 0);
  EXPECT_TRUE(f.state.mTransferBuffer.empty());
  EXPECT_FALSE(f.state.mSendSuppressed); // edits reach the pedal again
  EXPECT_FALSE(events.progressShown);
  EXPECT_EQ(events.messages, std::vector<std::string>{"gone"});
  EXPECT_EQ(f.state.mBulkReadResult.status, OperationResult::Status::kFailed);
  EXPECT_EQ(f.state.mBulkReadResult.text, "gone");
  EXPECT_FALSE(f.state.mConnected);
  EXPECT_TRUE(f.state.mIdentityDue);
  EXPECT_EQ(events.connectionsLost, 1);
}

TEST(Requests, GivingUpSaysWhyOnlyWhenASequenceOrTheListEnded) {
  // A single request outside a transfer (the current preset): no message,
  // but the pedal that stopped answering is asked who is there again.
  FakeSender f;
  RecordedEvents events;
  f.state.mConnected = true;
  f.sender.SendRequestPreset(3);
  f.Take();
  GiveUp(f.state, f.sender, events, "lone");
  EXPECT_TRUE(events.messages.empty());
  EXPECT_TRUE(f.Take().empty()); // no bulk mode to switch off
  EXPECT_EQ(events.connectionsLost, 1);
  EXPECT_FALSE(f.state.AwaitingReply());

  // Without the checksum list the cache cannot be trusted: that is said.
  f.state.mConnected = true;
  f.sender.SendRequestSettings(3);
  f.Take();
  GiveUp(f.state, f.sender, events, "no list");
  EXPECT_EQ(events.messages, std::vector<std::string>{"no list"});
  EXPECT_EQ(events.connectionsLost, 2);

  // Not connected: nothing more to lose.
  f.sender.SendRequestPreset(4);
  GiveUp(f.state, f.sender, events, "again");
  EXPECT_EQ(events.connectionsLost, 2);
}

} // namespace
} // namespace zorel::test
