// The lists from the keyboard: which row the keys act on, where they move
// it, and the click Return makes on it.
#include <algorithm>

#include "controls/IGraphics.h"
#include "editor/PresetSelector.h"
#include "editor/SurfaceIds.h"
#include "editor/ZorelControl.h"
#include "formats/DataFormats.h"
#include "library/LibraryTables.h"
#include "protocol/codec/ParamIds.h"
#include "ui/ListSelectControl.h"

namespace zorel::ui {

namespace {

constexpr int kCustomColumnRows = kIRNameRows / 2;

} // namespace

ListShape ListSelectControl::Shape() const {
  if (IsPresetList())
    return {kPresetSlotCount, kPresetSlotCount, kPresetSlotCount - kPresetListLastTopRow,
            mEditor.View().mListTopRow};
  if (IsCabinetList()) return {lib::kCabinetCount, lib::kCabinetCount, lib::kCabinetCount, 0};
  if (IsCustomIRList()) return {kIRNameRows, kCustomColumnRows, kIRNameRows, 0};
  return {};
}

float ListSelectControl::RowHeight() const {
  const ListShape list = Shape();
  const int shown = std::min(list.page, list.columnRows);
  return shown > 0 ? Bounds().H() / static_cast<float>(shown) : Bounds().H();
}

int ListSelectControl::KeyRow() const {
  if (IsPresetList()) return mEditor.Selection().SelectedPresetSlot();
  if (IsCabinetList()) {
    if (mCabinetKeyRow >= 0) return mCabinetKeyRow;
    return mEditor.ParamAt(kParamIR)->Int() * (lib::kCabinetCount - 1) / 127;
  }
  const SessionState& s = mEditor.State();
  if (mCustomCursor.row >= 0 && mCustomCursor.bank == s.mCurrentIRBank &&
      mCustomCursor.lit == s.mUploadIRNumber)
    return mCustomCursor.row;
  // The lit row when it is in the bank shown, else the bank's first.
  return s.mUploadIRNumber / kIRNameRows == s.mCurrentIRBank ? s.mUploadIRNumber % kIRNameRows : 0;
}

int ListSelectControl::KeyRowOnScreen() const {
  const ListShape list = Shape();
  return KeyRow() % std::max(list.columnRows, 1) - list.top;
}

void ListSelectControl::MoveKeyRow(int row) {
  if (row < 0) return;
  if (IsPresetList()) {
    mEditor.Selection().SelectPresetRow(row);
  } else if (IsCabinetList()) {
    mCabinetKeyRow = row;
  } else {
    const SessionState& s = mEditor.State();
    mCustomCursor = {row, s.mCurrentIRBank, s.mUploadIRNumber};
  }
}

bool ListSelectControl::TakesKeyboardFocus() const {
  return (IsPresetList() || IsCabinetList() || IsCustomIRList()) && IControl::TakesKeyboardFocus();
}

void ListSelectControl::KeyboardStep(int direction, const igraphics::MouseModifiers&) {
  MoveKeyRow(RowAfterStep(Shape(), KeyRow(), direction));
}

bool ListSelectControl::KeyboardMove(igraphics::EKeyMove move, const igraphics::MouseModifiers&) {
  using igraphics::EKeyMove;
  const ListShape list = Shape();
  const bool across = move == EKeyMove::kLeft || move == EKeyMove::kRight;
  // Left and Right step a list of one column, as they did.
  if (across && list.columnRows >= list.rows) return false;
  if (IsCustomIRList() && (move == EKeyMove::kPageUp || move == EKeyMove::kPageDown)) {
    const bool down = move == EKeyMove::kPageDown;
    // Past the first or the last bank, the first or the last row.
    if (!TurnBank(down ? 1 : -1)) MoveKeyRow(down ? list.rows - 1 : 0);
    return true;
  }
  MoveKeyRow(RowAfterMove(list, KeyRow(), move));
  return true;
}

// A click on the current row, scrolled into view first.
void ListSelectControl::KeyboardActivate(const igraphics::MouseModifiers& mod) {
  if (IsPresetList()) mEditor.Selection().ShowPresetRow(KeyRow());
  const int row = KeyRow();
  IInvisibleSelectControl3* column = IsCustomIRList() ? ColumnOf(row) : this;
  if (column == nullptr) return;
  const float y = column->Bounds().T + (static_cast<float>(KeyRowOnScreen()) + 0.5f) * RowHeight();
  igraphics::MouseModifiers click = mod;
  click.L = true;
  column->MouseDown(column->Bounds().MW(), y, click);
  column->MouseUp(column->Bounds().MW(), y, click);
  // The preset list's selection went with the click.
  if (!IsPresetList()) MoveKeyRow(row);
}

igraphics::Rect ListSelectControl::KeyboardFocusBounds() const {
  igraphics::Rect column = Bounds();
  if (IsCustomIRList() && KeyRow() >= kCustomColumnRows && RightColumn() != nullptr)
    column = RightColumn()->Bounds();
  const float top = column.T + static_cast<float>(KeyRowOnScreen()) * RowHeight();
  const igraphics::Rect row{column.L, top, column.R, top + RowHeight()};
  // A row scrolled out of sight: the ring goes round the list.
  return row.T >= column.T && row.B <= column.B + 0.5f ? row : Bounds();
}

igraphics::IInvisibleSelectControl3* ListSelectControl::RightColumn() const {
  if (mRightColumn == nullptr && GetUI() != nullptr) {
    GetUI()->ForEachControl([this](igraphics::IControl* c) {
      if (c->LinkedParam() == kParamCustomIRListRight)
        mRightColumn = dynamic_cast<IInvisibleSelectControl3*>(c);
    });
  }
  return mRightColumn;
}

igraphics::IInvisibleSelectControl3* ListSelectControl::ColumnOf(int row) {
  return row < kCustomColumnRows ? this : RightColumn();
}

bool ListSelectControl::TurnBank(int delta) {
  const iplug::IParam* param = mEditor.ParamAt(kParamCustomIRBank);
  if (param == nullptr || GetUI() == nullptr) return false;
  const int bank = mEditor.State().mCurrentIRBank + delta;
  if (bank < param->Min() || bank > param->Max()) return false;
  const int row = KeyRow();
  // Through the bank's own control, so that it shows the bank and the
  // rows fill as when the bank is chosen from its menu.
  GetUI()->ForEachControl([&](igraphics::IControl* c) {
    if (c->LinkedParam() == kParamCustomIRBank) c->ApplyUserValue(param->Normalize(bank));
  });
  MoveKeyRow(row);
  return true;
}

} // namespace zorel::ui
