/*
 * Two stacks hold before-and-after snapshot pairs. Begin and End bracket a gesture with a depth
 * count, so only the outermost pair records a step, and only if the snapshot changed. Push clears
 * redo. TakeUndo and TakeRedo each move the top step to the other stack and return it.
 */
#include "editor/EditHistory.h"

#include <utility>
#include <vector>

namespace zorel {

void EditHistory::Begin(const PresetSnapshot& now) {
  // A nested Begin only raises the depth; the snapshot and kind come from the outermost one.
  if (mDepth++ > 0) return;
  mOpenBefore = now;
  mOpenKind = StepKind::kParameters;
}

void EditHistory::MarkWholePreset() {
  if (mDepth > 0) mOpenKind = StepKind::kWholePreset;
}

bool EditHistory::End(const PresetSnapshot& now) {
  // At depth 2 an End drops to 1 and records nothing; at depth 0 it is ignored.
  if (mDepth == 0 || --mDepth > 0) return false;
  if (now == mOpenBefore) return false;
  Push({mOpenBefore, now, mOpenKind, nullptr});
  return true;
}

void EditHistory::Push(EditStep step) {
  mRedo.clear();
  mUndo.push_back(std::move(step));
  // A long session keeps the latest steps, not every one it ever made.
  if (mUndo.size() > kMaxSteps) mUndo.erase(mUndo.begin());
}

std::optional<EditStep> EditHistory::TakeUndo() {
  if (mUndo.empty()) return std::nullopt;
  EditStep step = std::move(mUndo.back());
  mUndo.pop_back();
  // The step stays on the other stack, so a failed replay can move it straight back.
  mRedo.push_back(step);
  return step;
}

std::optional<EditStep> EditHistory::TakeRedo() {
  if (mRedo.empty()) return std::nullopt;
  EditStep step = std::move(mRedo.back());
  mRedo.pop_back();
  mUndo.push_back(step);
  return step;
}

void EditHistory::Clear(const PresetSnapshot& now) {
  // Slot rearrangements survive a preset change; only preset edits are erased.
  auto presetEdit = [](const EditStep& step) { return step.kind != StepKind::kPedalSlots; };
  std::erase_if(mUndo, presetEdit);
  std::erase_if(mRedo, presetEdit);
  if (mDepth > 0) mOpenBefore = now;
}

} // namespace zorel
