/*
 * Steps a snapshot read once per tick. It fails on a lost connection or unknown global settings,
 * and waits behind any other transfer. It then requests the missing user IRs one at a time until
 * the cache holds them all.
 */
#include "protocol/SnapshotRead.h"

#include "protocol/OperationContext.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetCache.h"
#include "protocol/SessionState.h"

namespace zorel {

SnapshotRead::Step SnapshotRead::Tick(OperationContext& c, std::string& why) {
  SessionState& s = c.state;
  auto fail = [&](std::string text) {
    why = std::move(text);
    s.mSnapshotReadResult.Fail(why);
    return Step::kFailed;
  };
  if (!s.mConnected) return fail("the connection to the pedal was lost");
  if (s.AwaitingReply() || s.BulkLoading() || s.Importing() || s.Exporting()) {
    // Any wait, including for the reply to this read's own request, allows 4 x 30 = 120 ticks, and
    // each request sent restarts the count.
    if (++mTicks > 4 * kAnswerTicks) return fail("the pedal did not answer");
    return Step::kWaiting;
  }
  if (!s.mSettingsKnown[0]) return fail("the pedal's global settings are not known");
  // Answered IRs leave the front of the list, so the next missing one comes up.
  while (!mMissingIRs.empty() && c.cache.UserIRSlotExists(mMissingIRs.front()))
    mMissingIRs.erase(mMissingIRs.begin());
  if (!mMissingIRs.empty()) {
    const int n = mMissingIRs.front();
    // The front IR was already requested and is still absent, so the read fails rather than asking
    // again; the message numbers IRs from 1.
    if (mRequestedIR == n)
      return fail("user IR " + std::to_string(n + 1) + " could not be read from the pedal");
    mRequestedIR = n;
    mTicks = 0;
    c.sender.SendRequestIR(n);
    return Step::kWaiting;
  }
  s.mSnapshotReadResult.Succeed("");
  return Step::kComplete;
}

} // namespace zorel
