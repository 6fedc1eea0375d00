// Selecting presets: the footswitch buttons (up, down, store, recall) with
// their auto-repeat and blinking, and the preset list's selected row.
// Everything here runs on the user-interface thread under the editor lock.
#include "editor/PresetSelector.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "editor/DisplayText.h"
#include "editor/ZorelControl.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

namespace {

// IdleButtons counts mRepeatTicks up each idle tick and steps when it is positive and either a
// multiple of 4 or past 20: after the step at the press, repeats come at counts 4, 8, 12, 16, 20,
// then every tick.
constexpr int kRepeatStartTicks = -20;

} // namespace

void PresetSelector::ShowPresetNumber() {
  const std::string text =
      TwoDigits(mEditor.ParamInt(kParamPatchOffset) + mEditor.mState.mCurrentPresetSlot);
  // Unhiding and the plain colour undo whatever blinking or a value readout left on the display.
  mEditor.mSurface.Post([text](IControlSurface& c) {
    c.SetTagText(kTagPresetDisplay, text);
    c.SetTagTextColor(kTagPresetDisplay, color::kDisplayPlain);
    c.SetTagHidden(kTagPresetDisplay, false);
  });
}

void PresetSelector::StepPreset(int delta) {
  // Adding 128 keeps the sum non-negative for one-step moves: slot 0 minus 1 gives (0 - 1 + 128) %
  // 128 = 127.
  mEditor.mState.mCurrentPresetSlot = (mEditor.mState.mCurrentPresetSlot + delta + 128) % 128;
  ShowPresetNumber();
  mEditor.mState.mPresetModified = false;
}

void PresetSelector::PresetUp(bool press) {
  StepButton(press, +1);
}

void PresetSelector::PresetDown(bool press) {
  StepButton(press, -1);
}

// A step at the press, auto-repeated while held; the pedal is asked for
// the preset at the release.
void PresetSelector::StepButton(bool press, int delta) {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  SessionState& s = mEditor.mState;
  const int tag = delta > 0 ? kTagFootUp : kTagFootDown;
  mEditor.mSurface.Post(
      [tag, press](IControlSurface& c) { c.SetTagValue(tag, press ? 1.0 : 0.0); });
  (delta > 0 ? mEditor.mView.mUpHeld : mEditor.mView.mDownHeld) = press;
  if (press) {
    // A press resets the repeat delay and steps at once; neither the press nor the repeats send
    // anything to the pedal.
    mRepeatTicks = kRepeatStartTicks;
    StepPreset(delta);
    return;
  }
  // While store or recall is armed, up and down only pick the slot the second press acts on.
  if (s.mConnected && !s.mStoreArmed && !mRecallArmed)
    mEditor.mSender.SendSelectPreset(s.mCurrentPresetSlot);
}

void PresetSelector::StorePress(bool press) {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  SessionState& s = mEditor.mState;
  mEditor.mSurface.Post(
      [press](IControlSurface& c) { c.SetTagValue(kTagSave, press ? 1.0 : 0.0); });
  mStorePressed = press;
  // Store acts on releases: the first arms it, the second stores into the shown slot.
  if (press) return;
  if (!s.mStoreArmed) {
    s.mStoreArmed = true; // the display starts blinking
    return;
  }
  mEditor.mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
  if (s.mConnected) {
    // A store that goes ahead stays armed with mStoreConfirming set until IdleButtons ends it; one
    // the user stopped, or any store while disconnected, disarms here.
    if (!StoreInto(s.mCurrentPresetSlot)) s.mStoreArmed = false;
  } else {
    s.mStoreArmed = false;
  }
}

bool PresetSelector::StoreInto(int slot) {
  return mEditor.GuardOverwrite(Overwrite::kStore, slot, [this, slot] {
    mEditor.mState.mStoreCheck = PresetSelection::StoreCheck::kNone;
    mEditor.mSender.SendParameter(kDeviceNumberStore, slot);
    mConfirmTicks = 0;
    mEditor.mState.mStoreConfirming = true;
  });
}

