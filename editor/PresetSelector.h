#pragma once

namespace zorel {

class ZorelControl;

// Selecting presets: the footswitch buttons of the surface (up and down
// step through the slots, with auto-repeat while held; store and recall
// arm with a first press and act on a second, the display blinking in
// between) and the preset list's selected row, which the Edit menu's items
// act on.
class PresetSelector {
public:
  explicit PresetSelector(ZorelControl& editor) : mEditor(editor) {}

  void PresetUp(bool press);
  void PresetDown(bool press);
  void StorePress(bool press);
  void RecallPress(bool press);
  // The preset list's selected row.
  int SelectedPresetSlot() const;
  // Moves that selection to `slot` (clamped to the list), scrolling the list
  // as little as it must to show it; the pedal is not asked for anything.
  void SelectPresetRow(int slot);
  // Scrolls the preset list as little as it must to show `slot`.
  void ShowPresetRow(int slot);

private:
  // The editor's idle tick and the preset list's click reach these.
  friend class ZorelControl;
  // The pedal stores its edited preset into `slot` once the snapshot of the
  // slot is written; false when the user stopped it.
  bool StoreInto(int slot);
  // Display revert, held up/down auto-repeat and the store/recall
  // blinking, counted in idle ticks.
  void IdleButtons();
  bool RecallArmed() const { return mRecallArmed; }
  void StepButton(bool press, int delta);
  void ShowPresetNumber();
  void StepPreset(int delta);

  ZorelControl& mEditor;
  // Press and blink state of the footswitch buttons.
  bool mStorePressed = false;
  bool mRecallPressed = false;
  bool mRecallArmed = false;
  int mRepeatTicks = 0;
  int mBlinkPhase = 0;
  int mConfirmTicks = 0;
};

} // namespace zorel
