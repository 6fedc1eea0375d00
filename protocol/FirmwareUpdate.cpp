/*
 * Handles the pedal loader's replies: readiness makes a fresh FirmwareUpdate the session's
 * operation, and either verdict ends it if it still runs and marks the pedal disconnected; a
 * failure is also shown.
 */
#include "protocol/FirmwareUpdate.h"

#include "library/ModalServices.h"
#include "protocol/OperationContext.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"

namespace zorel {

void FirmwareUpdate::OnLoaderReady(OperationContext& c) {
  c.state.mOperation = FirmwareUpdate{};
  c.events.FirmwareLoaderReady();
}

void FirmwareUpdate::OnUpdateComplete(OperationContext& c) {
  SessionState& s = c.state;
  if (s.Runs<FirmwareUpdate>()) s.EndOperation();
  s.mConnected = false;
  // Success is recorded only while the result still runs, so a result that already ended keeps its
  // outcome.
  if (s.mFirmwareResult.Running()) s.mFirmwareResult.Succeed(lib::kMsgFirmwareFinished);
}

void FirmwareUpdate::OnUpdateFailed(OperationContext& c) {
  SessionState& s = c.state;
  if (s.Runs<FirmwareUpdate>()) s.EndOperation();
  s.mConnected = false;
  s.mFirmwareResult.Fail(lib::kMsgFirmwareFailed);
  c.events.ShowMessage(lib::kMsgFirmwareFailed);
  c.events.FirmwareUpdateEnded();
}

} // namespace zorel
