#pragma once

#include <functional>

class GridTableView;

// Enter without modifiers on a grid's current row runs OnEnter: the keyboard's
// way to what a double click on the row does (a voucher list opens the
// voucher). A cell being edited keeps its Enter, its editor has the key. The
// handler lives as long as the grid; its failures are shown.
void WireGridRowEnter(GridTableView& Grid, std::function<void()> OnEnter);
