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
  mState.mOperation = PresetRewriting{};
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
  mTicks = 0;
  mAskedAgain = 0;
  mSecondLook = false;
  mSender.SendWritePreset(w.slot, w.payload);
  mSender.SendRequestPreset(w.slot);
}

bool PresetRewrite::OnDump(const PresetBlockView& dump) {
  if (!mRunning || mIndex >= mWrites.size()) return false;
  SessionState& s = mState;
  const SlotWrite& w = mWrites[mIndex];
  // Another slot's dump (the current preset that the end of a connection
  // asks for) is not this rewrite's: it is handled as usual.
  if (dump.slot != w.slot) return false;
  const bool awaited = s.mAwaited == TransferState::Awaited::kPreset && s.mAwaitedNumber == w.slot;
  if (!dump.checksumOk) {
    s.mDamageSeen = true;
    if (++mAskedAgain <= SessionState::kMaxRetries) {
      mTicks = 0;
      mSender.SendRequestPreset(w.slot);
      return true;
    }
    if (awaited) {
      s.mAwaited = TransferState::Awaited::kNone;
      s.mRetries = 0;
    }
    Finish(RearrangeStatus::kFailed, mWhat + " did not finish: " + kDamagedPresetsMessage + " " +
                                         std::to_string(mWritten.size()) + " of " +
                                         std::to_string(mWrites.size()) +
                                         " presets were written and verified.");
    return true;
  }
  if (awaited) {
    s.mAwaited = TransferState::Awaited::kNone;
    s.mRetries = 0;
  }
  // What the write sent is the payload masked to 7 bits (the message's own
  // rule); the read-back is held against exactly that.
  PresetPayload sent = w.payload;
  for (uint8_t& b : sent) b &= 0x7F;
  Done done;
  done.sent = {w.slot, sent};
  std::copy(dump.payload.begin(), dump.payload.end(), done.readBack.begin());
  done.same = done.readBack == sent;
  // A dump that differs may answer a request sent before the write (one the
  // end of a connection made): the slot is read once more before it counts.
  if (!done.same && !mSecondLook) {
    mSecondLook = true;
    mTicks = 0;
    mSender.SendRequestPreset(w.slot);
    return true;
  }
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
  Finish(RearrangeStatus::kSucceeded, mWhat + ": " + std::to_string(mWrites.size()) +
                                          (mWrites.size() == 1 ? " preset written and verified."
                                                               : " presets written and verified."));
  return true;
}

void PresetRewrite::Tick() {
  if (!mRunning) return;
  if (mState.mConnected) {
    // The awaited reply's own time-out asks again while it watches this
    // slot; this one covers an answer whose watch another request took.
    if (++mTicks <= kAnswerTicks) return;
    if (++mAskedAgain <= SessionState::kMaxRetries) {
      mTicks = 0;
      mSender.SendRequestPreset(mWrites[mIndex].slot);
      return;
    }
    mState.mConnected = false; // as when the awaited reply never comes
    mState.mIdentityDue = true;
    mEvents.ConnectionLost();
  }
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
  if (mState.Rewriting()) mState.EndOperation();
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
