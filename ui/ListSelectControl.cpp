/*
 * Handles the mouse side of the list selector. Each gesture first tells the editor what it was
 * through SetListEvent, then passes on to the base selector, whose value change the editor then
 * reads in that light. On the preset list a press records the slot under the pointer. Moving past
 * kDragStart makes it a drag, which scrolls near the edges, and releasing over another slot opens
 * the drop menu. mDragFrom and mDropTo carry the two slots from MouseUp to MenuItemChosen, which
 * turns the choice into a Rearrange request.
 */
#include "ui/ListSelectControl.h"

#include <algorithm>
#include <cmath>

#include "controls/IGraphics.h"
#include "editor/PresetSelector.h"
#include "editor/SurfaceIds.h"
#include "editor/ZorelControl.h"
#include "library/LibraryTables.h"
#include "protocol/codec/ParamIds.h"

namespace zorel::ui {

namespace {

int Modifiers(const igraphics::MouseModifiers& mod) {
  // Shift gives 1 and Ctrl 2; with both held, Shift wins.
  return mod.S ? 1 : mod.C ? 2 : 0;
}

} // namespace

ListSelectControl::ListSelectControl(const igraphics::Rect& bounds, int paramIdx,
                                     ZorelControl& editor)
    : IInvisibleSelectControl3(bounds, paramIdx), mEditor(editor) {}

bool ListSelectControl::IsPresetList() const {
  return LinkedParam(0) == kParamPresetListRow;
}

bool ListSelectControl::IsCabinetList() const {
  return LinkedParam(0) == kParamIRListRow;
}

bool ListSelectControl::IsCustomIRList() const {
  return LinkedParam(0) == kParamCustomIRListLeft;
}

int ListSelectControl::SlotAt(float y) const {
  // The pointer row within the visible rows is clamped there, offset by the list's top row, and
  // clamped to the preset slots.
  const int row = static_cast<int>(std::floor((y - presetlist::kTop) / presetlist::kRowHeight));
  const int top = mEditor.View().mListTopRow;
  const int visible = static_cast<int>(std::floor(Bounds().H() / presetlist::kRowHeight));
  return std::clamp(top + std::clamp(row, 0, std::max(visible - 1, 0)), 0, kPresetSlotCount - 1);
}

// One row, as a wheel step with Shift scrolls the list.
void ListSelectControl::ScrollOneRow(bool down) {
  const int top = mEditor.View().mListTopRow;
  // Past the last top row or the first row there is nothing to scroll, and no event is sent.
  if ((down && top >= kPresetListLastTopRow) || (!down && top <= 0)) return;
  // The event is reported as a wheel step with modifier 1, the code Shift gives, and a negative
  // delta for down, as MouseWheel reports it.
  mEditor.SetListEvent({ListEvent::kWheel, 1, down});
  IInvisibleSelectControl3::MouseWheel(Bounds().MW(), mLastY, {}, down ? -1.f : 1.f);
}

void ListSelectControl::MouseDown(float x, float y, const igraphics::MouseModifiers& mod) {
  mPressed = true;
  mDragging = false;
  // A click returns the cabinet cursor to the cabinet playing.
  mCabinetKeyRow = -1;
  mPressY = mLastY = y;
  // Only the preset list records a drag source; -1 turns dragging off elsewhere.
  mDragFrom = IsPresetList() ? SlotAt(y) : -1;
  mEditor.SetListEvent({ListEvent::kClick, Modifiers(mod), false});
  IInvisibleSelectControl3::MouseDown(x, y, mod);
}

void ListSelectControl::MouseUp(float x, float y, const igraphics::MouseModifiers& mod) {
  // The gesture is cleared before the release reaches the base selector.
  mEditor.SetListEvent({});
  IInvisibleSelectControl3::MouseUp(x, y, mod);
  const bool dropped = mDragging;
  mPressed = false;
  mDragging = false;
  if (!dropped || mDragFrom < 0) return;
  // The drop slot is kept for MenuItemChosen, which runs after the menu closes.
  mDropTo = SlotAt(y);
  // Dropping on the starting slot, or with no UI, opens no menu.
  if (mDropTo == mDragFrom || GetUI() == nullptr) return;
  igraphics::IPopupMenu menu;
  for (const char* item : kDropItems) menu.AddItem(item);
  // A strip two units high across the list at the pointer, for the menu to open beside.
  const igraphics::Rect anchor{Bounds().L, y - 1.f, Bounds().R, y + 1.f};
  GetUI()->CreatePopupMenu(this, menu, anchor);
}

void ListSelectControl::MouseDrag(float x, float y, float dX, float dY,
                                  const igraphics::MouseModifiers& mod) {
  mEditor.SetListEvent({});
  IInvisibleSelectControl3::MouseDrag(x, y, dX, dY, mod);
  mLastY = y;
  if (!mPressed || mDragFrom < 0) return;
  // Below the threshold the press stays a click.
  if (!mDragging && std::fabs(y - mPressY) < kDragStart) return;
  mDragging = true;
  // Near an edge, or beyond it, the list follows the pointer.
  if (y < Bounds().T + kScrollMargin)
    ScrollOneRow(false);
  else if (y > Bounds().B - kScrollMargin)
    ScrollOneRow(true);
}

void ListSelectControl::MenuItemChosen(igraphics::IPopupMenu* menu, int) {
  const int from = mDragFrom, to = mDropTo;
  // Both slots are reset first, so a later menu never reuses them.
  mDragFrom = mDropTo = -1;
  if (menu == nullptr || menu->ChosenItem() == nullptr || from < 0 || to < 0) return;
  RearrangeRequest request;
  request.from = from;
  request.to = to;
  switch (menu->ChosenIndex()) {
  case 0:
    request.kind = RearrangeKind::kMove;
    break;
  case 1:
    request.kind = RearrangeKind::kSwap;
    break;
  case 2:
    request.kind = RearrangeKind::kCopy;
    break;
  default:
    return; // Cancel
  }
  mEditor.Rearrange(request, false);
}

void ListSelectControl::MouseDoubleClick(float x, float y, const igraphics::MouseModifiers& mod) {
  mEditor.SetListEvent({ListEvent::kDoubleClick, Modifiers(mod), false});
  IInvisibleSelectControl3::MouseDoubleClick(x, y, mod);
}

// Turning the wheel up shows earlier rows, as it does over the scroll bar
// beside the list (whose top is the list's start).
void ListSelectControl::MouseWheel(float x, float y, const igraphics::MouseModifiers& mod,
                                   float delta) {
  // A zero or non-finite delta is ignored.
  if (delta == 0.f || !std::isfinite(delta)) return;
  mEditor.SetListEvent({ListEvent::kWheel, Modifiers(mod), delta < 0.f});
  IInvisibleSelectControl3::MouseWheel(x, y, mod, delta);
}

} // namespace zorel::ui
