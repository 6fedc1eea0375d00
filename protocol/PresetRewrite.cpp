#include "protocol/PresetRewrite.h"

#include <algorithm>
#include <cstdio>

#include "protocol/Requests.h"
#include "protocol/codec/Names.h"

namespace zorel {

int PresetRewrite::PatchOffset() const {
  const iplug::IParam* p = mPlug.ParamAt(kParamPatchOffset);
  return p ? static_cast<int>(p->Current()) : 0;
}

void PresetRewrite::Start(std::string what, std::vector<SlotWrite> writes) {
  if (mRunning) return;
  mWhat = std::move(what);
  mWrites = std::move(writes);
  mIndex = 0;
  mWritten.clear();
  mDifferences.clear();
  mUnwrittenFile.clear();
  if (mWrites.empty()) {
    mRunning = true;
    Finish(RearrangeStatus::kSucceeded, mWhat + ": nothing to write.");
    return;
  }
  mRunning = true;
  mState.mRewriting = true;
  if (mWrites.size() > 1) mEvents.ShowTransferProgress(0.0, Progress());
  SendCurrent();
}

std::string PresetRewrite::Progress() const {
  char text[64];
  std::snprintf(text, sizeof text, "%zu of %zu presets", mWritten.size(), mWrites.size());
  return text;
}

// The write, then the request that reads it back: the pedal answers in the
// order it is asked, so the dump shows what the write left.
void PresetRewrite::SendCurrent() {
  const SlotWrite& w = mWrites[mIndex];
  mSender.SendWritePreset(w.slot, w.payload);
  mSender.SendRequestPreset(w.slot);
}

bool PresetRewrite::OnDump(const PresetBlockView& dump) {
  if (!mRunning || mIndex >= mWrites.size()) return false;
  SessionState& s = mState;
  const SlotWrite& w = mWrites[mIndex];
  if (dump.slot != w.slot || s.mAwaited != TransferState::Awaited::kPreset ||
      s.mAwaitedNumber != w.slot)
    return true; // a late or stray dump: not this rewrite's answer, and not a preset to show
  if (!dump.checksumOk) {
    s.mDamageSeen = true;
    if (RequestAgain(s, mSender)) return true;
    s.mAwaited = TransferState::Awaited::kNone;
    s.mRetries = 0;
    Finish(RearrangeStatus::kFailed, std::string(kDamagedPresetsMessage));
    return true;
  }
  s.mAwaited = TransferState::Awaited::kNone;
  s.mRetries = 0;
  // What the write sent is the payload masked to 7 bits (the message's own
  // rule); the read-back is held against exactly that.
  PresetPayload sent = w.payload;
  for (uint8_t& b : sent) b &= 0x7F;
  Done done;
  done.sent = {w.slot, sent};
  std::copy(dump.payload.begin(), dump.payload.end(), done.readBack.begin());
  done.same = done.readBack == sent;
  const int offset = PatchOffset();
  if (!done.same) {
    const std::string diff =
        DescribePayloadDifference(sent, done.readBack, [this](int i) -> std::string {
          const iplug::IParam* p = mPlug.ParamAt(i);
          return p ? p->Name() : "parameter " + std::to_string(i);
        });
    mDifferences.push_back("preset " + ShownSlot(w.slot, offset) + ": " + diff);
  }
  // The cache holds what the pedal holds, as the checksum list will say.
  if (!mCache.WritePresetSlot(w.slot, dump.payload, dump.checksum.high, dump.checksum.low) &&
      mUnwrittenFile.empty()) {
    mUnwrittenFile = mCache.PresetSlotFile(w.slot);
    s.mCacheInSync = false;
  }
  // The row as a bulk read writes it.
  mCache.SetPresetRowText(w.slot, " " + ShownSlot(w.slot, offset) + " " + dump.name);
  mWritten.push_back(done);
  ++mIndex;
  if (mWrites.size() > 1)
    mEvents.ShowTransferProgress(static_cast<double>(mIndex) / mWrites.size(), Progress());
  if (mIndex < mWrites.size()) {
    SendCurrent();
    return true;
  }
  if (!mDifferences.empty()) {
    std::string text = mWhat + ": the pedal does not hold what was written in " +
                       std::to_string(mDifferences.size()) + " of " +
                       std::to_string(mWrites.size()) + " presets. ";
    for (size_t i = 0; i < mDifferences.size(); ++i) text += (i ? "; " : "") + mDifferences[i];
    text += ". Please check the MIDI connection; Undo puts the earlier presets back.";
    Finish(RearrangeStatus::kDiffers, text);
    return true;
  }
  Finish(RearrangeStatus::kSucceeded,
         mWhat + ": " + std::to_string(mWrites.size()) +
             (mWrites.size() == 1 ? " preset written and verified." : " presets written and verified."));
  return true;
}

void PresetRewrite::Tick() {
  if (!mRunning) return;
  if (mState.mConnected) return;
  char text[160];
  std::snprintf(text, sizeof text,
                " %zu of %zu presets were written and verified before it stopped; ",
                mWritten.size(), mWrites.size());
  Finish(RearrangeStatus::kFailed, mWhat + " did not finish: the pedal stopped answering." + text +
                                       "what the others held before is in the snapshot.");
}

void PresetRewrite::Finish(RearrangeStatus status, const std::string& text) {
  if (!mRunning) return;
  mRunning = false;
  mState.mRewriting = false;
  if (mWrites.size() > 1) mEvents.HideTransferProgress();
  std::string message = text;
  if (!mUnwrittenFile.empty()) {
    message += " The library could not write the file " + mUnwrittenFile +
               "; press RECONNECT once the library folder can be written.";
    if (status == RearrangeStatus::kSucceeded) status = RearrangeStatus::kFailed;
  }
  if (mDone) mDone({status, message});
}

} // namespace zorel
