#include "protocol/BackupExport.h"

#include "library/ModalServices.h"
#include "protocol/OperationContext.h"
#include "protocol/PedalSender.h"
#include "protocol/Requests.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"
#include "protocol/codec/PresetPayload.h"

namespace zorel {

namespace {
constexpr const char* kExportLostMessage =
    "The connection to the pedal was lost during the export; no backup file was written.";
} // namespace

// Ending the export destroys this object: nothing of it is touched after.
void BackupExport::Step(OperationContext& c, const FileWriter& write) {
  SessionState& s = c.state;
  if (!s.mConnected) {
    // The connection went under the backup: it cannot go on, and the user
    // must not be left thinking it did.
    s.EndOperation();
    s.mExportResult.Fail(kExportLostMessage);
    c.events.HideTransferProgress();
    c.events.ShowMessage(kExportLostMessage);
    return;
  }
  if (!mReplyReceived) return;
  if (mPresetIndex < kPresetSlotCount) {
    c.sender.SendRequestPreset(mPresetIndex++);
    mReplyReceived = false;
    return;
  }
  if (mIRIndex < 256) {
    for (int k = mIRIndex; k < 256; ++k) {
      if (!mIRNeeded[static_cast<size_t>(k)]) continue;
      mIRNeeded[static_cast<size_t>(k)] = false;
      mIRIndex = k + 1;
      c.sender.SendRequestIR(k);
      mReplyReceived = false;
      return;
    }
    mIRIndex = 256;
    return;
  }
  s.EndOperation();
  c.events.HideTransferProgress();
  if (write && !write(s.mLastBulkFilePath, s.mTransferBuffer)) {
    s.mExportResult.Fail(lib::kMsgBackupNotWritten);
    c.events.ShowMessage(lib::kMsgBackupNotWritten);
  } else {
    s.mExportResult.Succeed(lib::kMsgFinished);
    c.events.ShowMessage(lib::kMsgFinished);
  }
}

void BackupExport::OnPreset(OperationContext& c, const PresetBlockView& dump,
                            std::span<const uint8_t> m) {
  SessionState& s = c.state;
  const int ir7 = PayloadUserIR7Number(dump.payload);
  const int ir8 = PayloadUserIR8Number(dump.payload);
  if (PayloadUserIR7On(dump.payload) && ir7 < kUserIRSlotCount)
    mIRNeeded[static_cast<size_t>(ir7)] = true;
  if (PayloadUserIR8On(dump.payload) && ir8 < kUserIRSlotCount)
    mIRNeeded[static_cast<size_t>(ir8)] = true;
  // The backup keeps the message as it came.
  s.mTransferBuffer.insert(s.mTransferBuffer.end(), m.begin(), m.end());
  c.events.ShowPercent(mPresetIndex / 128.0);
  mReplyReceived = true;
}

bool BackupExport::OnIRChunk(OperationContext& c, std::span<const uint8_t> m, bool first) {
  std::vector<uint8_t>& buffer = c.state.mTransferBuffer;
  if (first) {
    // An answer asked for again after its last chunk was lost: the
    // unfinished copy leaves the backup before the new one goes in.
    if (mIROpen) buffer.resize(mIRStart);
    mIRStart = buffer.size();
    mIROpen = true;
  } else if (!mIROpen) {
    return false;
  }
  buffer.insert(buffer.end(), m.begin(), m.end());
  return true;
}

// An IR that did not arrive whole is taken out of the backup again and
// asked for once more.
void BackupExport::OnIRComplete(OperationContext& c, bool intact) {
  SessionState& s = c.state;
  mIROpen = false;
  if (!intact) {
    s.mTransferBuffer.resize(mIRStart);
    if (!RequestAgain(s, c.sender)) GiveUp(s, c.sender, c.events, kDamagedIRMessage);
    return;
  }
  s.mAwaited = TransferState::Awaited::kNone;
  s.mRetries = 0;
  c.events.ShowPercent(mIRIndex / 256.0);
  mReplyReceived = true;
}

} // namespace zorel