void PresetSelector::RecallPress(bool press) {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  SessionState& s = mEditor.mState;
  mEditor.mSurface.Post(
      [press](IControlSurface& c) { c.SetTagValue(kTagFootCentre, press ? 1.0 : 0.0); });
  mRecallPressed = press;
  if (press) return;
  if (!mRecallArmed) {
    mRecallArmed = true;
    return;
  }
  mEditor.mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
  if (s.mConnected) {
    mEditor.mSender.SendSelectPreset(s.mCurrentPresetSlot);
    mConfirmTicks = 0;
  }
  // Recall disarms after its second release, connected or not.
  mRecallArmed = false;
}

void PresetSelector::IdleButtons() {
  SessionState& s = mEditor.mState;
  // A value readout reverts to the preset number on the 61st idle tick.
  if (mEditor.mView.mDisplayShowsValue && ++mEditor.mView.mDisplayRevertTicks > 60) {
    mEditor.mView.mDisplayShowsValue = false;
    mEditor.mView.mDisplayRevertTicks = 0;
    const std::string text = TwoDigits(mEditor.ParamInt(kParamPatchOffset) + s.mCurrentPresetSlot);
    mEditor.mSurface.Post([text](IControlSurface& c) { c.SetTagText(kTagPresetDisplay, text); });
  }
  if (mEditor.mView.mUpHeld || mEditor.mView.mDownHeld) {
    ++mRepeatTicks;
    const bool step = mRepeatTicks > 0 && (mRepeatTicks > 20 || mRepeatTicks % 4 == 0);
    if (step) StepPreset(mEditor.mView.mUpHeld ? +1 : -1);
  }
  const bool held = mEditor.mView.mUpHeld || mEditor.mView.mDownHeld;
  // Store and recall share mBlinkPhase. Store cycles phases 0..7, hiding at 2 and showing at 0, so
  // the number is visible 2 ticks of 8; while up or down is held the display is left alone.
  if (s.mStoreArmed) {
    if (mBlinkPhase == 2 && !held)
      mEditor.mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, true); });
    if (mBlinkPhase == 0 && !held) {
      mEditor.mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
      // Counted once per cycle, at phase 0, so a store disarms the 11th time phase 0 comes round
      // after it was sent.
      if (s.mStoreConfirming && ++mConfirmTicks > 10) {
        s.mStoreArmed = false;
        s.mStoreConfirming = false;
        mConfirmTicks = 0;
      }
    }
    if (++mBlinkPhase > 7) mBlinkPhase = 0;
  } else if (mRecallArmed) {
    if (mBlinkPhase == 4 && !held)
      mEditor.mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, true); });
    if (mBlinkPhase == 0 && !held)
      mEditor.mSurface.Post([](IControlSurface& c) { c.SetTagHidden(kTagPresetDisplay, false); });
    if (++mBlinkPhase > 15) mBlinkPhase = 0;
  }
}

int PresetSelector::SelectedPresetSlot() const {
  return mEditor.mState.mHighlightedRow;
}

void PresetSelector::SelectPresetRow(int slot) {
  slot = std::clamp(slot, 0, kPresetSlotCount - 1);
  const int previous = mEditor.mState.mHighlightedRow;
  mEditor.mState.mHighlightedRow = slot;
  // The old row is reset before the new one is coloured, so when both are the same slot the
  // selected colour wins.
  mEditor.mSurface.Post([previous, slot](IControlSurface& c) {
    c.SetPresetRowColor(previous, color::kPresetRow, true);
    c.SetPresetRowColor(slot, color::kPresetRowSelected, true);
  });
  ShowPresetRow(slot);
}

void PresetSelector::ShowPresetRow(int slot) {
  // Wanted is the nearest top row that still shows the slot: if 16 rows were visible, top 0 with
  // slot 20 gives 5, and top 10 with slot 3 gives 3.
  constexpr int kVisibleRows = kPresetSlotCount - kPresetListLastTopRow;
  const int top = mEditor.mView.mListTopRow;
  const int wanted =
      std::clamp(std::clamp(top, slot - kVisibleRows + 1, slot), 0, kPresetListLastTopRow);
  if (wanted == top) return;
  mEditor.mView.mListTopRow = wanted;
  // The scroll value runs opposite to the top row: top 0 gives 1.0, the last top row 0.0.
  mEditor.SetAndQueue(kParamScroll, (kPresetListLastTopRow - wanted) /
                                        static_cast<double>(kPresetListLastTopRow));
}

} // namespace zorel
