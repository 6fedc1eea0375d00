// What the user does with the pedal over time: selecting, storing and
// recalling presets with the footswitch buttons, reconnecting, the factory
// reset. Everything here runs on the user-interface thread under the editor
// lock.
#include <string>

#include "editor/DisplayText.h"
#include "editor/ZorelControl.h"
#include "library/ModalServices.h"
#include "protocol/Requests.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

namespace {

constexpr int kRepeatStartTicks = -20;

} // namespace

bool ZorelControl::Confirm(const std::string& text) {
  if (mModal == nullptr) return false; // nobody to ask: nothing is overwritten
  return mModal->ShowMessageDialog(text, "", MessageBoxType::kOKCancel) == MessageBoxResult::kOK;
}

void ZorelControl::ShowPresetNumber() {
  const std::string text = TwoDigits(ParamInt(kParamPatchOffset) + mState.mCurrentPresetSlot);
  mSurface.Post([text](IControlSurface& c) {
    c.SetTagText(kTagPresetDisplay, text);
    c.SetTagTextColor(kTagPresetDisplay, color::kDisplayPlain);
    c.SetTagHidden(kTagPresetDisplay, false);
  });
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
    s.mImportResult = TransferState::ImportResult::kFailed;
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

void ZorelControl::StepPreset(int delta) {
  mState.mCurrentPresetSlot = (mState.mCurrentPresetSlot + delta + 128) % 128;
  ShowPresetNumber();
  mState.mPresetModified = false;
}

void ZorelControl::PresetUp(bool press) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  SessionState& s = mState;
  mSurface.Post([press](IControlSurface& c) { c.SetTagValue(kTagFootUp, press ? 1.0 : 0.0); });
  if (press) {
    mView.mUpHeld = true;
    mRepeatTicks = kRepeatStartTicks;
    StepPreset(+1);
    return;
  }
  mView.mUpHeld = false;
  if (s.mConnected && !s.mStoreArmed && !mRecallArmed)
    mSender.SendSelectPreset(s.mCurrentPresetSlot);
}

void ZorelControl::PresetDown(bool press) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  SessionState& s = mState;
  mSurface.Post([press](IControlSurface& c) { c.SetTagValue(kTagFootDown, press ? 1.0 : 0.0); });
  if (press) {
    mView.mDownHeld = true;
    mRepeatTicks = kRepeatStartTicks;
    StepPreset(-1);
    return;
  }
  mView.mDownHeld = false;
  if (s.mConnected && !s.mStoreArmed && !mRecallArmed)
    mSender.SendSelectPreset(s.mCurrentPresetSlot);
}

void ZorelControl::StorePress(bool press) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  SessionState& s = mState;
  mSurface.Post([press](IControlSurface& c) { c.SetTagValue(kTagSave, press ? 1.0 : 0.0); });
  mStorePressed = press;
  if (press) return;
  if (!s.mStoreArmed) {
    s.mStoreArmed = true; // the display starts blinking
    return;
  }
  mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
  if (s.mConnected) {
    const int slot = s.mCurrentPresetSlot;
    if (!GuardOverwrite(Overwrite::kStore, slot, [this, slot] {
          mState.mStoreCheck = PresetSelection::StoreCheck::kNone;
          mSender.SendParameter(kDeviceNumberStore, slot);
          mConfirmTicks = 0;
          mState.mStoreConfirming = true;
        }))
      s.mStoreArmed = false;
  } else {
    s.mStoreArmed = false;
  }
}

void ZorelControl::RecallPress(bool press) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  SessionState& s = mState;
  mSurface.Post([press](IControlSurface& c) { c.SetTagValue(kTagFootCentre, press ? 1.0 : 0.0); });
  mRecallPressed = press;
  if (press) return;
  if (!mRecallArmed) {
    mRecallArmed = true;
    return;
  }
  mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
  if (s.mConnected) {
    mSender.SendSelectPreset(s.mCurrentPresetSlot);
    mConfirmTicks = 0;
  }
  mRecallArmed = false;
}

// Display revert, held up/down auto-repeat and the store/recall blinking,
// counted in idle ticks.
void ZorelControl::IdleButtons() {
  SessionState& s = mState;
  if (mView.mDisplayShowsValue && ++mView.mDisplayRevertTicks > 60) {
    mView.mDisplayShowsValue = false;
    mView.mDisplayRevertTicks = 0;
    const std::string text = TwoDigits(ParamInt(kParamPatchOffset) + s.mCurrentPresetSlot);
    mSurface.Post([text](IControlSurface& c) { c.SetTagText(kTagPresetDisplay, text); });
  }
  if (mView.mUpHeld || mView.mDownHeld) {
    ++mRepeatTicks;
    const bool step = mRepeatTicks > 0 && (mRepeatTicks > 20 || mRepeatTicks % 4 == 0);
    if (step) StepPreset(mView.mUpHeld ? +1 : -1);
  }
  const bool held = mView.mUpHeld || mView.mDownHeld;
  if (s.mStoreArmed) {
    if (mBlinkPhase == 2 && !held)
      mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, true); });
    if (mBlinkPhase == 0 && !held) {
      mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
      if (s.mStoreConfirming && ++mConfirmTicks > 10) {
        s.mStoreArmed = false;
        s.mStoreConfirming = false;
        mConfirmTicks = 0;
      }
    }
    if (++mBlinkPhase > 7) mBlinkPhase = 0;
  } else if (mRecallArmed) {
    if (mBlinkPhase == 4 && !held)
      mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, true); });
    if (mBlinkPhase == 0 && !held)
      mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
    if (++mBlinkPhase > 15) mBlinkPhase = 0;
  }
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
