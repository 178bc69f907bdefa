#pragma once

#include "vcl/grid/GridCellStyle.h"

class GridTableView;

// A grid's view styles: the area below the last row takes the background
// style's colour; the cells take the content style wherever the rows' own
// cell style leaves them as they are. An empty style gives the grid's own
// look back.
void SetGridBackgroundStyle(GridTableView& Grid, const GridCellStyle& Style);
void SetGridContentStyle(GridTableView& Grid, const GridCellStyle& Style);
GridCellStyle GridBackgroundStyle(const GridTableView& Grid);
GridCellStyle GridContentStyle(const GridTableView& Grid);
