#pragma once

#include "controls/ControlTypes.h"

namespace zorel::ui {

// A list as the keys see it: its rows, in columns of `columnRows` read top
// to bottom and then left to right, of which `page` show at once from row
// `top` on.
struct ListShape {
  int rows = 0;
  int columnRows = 0;
  int page = 0;
  int top = 0;
};

// The row Up (+1) or Down (-1) moves to from `row`, held at the first and
// the last row; -1 for an empty list.
int RowAfterStep(const ListShape& list, int row, int direction);

// The row a move goes to from `row`; -1 for an empty list. Home and End go
// to the first and the last row. Page Down goes to the last row showing,
// or from there a page on, so that the row left stays in sight at the top
// (Page Up the same upwards). Left and Right go to the same row of the
// column beside, and stay where there is none.
int RowAfterMove(const ListShape& list, int row, igraphics::EKeyMove move);

} // namespace zorel::ui
