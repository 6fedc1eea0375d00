/*
 * Works out where a key moves the current row of a list described by a ListShape. Each result is
 * clamped to the list's rows, and an empty list gives -1.
 */
#include "ui/ListKeyRows.h"

#include <algorithm>

namespace zorel::ui {

using igraphics::EKeyMove;

namespace {

// Clamps a row into 0..rows-1, or gives -1 when the list has no rows.
int Held(const ListShape& list, int row) {
  return list.rows <= 0 ? -1 : std::clamp(row, 0, list.rows - 1);
}

} // namespace

int RowAfterStep(const ListShape& list, int row, int direction) {
  // Up (+1) means the row before, so the direction is subtracted.
  return Held(list, row - (direction > 0 ? 1 : -1));
}

int RowAfterMove(const ListShape& list, int row, EKeyMove move) {
  if (list.rows <= 0) return -1;
  row = Held(list, row);
  const int page = std::max(list.page, 1);
  // A page on leaves the row it started from in sight.
  const int stride = std::max(page - 1, 1);
  const int firstShown = Held(list, list.top);
  const int lastShown = Held(list, list.top + page - 1);
  switch (move) {
  case EKeyMove::kHome:
    return 0;
  case EKeyMove::kEnd:
    return list.rows - 1;
  case EKeyMove::kPageDown:
    // Example: top 0, page 9, rows 20: row 3 goes to the last row shown, 8; from row 8 it goes on
    // to 16.
    return row < lastShown ? lastShown : Held(list, row + stride);
  case EKeyMove::kPageUp:
    return row > firstShown ? firstShown : Held(list, row - stride);
  case EKeyMove::kLeft:
    // A column is columnRows rows, so across moves jump by that; with no column beside, the row
    // stays.
    return row >= list.columnRows ? row - list.columnRows : row;
  case EKeyMove::kRight:
    return row + list.columnRows < list.rows ? row + list.columnRows : row;
  }
  return row;
}

} // namespace zorel::ui
