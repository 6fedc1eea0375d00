/*
 * Paces and reports one user IR upload: chunks go out through the sender while mChunkDue allows,
 * and the first of the pedal's replies to end the shared result decides it.
 */
#include "protocol/UserIRUpload.h"

#include "protocol/PedalSender.h"
#include "protocol/SessionState.h"

namespace zorel {

double UserIRUpload::Progress() const {
  if (mStream.Total() == 0 || !Started()) return -1.0;
  return static_cast<double>(mStream.Position()) / static_cast<double>(mStream.Total());
}

void UserIRUpload::SendChunk(PedalSender& sender) {
  // The first and the last chunk clear mChunkDue, so nothing more goes out until "ready" sets it
  // again or "stored" ends the upload.
  const bool first = mStream.Position() == 0;
  sender.SendRaw(mStream.NextChunk());
  if (first || mStream.Done()) mChunkDue = false;
}

void UserIRUpload::OnReady(SessionState& s) {
  if (s.mIRUpload) s.mIRUpload->mChunkDue = true;
}

void UserIRUpload::OnStored(SessionState& s) {
  if (s.mIRUploadResult.Running()) s.mIRUploadResult.Succeed("");
}

void UserIRUpload::Fail(SessionState& s, const std::string& why) {
  if (s.mIRUploadResult.Running()) s.mIRUploadResult.Fail(why);
}

void UserIRUpload::Abandon(SessionState& s, const std::string& why) {
  s.mIRUpload.reset();
  Fail(s, why);
}

} // namespace zorel
