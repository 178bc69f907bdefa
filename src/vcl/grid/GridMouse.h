#pragma once

#include <functional>

class GridTableView;

// A grid's mouse as the program's windows answer it: a right-button release
// shows the grid menus (GridMouseUp), and a double click on a data cell (not
// a header or the footer) runs OnCellDoubleClick when one is given. The
// handlers live as long as the grid; their failures are shown.
void WireGridMouse(GridTableView& Grid, std::function<void()> OnCellDoubleClick = {});
// Only the double click on a data cell, for grids that show no menus.
void WireGridCellDoubleClick(GridTableView& Grid, std::function<void()> OnCellDoubleClick);
