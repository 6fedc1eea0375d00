#include "protocol/BulkRead.h"

#include <cstdio>
#include <string>

#include "protocol/OperationContext.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetCache.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"
#include "protocol/codec/PresetPayload.h"

namespace zorel {

void BulkRead::Start(OperationContext& c) {
  if (mModePending) {
    mModePending = false;
    c.sender.SendBulkMode(true);
    return;
  }
  mTotal = 0;
  mDone = 0;
  int first = -1;
  for (int k = 0; k < kPresetSlotCount; ++k) {
    if (!c.cache.FetchFlag(k)) continue;
    ++mTotal;
    if (first < 0) first = k;
  }
  if (first < 0) return;
  mSlot = first;
  c.sender.SendRequestPreset(first);
  c.events.ShowTransferProgress(0.0, "0 %");
}

// The last preset ends the read, which destroys this object: nothing of it
// is touched after `EndOperation`.
void BulkRead::OnPreset(OperationContext& c, const PresetBlockView& dump, int patchOffset) {
  SessionState& s = c.state;
  s.mSendSuppressed = true;
  const int slot = dump.slot;
  // The next request goes out before this preset is written, so that the
  // disk works while the pedal answers instead of holding the request back.
  c.cache.SetFetchFlag(slot, false);
  int next = -1;
  for (int k = 0; k < kPresetSlotCount && next < 0; ++k)
    if (c.cache.FetchFlag(k)) next = k;
  if (next >= 0) {
    mSlot = next;
    mDone += 1;
    c.events.ShowPercent(mTotal > 0 ? static_cast<double>(mDone) / mTotal : 0.0);
    c.sender.SendRequestPreset(next);
  }
  if (!c.cache.WritePresetSlot(slot, dump.payload, dump.checksum.high, dump.checksum.low) &&
      mUnwrittenSlot < 0)
    mUnwrittenSlot = slot;
  char number[16];
  std::snprintf(number, sizeof number, " %02d ", patchOffset + slot);
  c.cache.SetPresetRowText(slot, number + dump.name);
  if (slot == s.mCurrentPresetSlot) c.events.PresetHighlighted(-1, slot);
  if (next >= 0) return;
  const int unwritten = mUnwrittenSlot;
  s.EndOperation();
  s.mSendSuppressed = false;
  // A preset the library could not keep leaves it out of step with the
  // pedal, whatever else was read; the next connection asks for it again.
  s.mCacheInSync = unwritten < 0;
  c.events.ShowTransferProgress(1.0, "100 %");
  c.events.HideTransferProgress();
  if (unwritten >= 0) {
    const std::string told = "The library could not write the file " +
                             c.cache.PresetSlotFile(unwritten) +
                             ", so it does not hold every preset of the pedal. Please check that "
                             "the library folder can be written, then press RECONNECT.";
    s.mBulkReadResult.Fail(told);
    c.events.ShowMessage(told);
  } else {
    s.mBulkReadResult.Succeed("");
  }
  c.sender.SendRequestSettings(0);
}

} // namespace zorel
