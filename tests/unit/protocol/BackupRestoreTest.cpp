// The restore of a backup on its own: how it ends when the pedal refuses a
// message or stops acknowledging, each told once with how far it got.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/ModalServices.h"
#include "protocol/DeviceTick.h"
#include "protocol/OperationContext.h"
#include "protocol/Requests.h"
#include "protocol/codec/IrTransfer.h"
#include "protocol/codec/PedalMessages.h"
#include "tests/unit/protocol/ProtocolTestSupport.h"

namespace zorel::test {
namespace {

constexpr const char* kOneOfOne =
    "1 of 1 presets were written; the other presets on the pedal are unchanged.";

// A backup of one preset and one IR (12 messages), being restored on a
// connected pedal.
struct Restoring {
  FakeSender f;
  RecordedEvents events;
  EmptyCache cache;
  DeviceTick tick{f.state, f.sender, events, cache};
  OperationContext c{f.state, f.sender, events, cache};

  Restoring() {
    // What the bytes hold does not matter here, only how many messages.
    Bytes file = ToBytes(BuildPresetDump(5, std::array<uint8_t, kPresetPayloadSize>{}));
    for (const auto& chunk : BuildIRTransfer(3, std::array<uint8_t, kIRBlockSize>{}))
      file.insert(file.end(), chunk.begin(), chunk.end());
    f.state.mConnected = true;
    f.state.mIdentityDue = false;
    f.state.mTransferBuffer = file;
    BackupRestore restore;
    restore.mCount = 12;
    f.state.mOperation = restore;
  }
  BackupRestore& Restore() { return *f.state.Current<BackupRestore>(); }
  // The commands that went out on one tick.
  std::vector<uint8_t> Tick() {
    tick.Run();
    std::vector<uint8_t> commands;
    for (const Bytes& m : f.Take()) commands.push_back(Command(m));
    return commands;
  }
  // Bulk mode, the preset and its acknowledgement, the IR's first chunk.
  void SendPresetAndFirstChunk() {
    EXPECT_EQ(Tick(), std::vector<uint8_t>{kCmdBeginBulkMode});
    EXPECT_EQ(Tick(), std::vector<uint8_t>{kCmdRestorePreset});
    Restore().OnAcknowledged(c, false);
    EXPECT_EQ(Tick(), std::vector<uint8_t>{kCmdRestoreIRFirst});
  }
  void ExpectEndedFailed(const std::string& why) {
    EXPECT_FALSE(f.state.Runs<BackupRestore>());
    EXPECT_EQ(f.state.mImportResult.reason, RestoreResult::Reason::kNotSent);
    EXPECT_EQ(events.messages, std::vector<std::string>{why + "\n" + kOneOfOne});
    EXPECT_FALSE(f.state.mConnected); // the pedal's contents are read anew
    EXPECT_TRUE(f.state.mConnectWanted);
  }
};

TEST(BackupRestore, ARefusedMessageEndsItOnTheNextTickSaidOnce) {
  Restoring r;
  r.SendPresetAndFirstChunk();
  r.Restore().OnWriteFailed(r.c);
  // Nothing more goes to the pedal; the tick tells the user.
  EXPECT_FALSE(r.f.state.Importing());
  EXPECT_TRUE(r.events.messages.empty());
  EXPECT_TRUE(r.Tick().empty());
  r.ExpectEndedFailed(lib::kMsgCommunicationError);
  for (int t = 0; t < 5; ++t) r.Tick();
  EXPECT_EQ(r.events.messages.size(), 1u);
}

// An IR's chunks go again from its first, since its middle chunks are not
// acknowledged one by one; a pedal that never answers ends the restore.
TEST(BackupRestore, AnUnacknowledgedIRGoesAgainFromItsFirstChunkThreeTimes) {
  Restoring r;
  r.SendPresetAndFirstChunk();
  r.Restore().OnAcknowledged(r.c, true);
  std::vector<uint8_t> sent;
  for (int t = 0; t < 10; ++t)
    for (uint8_t command : r.Tick()) sent.push_back(command);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), kCmdRestoreIRMiddle), 9);
  EXPECT_EQ(sent.back(), kCmdRestoreIRLast);

  std::vector<int> firstChunkAt;
  int endedAt = -1;
  for (int t = 1; t <= 5 * (BackupRestore::kAckTimeoutTicks + 1); ++t) {
    for (uint8_t command : r.Tick()) {
      if (command == kCmdRestoreIRFirst) firstChunkAt.push_back(t);
      if (command == kCmdEndBulkMode) endedAt = t;
    }
  }
  constexpr int kWait = BackupRestore::kAckTimeoutTicks + 1;
  EXPECT_EQ(firstChunkAt, (std::vector<int>{kWait, 2 * kWait, 3 * kWait}));
  EXPECT_EQ(endedAt, 4 * kWait);
  r.ExpectEndedFailed(kLostPedalMessage);
}

} // namespace
} // namespace zorel::test
