#include "protocol/DeviceTick.h"

#include "library/ModalServices.h"
#include "protocol/OperationContext.h"
#include "protocol/Requests.h"

namespace zorel {

void DeviceTick::Run() {
  SessionState& s = mState;
  s.mSendHeldThisTick = false;

  // An answer that never came is asked for again; a pedal that keeps
  // silent ends the sequence that waited for it, with a message.
  if (s.AwaitingReply() && ++s.mAwaitTicks > kReplyTimeoutTicks) {
    // Two answers in a row that never came point at a deaf input more than
    // at a lost message: the request goes again on ports opened anew.
    if (s.mRetries == 1) mEvents.LinkSilent("a request twice");
    if (!RequestAgain(s, mSender)) GiveUp(s, mSender, mEvents, kLostPedalMessage);
  }

  OperationContext c = Context();
  const bool finishedShown = s.mFinishedPending;
  if (s.mFinishedPending) {
    s.mFinishedPending = false;
    mEvents.ShowMessage(lib::kMsgFinished);
    if (mEvents.ViewOpen()) mSender.SendRequestSettings(0);
  }
  if (auto* restore = s.Current<BackupRestore>()) restore->Watch(c, !finishedShown);

  // A stale IR is fetched again between transfers, never inside one: the
  // transfer's own answers would be taken for it.
  const bool transferRunning =
      s.BulkLoading() || s.Exporting() || s.Importing() || s.Rewriting() || s.AwaitingReply();
  if (s.mIRRefetchPending && !transferRunning) {
    s.mIRRefetchPending = false;
    if (s.mIR7PageActive)
      mSender.SendRequestIR(s.mUserIR7Number);
    else if (s.mIR8PageActive)
      mSender.SendRequestIR(s.mUserIR8Number);
  }

  if (StepOperation(c)) return;
  if (!s.mConnected)
    PollIdentity();
  else if (s.IRChunkDue() && mUploadStep)
    mUploadStep();
}

// The running operation's step, when it has one this tick. A bulk read
// waits for the connection and has nothing to do once its first request
// went (its answers drive it); a restore being verified waits for the
// reconnect, which the identity polling brings.
bool DeviceTick::StepOperation(OperationContext& c) {
  SessionState& s = mState;
  if (s.FirmwareActive()) {
    if (mFirmwareStep) mFirmwareStep();
    return true;
  }
  if (s.Importing()) {
    s.Current<BackupRestore>()->Step(c);
    return true;
  }
  if (auto* backup = s.Current<BackupExport>()) {
    backup->Step(c, mWriteExport);
    return true;
  }
  if (auto* bulk = s.Current<BulkRead>(); bulk && s.mConnected && !bulk->Started()) {
    bulk->Start(c);
    return true;
  }
  return false;
}

void DeviceTick::PollIdentity() {
  SessionState& s = mState;
  if (!s.mConnectWanted) {
    s.mIdentityTicks = 0;
    return;
  }
  // The first request goes out at once; a pedal that does not answer it is
  // asked again every 3.3 s.
  if (s.mIdentityDue || ++s.mIdentityTicks > kIdentityEveryTicks - 1) {
    s.mIdentityDue = false;
    s.mIdentityTicks = 0;
    // This request goes out on ports opened anew, at its usual time.
    if (s.mUnansweredPolls >= kPollsBeforeReopen && !s.mReopenedInSilence) {
      s.mReopenedInSilence = true;
      mEvents.LinkSilent(std::to_string(kPollsBeforeReopen) + " identity requests");
      s.mIdentityDue = false;
    }
    ++s.mUnansweredPolls;
    mSender.SendIdentityRequest();
  }
}

} // namespace zorel
