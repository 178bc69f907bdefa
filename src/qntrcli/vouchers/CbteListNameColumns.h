#pragma once

#include <initializer_list>

class GridTableView;

// The voucher lists first open their columns at widths their fields allow,
// shrunk to the room of the screen, which cuts descriptions and names. Once
// rows are listed, the named columns the clerk left at their first width take
// the width of their texts; the grid scrolls sideways for the rest.
void FitNameColumnsToRows(GridTableView& Grid, std::initializer_list<const char*> FieldNames);
