#pragma once

#include "controls/SelectControl.h"
#include "ui/ListKeyRows.h"

namespace zorel {

class ZorelControl;

namespace ui {

// The invisible selector over a list, telling the editor what each gesture
// was before its value reaches the list's parameter: the dispatcher decides
// from it whether a value is a click, a double click or a wheel step.
//
// Over the preset list a row can also be dragged onto another: the list
// scrolls a row with every movement of the pointer near (or beyond) its top
// or bottom edge, and the drop opens a small menu, Move here, Swap, Copy here
// and Cancel, whose choice rearranges the pedal's presets.
//
// The preset list, the cabinet list and the custom IR list also take the
// keyboard: Tab reaches them, Up and Down move the current row (the preset
// list's selection, which scrolls into view; a cursor over the cabinets,
// starting at the cabinet playing, and over the user IRs, starting at the
// lit one), Home and End go to the first and last row, Page Up and Page
// Down a page of rows (over the user IRs: the bank before or after), Left
// and Right across the user IRs' two columns. Return or space picks the row
// as a click on it does; nothing else asks the pedal for anything. The
// focus ring goes round the current row. The custom IR list's two columns
// are one stop, its left column's selector.
class ListSelectControl : public igraphics::IInvisibleSelectControl3 {
public:
  ListSelectControl(const igraphics::Rect& bounds, int paramIdx, ZorelControl& editor);

  void MouseDown(float x, float y, const igraphics::MouseModifiers& mod) override;
  void MouseUp(float x, float y, const igraphics::MouseModifiers& mod) override;
  void MouseDrag(float x, float y, float dX, float dY,
                 const igraphics::MouseModifiers& mod) override;
  void MouseDoubleClick(float x, float y, const igraphics::MouseModifiers& mod) override;
  void MouseWheel(float x, float y, const igraphics::MouseModifiers& mod, float delta) override;
  void MenuItemChosen(igraphics::IPopupMenu* menu, int valueIndex) override;
  bool TakesKeyboardFocus() const override;
  void KeyboardStep(int direction, const igraphics::MouseModifiers& mod) override;
  void KeyboardActivate(const igraphics::MouseModifiers& mod) override;
  bool KeyboardMove(igraphics::EKeyMove move, const igraphics::MouseModifiers& mod) override;
  igraphics::Rect KeyboardFocusBounds() const override;

  // The items of the drop menu, in order.
  static constexpr const char* kDropItems[] = {"Move here", "Swap", "Copy here", "Cancel"};
  // How far the pointer moves before a press becomes a drag.
  static constexpr float kDragStart = 12.f;
  // Within this distance of the list's top or bottom edge a drag scrolls it.
  static constexpr float kScrollMargin = 25.f;

  bool Dragging() const { return mDragging; }

private:
  bool IsPresetList() const;
  bool IsCabinetList() const;
  // The left column of the custom IR list, which takes its keys.
  bool IsCustomIRList() const;
  ListShape Shape() const;
  float RowHeight() const;
  // The row the keys act on: a preset slot, a cabinet row 0..8 or a row of
  // the custom IR list's bank, 0..31.
  int KeyRow() const;
  // Its place among the rows on screen of its column (may lie outside them).
  int KeyRowOnScreen() const;
  void MoveKeyRow(int row);
  // The selector of the custom IR list's right column.
  IInvisibleSelectControl3* RightColumn() const;
  // The selector under a row of the custom IR list: this or the right one.
  IInvisibleSelectControl3* ColumnOf(int row);
  // Shows the custom IR bank `delta` away; false when there is none.
  bool TurnBank(int delta);
  // The slot of the row under y, the list scrolled as it is now.
  int SlotAt(float y) const;
  void ScrollOneRow(bool down);

  ZorelControl& mEditor;
  bool mPressed = false;
  bool mDragging = false;
  float mPressY = 0.f;
  float mLastY = 0.f;
  int mDragFrom = -1;
  int mDropTo = -1;
  int mCabinetKeyRow = -1; // -1: the cabinet playing
  // The cursor over the user IRs holds while their bank and lit row stay
  // as they were when it moved; otherwise it starts at the lit row again.
  struct CustomCursor {
    int row = -1;
    int bank = -1;
    int lit = -1;
  } mCustomCursor;
  mutable IInvisibleSelectControl3* mRightColumn = nullptr;
};

} // namespace ui
} // namespace zorel
