// What the user does with the pedal's connection: reconnecting, a pedal
// that goes and comes back, the factory reset. Everything here runs on the user-interface thread
// under the editor lock.
#include <string>

#include "editor/DisplayText.h"
#include "editor/ZorelControl.h"
#include "library/ModalServices.h"
#include "protocol/Requests.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

namespace {} // namespace

bool ZorelControl::Confirm(const std::string& text) {
  if (mModal == nullptr) return false; // nobody to ask: nothing is overwritten
  return mModal->ShowMessageDialog(text, "", MessageBoxType::kOKCancel) == MessageBoxResult::kOK;
}

void ZorelControl::ShowNotConnected(const std::string& versionLine) {
  mSurface.Post([versionLine](IControlSurface& c) {
    c.SetTagText(kTagDeviceName, "");
    c.SetTagText(kTagDeviceVersion, versionLine);
    c.SetTagText(kTagDeviceSerial, "");
    for (const char* g : group::kPedalKnobGroups) c.SetGroupDisabled(g, true);
    c.SetGroupHidden(group::kProgress, true);
  });
}

void ZorelControl::Reconnect() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  mState.mConnected = false;
  mState.mConnectWanted = true;
  mState.mIdentityDue = true;
  ShowNotConnected("Connecting to the device...");
  // The ports too: a pedal that went and came back (or an interface that
  // was replugged) is only heard again on a port opened anew.
  if (mReopenPorts) mReopenPorts(false);
}

void ZorelControl::PortsChanged() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  // Another port may have the pedal behind it: ask at the next tick.
  mState.mIdentityDue = true;
}

void ZorelControl::PedalGone(const std::string& why) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  SessionState& s = mState;
  const bool wasConnected = s.mConnected;
  s.mConnected = false;
  s.mConnectWanted = true;
  ShowNotConnected("The pedal is gone.");
  std::string text = "The pedal is gone: " + why +
                     ".\nEdits are not sent. It connects again by itself when its ports "
                     "return,\nor press RECONNECT.";
  if (s.Exporting()) {
    text += "\nThe export stopped; no backup file was written.";
    s.mExportResult.Fail(text);
  }
  AbandonSingleUploads(text);
  if (const BackupRestore* restore = s.Current<BackupRestore>(); restore && restore->Sending()) {
    text += "\nThe import stopped after " + std::to_string(restore->mIndex) + " of " +
            std::to_string(restore->mCount) + " messages; the pedal may hold part of it.";
    // No verification follows: the restore ends failed here.
    s.mImportResult.Fail(RestoreResult::Reason::kNotSent, text);
  }
  if (wasConnected || s.Exporting() || s.Importing()) ShowNote(text);
  // A transfer cannot go on without the pedal, and must not take up again
  // halfway when it returns.
  if (s.Exporting() || s.Importing()) s.EndOperation();
}

void ZorelControl::ConnectionLost() {
  AbandonSingleUploads(kLostPedalMessage);
  ShowNotConnected("Connecting to the device...");
}

void ZorelControl::HealSilentLink(const std::string& what) {
  // A JACK client stuck after xruns, an interface replugged or a sound
  // server restarted can leave an input that hears nothing while the
  // output still sends: opened again by name, on new clients, it hears.
  if (!mReopenPorts || !mReopenPorts(true)) return;
  ShowNote("The pedal did not answer " + what + ": the MIDI ports were opened again.");
}

void ZorelControl::PedalPortsBack() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  mState.mIdentityDue = true;
  ShowNotConnected("Connecting to the device...");
  ShowNote("The pedal's MIDI ports are back: connecting.");
}

void ZorelControl::FactoryReset(int scope) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (scope < 0 || scope > 2) return;
  if (!Confirm("Are you sure?")) return;
  GuardOverwrite(Overwrite::kFactoryReset, scope, [this, scope] {
    if (scope == kResetAll || scope == kResetPresets) {
      // The pedal's presets are about to change: the cache would only mislead.
      mLibrary->ClearCache();
      mLibrary->RefreshPresetList();
      mState.mPedalIRNames = {}; // what it said of its user IRs, too
    }
    mSender.SendFactoryReset(scope);
  });
}

} // namespace zorel
