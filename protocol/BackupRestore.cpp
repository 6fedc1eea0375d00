#include "protocol/BackupRestore.h"

#include <algorithm>
#include <cstdio>

#include "library/ModalServices.h"
#include "protocol/OperationContext.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetCache.h"
#include "protocol/Requests.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"
#include "protocol/codec/Frame.h"

namespace zorel {

using Reason = RestoreResult::Reason;

// Ending the restore destroys this object: nothing of it is touched after
// `EndOperation`.
void BackupRestore::Watch(OperationContext& c, bool reportEnd) {
  SessionState& s = c.state;
  if (reportEnd && mPhase == Phase::kSent) {
    // Every message was acknowledged; "Finished successfully!" waits for
    // the checksum list of the reconnect to show the pedal holds the file.
    EndSending(c, "");
    mPhase = Phase::kVerifying;
    mVerifyTicks = 0;
  } else if (reportEnd && mPhase == Phase::kFailed) {
    const std::string told = mFailure + "\n" + SentSoFar(c);
    EndSending(c, told);
    s.mImportResult.Fail(Reason::kNotSent, told);
    s.EndOperation();
    return;
  }
  if (mPhase == Phase::kVerifying && ++mVerifyTicks > kVerifyTimeoutTicks) {
    s.EndOperation();
    const std::string told =
        "Every message of the import was acknowledged, but the pedal did not send its list of "
        "checksums afterwards: whether it holds the backup is not known. Please connect again "
        "and restore the backup again.";
    s.mImportResult.Fail(Reason::kUnverified, told);
    c.events.ShowMessage(told);
    return;
  }
  // An acknowledgement that never comes would leave the import waiting for
  // good: the message goes again a few times, then the import ends and says
  // what the pedal holds now.
  if (mPhase == Phase::kSending && !mReady && ++mWaitTicks > kAckTimeoutTicks &&
      !ResendUnacknowledged(c)) {
    c.sender.SendBulkMode(false);
    const std::string told = std::string(kLostPedalMessage) + "\n" + SentSoFar(c);
    EndSending(c, told);
    s.mImportResult.Fail(Reason::kNotSent, told);
    s.EndOperation();
  }
}

// Whether it completed or not, the pedal now holds other presets and IRs
// than the cache: the cache forgets them and the connection reads them anew.
void BackupRestore::EndSending(OperationContext& c, const std::string& message) {
  SessionState& s = c.state;
  c.events.HideTransferProgress();
  if (!message.empty()) c.events.ShowMessage(message);
  c.cache.ClearCache();
  c.cache.RefreshPresetList();
  s.mUnconfirmedIRs.clear(); // the pedal's IRs are others now
  s.mConnected = false;
  s.mConnectWanted = true;
  s.mCacheInSync = false;
}

// How far an import that stopped early got, for its message.
std::string BackupRestore::SentSoFar(const OperationContext& c) const {
  const auto messages = SplitStoredMessages(c.state.mTransferBuffer);
  int written = 0, total = 0;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (CommandOf(messages[i]) != kCmdPresetDump) continue;
    ++total;
    if (static_cast<int>(i) < mIndex) ++written;
  }
  char text[160];
  std::snprintf(text, sizeof text,
                "%d of %d presets were written; the other presets on the pedal are unchanged.",
                written, total);
  return text;
}

// A preset written twice, or an IR sent again from its first chunk, leaves
// the pedal as one write would: so a lost acknowledgement (or a lost
// message) costs a resend instead of the import. An IR's chunks go again
// from its first, since its middle chunks are not acknowledged one by one.
bool BackupRestore::ResendUnacknowledged(OperationContext& c) {
  if (++mResends > TransferState::kMaxRetries) return false;
  const auto messages = SplitStoredMessages(c.state.mTransferBuffer);
  int index = std::min(mIndex, static_cast<int>(messages.size()) - 1);
  if (index < 0) return false;
  auto command = [&](int i) {
    return CommandOf(messages[static_cast<size_t>(i)]).value_or(uint8_t{0});
  };
  if (command(index) == kCmdIRMiddleChunk || command(index) == kCmdIRLastChunk) {
    while (index > 0 && command(index) != kCmdIRFirstChunk) --index;
    if (command(index) != kCmdIRFirstChunk) return false;
  }
  mIndex = index;
  mWaitTicks = 0;
  mReady = true;
  return true;
}

void BackupRestore::Step(OperationContext& c) {
  if (!c.state.mConnected || !mReady) return;
  if (mModePending) {
    mModePending = false;
    c.sender.SendBulkMode(true);
    return;
  }
  mReady = false;
  mWaitTicks = 0;
  const auto messages = SplitStoredMessages(c.state.mTransferBuffer);
  if (mIndex >= static_cast<int>(messages.size())) {
    // The file ended early (no closing F7): the import ends here.
    c.sender.SendBulkMode(false);
    mPhase = Phase::kSent;
    return;
  }
  // The running sum of a restored IR carries across its chunks.
  const auto restored = RestoreMessage(messages[static_cast<size_t>(mIndex)], mRestoreSum);
  if (!restored) {
    // A damaged message is skipped rather than sent cut: the pedal would
    // not acknowledge it and the import would stall.
    mIndex += 1;
    mReady = true;
    return;
  }
  c.sender.SendRaw(*restored);
  // A count of zero (a fuzzed or emptied transfer) must not divide into inf.
  const double p = mCount > 0 ? std::min(1.0, static_cast<double>(mIndex + 1) / mCount) : 1.0;
  c.events.ShowPercent(p);
  if (CommandOf(*restored) == kCmdRestoreIRMiddle) {
    mIndex += 1;
    mReady = true;
  }
}

void BackupRestore::OnAcknowledged(OperationContext& c, bool more) {
  mIndex += 1;
  mResends = 0;
  if (mIndex < mCount) {
    mReady = true;
  } else if (!more) {
    c.sender.SendBulkMode(false);
    mPhase = Phase::kSent;
  }
}

void BackupRestore::OnWriteFailed(OperationContext& c) {
  mPhase = Phase::kFailed;
  c.events.ShowTransferProgress(0.0, "0 %");
  mFailure = lib::kMsgCommunicationError;
}

// A preset the pedal did not take as sent is named, never passed over.
void BackupRestore::Verify(OperationContext& c, const PresetChecksumList& list, int patchOffset) {
  SessionState& s = c.state;
  std::string differing;
  int count = 0;
  for (int k = 0; k < kPresetSlotCount; ++k) {
    if (list[static_cast<size_t>(k)] == mExpected[static_cast<size_t>(k)]) continue;
    differing += (count++ ? ", " : "") + std::to_string(patchOffset + k);
  }
  s.EndOperation();
  if (count == 0) {
    s.mImportResult.Succeed(lib::kMsgFinished);
    c.events.ShowMessage(lib::kMsgFinished);
    c.events.ShowMessage("All 128 presets verified.");
    return;
  }
  const std::string told = "The pedal does not hold what the backup holds in " +
                           std::string(count == 1 ? "preset " : "presets ") + differing +
                           ". Please check the MIDI connection and restore the backup again.";
  s.mImportResult.Fail(Reason::kDiffers, told);
  c.events.ShowMessage(told);
}

} // namespace zorel
