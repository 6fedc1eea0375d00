// The link check from the editor's side: it starts only while nothing else
// talks to the pedal, and pauses the device tick while it runs (see OnTimer
// and ProcessSysEx), so the editor's state and the pedal stay as they were.
#include <chrono>

#include "editor/ZorelControl.h"

namespace zorel {

LinkCheck& ZorelControl::Doctor() {
  if (!mDoctor) {
    mDoctor = std::make_unique<LinkCheck>(mSender, [] {
      return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    });
  }
  return *mDoctor;
}

bool ZorelControl::StartLinkCheck() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  const SessionState& s = mState;
  // The check takes the place of the running operation, whichever it is: a
  // rewrite or a restore awaiting its verification would lose the answers
  // it waits for. A check that runs may be started anew.
  const bool otherOperation = !s.Runs<NoOperation>() && !s.Runs<LinkChecking>();
  const bool busy = otherOperation || s.IRChunkDue() || s.AwaitingReply() ||
                    mSnapshotPrep != nullptr || mIRBatch != nullptr;
  if (busy) {
    ShowMessage("The pedal is busy. Please wait until the transfer has ended, then try again.");
    return false;
  }
  Doctor().Start();
  mState.mOperation = LinkChecking{};
  mState.mLinkCheckResult.Start();
  return true;
}

void ZorelControl::LinkCheckEnded() {
  SessionState& s = mState;
  // An export or a restore started meanwhile holds the pedal now.
  if (s.Runs<LinkChecking>()) s.EndOperation();
  const LinkCheck::Result& r = mDoctor->Figures();
  if (r.lost == 0 && r.damaged == 0 && r.answered > 0)
    s.mLinkCheckResult.Succeed(mDoctor->Report());
  else
    s.mLinkCheckResult.Fail(mDoctor->Report());
}

} // namespace zorel
