#pragma once

// View settings the clerk switches from the grid menus and that the layout
// files keep, beyond what the view draws by itself.
struct GridViewOptions
{
    // The box above the headers where columns are dropped to group by them.
    bool groupByBox = false;
    // Column filtering offered to the clerk ("Auto filtro").
    bool filtering = false;
    // The filter box under the rows: 0 never shown, 2 always.
    int filterBox = 0;
    bool navigator = false;
    // Group footers: 0 invisible, 2 always visible.
    int groupFooters = 0;
};
