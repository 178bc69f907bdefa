#pragma once

class GridTableView;

// The pending vouchers of the provider dialogs: the clerk tells them apart by
// their numbers, so the description column shows each whole (imputed rows are
// bold, and wider) and the other columns share the rest of the grid, the
// imputed amount in sight.
void FitVoucherDescription(GridTableView& Grid);
