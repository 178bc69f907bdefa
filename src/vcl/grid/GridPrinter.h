#pragma once

#include "vcl/grid/GridPrintConfig.h"

#include <functional>

class GridTableView;
class QPrinter;

// A grid on paper: the shown columns shrunk to the page width, the parts the
// configuration asks for (headers, footer, page titles) and every row, groups
// expanded. progress gets the percent done as pages are laid out. In the page
// titles "[Page #]", "[Pages #]" and "[Page # of Pages #]" ("1 de 3") become
// the page numbers.
void PrintGridTo(GridTableView& grid, const TPrintConfig& config, QPrinter& printer,
                 const std::function<void(int percent)>& progress = {});

// "Previsualización": the progress window while the report is made, then the
// preview window maximised.
void PreviewGrid(GridTableView& grid, const TPrintConfig& config);
// "Imprimir": the print dialog, then the printer it chose.
void PrintGrid(GridTableView& grid, const TPrintConfig& config);
