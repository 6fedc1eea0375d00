// Undo, redo and compare: the history of the current preset's edits, and
// the switch between the edited preset and its stored version. What they
// put back reaches the pedal the way the edit it repeats would: values one
// by one through the dispatcher, a model choice or a rename as one preset.
#include "editor/EditSession.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "editor/ZorelControl.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PresetPayload.h"

namespace zorel {

PresetSnapshot EditSession::CurrentSnapshot() const {
  PresetSnapshot now;
  now.values = mShownValues;
  now.name = mEditor.mState.mPresetName;
  now.ampModel = mEditor.mView.mAmpModel;
  now.ambienceType = mEditor.mView.mAmbienceType;
  return now;
}

void EditSession::BeginStep() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  mHistory.Begin(CurrentSnapshot());
}

void EditSession::EndStep() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  mHistory.End(CurrentSnapshot());
}

void EditSession::BeginGesture() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mSurfaceGesture) return;
  mSurfaceGesture = true;
  BeginStep();
}

void EditSession::EndGesture() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (!mSurfaceGesture) return;
  mSurfaceGesture = false;
  EndStep();
}

bool EditSession::ApplySnapshot(const PresetSnapshot& target, StepKind kind) {
  SessionState& s = mEditor.mState;
  bool written = true;
  mReplaying = true;
  auto put = [&](int i) {
    const int value = target.values[static_cast<size_t>(i)];
    if (mShownValues[static_cast<size_t>(i)] == value) return;
    if (const iplug::IParam* p = mEditor.ParamAt(i)) mEditor.SetAndQueue(i, p->Normalize(value));
  };
  if (kind == StepKind::kWholePreset) {
    // As a model choice: every value with sending held back, then the
    // preset in one message.
    const bool suppressed = s.mSendSuppressed;
    s.mSendSuppressed = true;
    s.mTrackEdits = false;
    for (int i = 0; i < kNumPresetParams; ++i) put(i);
    s.mSendSuppressed = suppressed;
    s.mTrackEdits = true;
    s.mPresetName = target.name;
    if (!suppressed) written = mEditor.WriteEditedPreset(Overwrite::kUndo);
  } else {
    // The pedal ignores a chorus depth while the chorus level is 0, and the
    // dispatcher raises the level first: a level going up goes first, one
    // going down last, so that neither undoes the other.
    std::vector<int> order;
    const bool levelFirst = target.values[kParamChorusLevel] != 0;
    if (levelFirst) order.push_back(kParamChorusLevel);
    for (int i = 0; i < kNumPresetParams; ++i)
      if (i != kParamChorusLevel) order.push_back(i);
    if (!levelFirst) order.push_back(kParamChorusLevel);
    for (int i : order) put(i);
    s.mPresetName = target.name;
  }
  if (mEditor.mView.mAmpModel != target.ampModel) mEditor.SelectAmpModel(target.ampModel);
  if (mEditor.mView.mAmbienceType != target.ambienceType)
    mEditor.SelectAmbienceType(target.ambienceType);
  const std::string name = target.name;
  mEditor.mSurface.Post([name](IControlSurface& c) { c.SetTagText(kTagPresetName, name); });
  // Edited means differing from the preset as loaded, as the number's
  // colour shows it.
  if (s.mConnected) {
    bool modified = false;
    for (int i = 0; i < kNumPresetParams; ++i)
      modified = modified ||
                 s.mLiveValues[static_cast<size_t>(i)] != s.mLoadedValues[static_cast<size_t>(i)];
    s.mPresetModified = modified;
  }
  mReplaying = false;
  return written;
}

bool EditSession::Undo() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mHistory.InGesture()) return false; // a knob still held
  // A rearrangement of the pedal's presets is taken back by writing them.
  if (const EditStep* next = mHistory.NextUndo(); next && next->kind == StepKind::kPedalSlots) {
    if (mComparing) EndCompare();
    return mEditor.UndoSlots(true);
  }
  const bool compared = mComparing;
  if (mComparing) EndCompare();
  const auto step = mHistory.TakeUndo();
  // A write the user stopped leaves the pedal, the editor and the history
  // as they were.
  if (step && !ApplySnapshot(step->before, step->kind)) {
    mEditor.KeepLocally(step->after);
    mHistory.TakeRedo();
  }
  return step.has_value() || compared;
}

bool EditSession::Redo() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mHistory.InGesture()) return false;
  if (const EditStep* next = mHistory.NextRedo(); next && next->kind == StepKind::kPedalSlots) {
    if (mComparing) EndCompare();
    return mEditor.UndoSlots(false);
  }
  if (mComparing) EndCompare();
  const auto step = mHistory.TakeRedo();
  if (step && !ApplySnapshot(step->after, step->kind)) {
    mEditor.KeepLocally(step->before);
    mHistory.TakeUndo();
  }
  return step.has_value();
}

bool EditSession::ToggleCompare() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mHistory.InGesture()) return false;
  if (mComparing) {
    EndCompare();
    return true;
  }
  const auto payload = mEditor.mLibrary->Slots().ReadPresetSlot(mEditor.mState.mCurrentPresetSlot);
  if (!payload) {
    mEditor.ShowMessage("The stored version of this preset is not in the library yet.");
    return false;
  }
  const ParsedPreset stored = ParsePresetPayload(*payload);
  PresetSnapshot target = CurrentSnapshot();
  for (int i = 0; i < kNumPresetParams; ++i)
    target.values[static_cast<size_t>(i)] = stored.values[static_cast<size_t>(i)];
  target.ampModel = IdentifyAmpModel(stored.values);
  target.ambienceType = IdentifyAmbienceType(stored.values);
  // The name is the edited one throughout: only a whole preset could carry
  // the stored one to the pedal.
  mCompareEdits = CurrentSnapshot();
  mComparing = true;
  ApplySnapshot(target, StepKind::kParameters);
  return true;
}

void EditSession::EndCompare() {
  mComparing = false;
  ApplySnapshot(mCompareEdits, StepKind::kParameters);
}

// An edit made while the stored version is shown builds on it; the edits
// it replaces stay one undo away.
void EditSession::LeaveCompareInPlace() {
  mComparing = false;
  mHistory.Push({mCompareEdits, CurrentSnapshot(), StepKind::kParameters, nullptr});
}

void EditSession::Restart() {
  mComparing = false;
  mHistory.Clear(CurrentSnapshot());
}

} // namespace zorel
