// The device tick's time-outs: when an answer that never came is asked for
// again, when the ports are opened anew, and when the sequence ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/DeviceTick.h"
#include "protocol/Requests.h"
#include "tests/unit/protocol/ProtocolTestSupport.h"

namespace zorel::test {
namespace {

TEST(DeviceTick, ALostPresetIsAskedForAfterASecondThenTheBulkReadEnds) {
  FakeSender f;
  RecordedEvents events;
  EmptyCache cache;
  DeviceTick tick(f.state, f.sender, events, cache);
  f.state.mConnected = true;
  f.state.mIdentityDue = false;
  BulkRead read;
  read.mSlot = 5; // the read is under way
  f.state.mOperation = read;
  f.sender.SendRequestPreset(5);
  f.Take();

  constexpr int kWait = DeviceTick::kReplyTimeoutTicks + 1;
  std::vector<int> repeatedAt, silentAt, endedAt;
  for (int t = 1; t <= 4 * kWait; ++t) {
    const size_t silences = events.silences.size();
    tick.Run();
    for (const Bytes& m : f.Take()) {
      if (Command(m) == kCmdRequestPreset) {
        EXPECT_EQ(m[7], 5);
        repeatedAt.push_back(t);
      }
      if (Command(m) == kCmdEndBulkMode) endedAt.push_back(t);
    }
    if (events.silences.size() > silences) silentAt.push_back(t);
  }
  EXPECT_EQ(repeatedAt, (std::vector<int>{kWait, 2 * kWait, 3 * kWait}));
  // The second silence in a row points at a deaf input: the ports are
  // opened again, once, not on every repeat.
  EXPECT_EQ(silentAt, std::vector<int>{2 * kWait});
  EXPECT_EQ(endedAt, std::vector<int>{4 * kWait});
  EXPECT_FALSE(f.state.BulkLoading());
  EXPECT_EQ(events.messages, std::vector<std::string>{kLostPedalMessage});
  EXPECT_EQ(events.connectionsLost, 1);
}

// A user IR upload sends its chunks on the ticks the running operation
// leaves free: beside a bulk read under way or a rewrite, not while the
// firmware update (or an export, or a restore's sending) has the tick. Its
// result is told once.
TEST(DeviceTick, AUserIRUploadGoesOnBesideABulkReadButNotBesideTheFirmwareUpdate) {
  FakeSender f;
  RecordedEvents events;
  EmptyCache cache;
  DeviceTick tick(f.state, f.sender, events, cache);
  SessionState& s = f.state;
  s.mConnected = true;
  s.mIdentityDue = false;
  tick.mUploadStep = [&] {
    s.mIRUpload->SendChunk(f.sender);
    if (s.mIRUpload->mStream.Done()) s.mIRUpload.reset();
  };
  BulkRead read;
  read.mSlot = 5;
  s.mOperation = read;
  s.mIRUpload.emplace(3, std::array<uint8_t, kIRBlockSize>{}, true);
  s.mIRUploadResult.Start();
  auto commands = [&] {
    tick.Run();
    std::vector<uint8_t> out;
    for (const Bytes& m : f.Take()) out.push_back(Command(m));
    return out;
  };
  EXPECT_EQ(commands(), std::vector<uint8_t>{kCmdIRFirstChunk});
  EXPECT_TRUE(commands().empty()); // the pedal's "ready" is awaited
  UserIRUpload::OnReady(s);
  EXPECT_EQ(commands(), std::vector<uint8_t>{kCmdIRMiddleChunk});

  s.mOperation = FirmwareUpdate{};
  EXPECT_TRUE(commands().empty());
  s.mOperation = PresetRewriting{};
  EXPECT_EQ(commands(), std::vector<uint8_t>{kCmdIRMiddleChunk});

  std::vector<uint8_t> rest;
  for (int t = 0; t < 20 && s.mIRUpload; ++t)
    for (uint8_t c : commands()) rest.push_back(c);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), kCmdIRLastChunk);
  EXPECT_FALSE(s.mIRUpload.has_value());
  EXPECT_TRUE(s.mIRUploadResult.Running()); // until the pedal says "stored"
  UserIRUpload::OnStored(s);
  UserIRUpload::Fail(s, "ERROR!");
  EXPECT_TRUE(s.mIRUploadResult.Succeeded());
}

} // namespace
} // namespace zorel::test
