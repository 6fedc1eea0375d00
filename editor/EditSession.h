#pragma once

#include <array>

#include "editor/EditHistory.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

class ZorelControl;

// The edit session of the current preset: the history of its edits (undo
// and redo), the values last shown, and the comparison with its stored
// version in the slot cache. What it puts back reaches the pedal the way
// the edit it repeats would: values one by one through the dispatcher, a
// model choice or a rename as one preset. Entered under the editor lock.
class EditSession {
public:
  explicit EditSession(ZorelControl& editor) : mEditor(editor) {}

  // Each sends what changes exactly as the edit it repeats or takes back
  // would, and returns false when there was nothing to do.
  bool Undo();
  bool Redo();
  // Switches between the edited preset and its stored version; false, with
  // a message, when the stored version is not in the library.
  bool ToggleCompare();
  bool Comparing() const { return mComparing; }
  const EditHistory& History() const { return mHistory; }

  // A gesture on the control surface (a press to its release, a wheel
  // step, a key): the edits made in it are one step of the history.
  void BeginGesture();
  void EndGesture();
  // An action that changes the preset (a model choice, a rename, a preset
  // file) makes one step of what it changes; a whole-preset step goes to
  // the pedal as one preset when it is taken back.
  void BeginStep();
  void BeginWholePresetStep() {
    BeginStep();
    mHistory.MarkWholePreset();
  }
  void EndStep();

private:
  // The editor's own actions make steps of what they change.
  friend class ZorelControl;

  // The history's view of the preset.
  PresetSnapshot CurrentSnapshot() const;
  // Puts a snapshot back; false when a whole-preset write was stopped by
  // the user.
  bool ApplySnapshot(const PresetSnapshot& target, StepKind kind);
  void EndCompare();
  void LeaveCompareInPlace();
  // Another preset, or this one as stored: the edits are behind it.
  void Restart();
  // A value changed: an edit by the user unless a snapshot is being put
  // back or it is the value already shown.
  bool IsUserEdit(int index, int value) const {
    return !mReplaying && value != mShownValues[static_cast<size_t>(index)];
  }
  void ValueShown(int index, int value) { mShownValues[static_cast<size_t>(index)] = value; }

  ZorelControl& mEditor;
  EditHistory mHistory;
  std::array<int, kNumPresetParams> mShownValues{}; // as of the last change
  PresetSnapshot mCompareEdits;                     // what compare returns to
  bool mComparing = false;
  bool mReplaying = false; // a snapshot is being put back: not an edit
  bool mSurfaceGesture = false;
};

} // namespace zorel
