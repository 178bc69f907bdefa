#pragma once

#include "vcl/grid/GridPrintConfig.h"

#include <functional>

class GridTableView;
class QPrinter;

// A grid on paper: the shown columns shrunk to the page width with their
// text, the parts the configuration asks for (headers, footer, page titles)
// and every row, groups expanded. progress gets the percent done as pages are laid out. In the page
// titles "[Page #]", "[Pages #]" and "[Page # of Pages #]" ("1 de 3") become
// the page numbers.
void PrintGridTo(GridTableView& grid, const TPrintConfig& config, QPrinter& printer,
                 const std::function<void(int percent)>& progress = {});

// The printer the program prints grids with: the name, paper and orientation
// chosen in the printer set-up, written into the printer given; unset, the
// system's default printer.
void SetGridChosenPrinter(std::function<void(QPrinter& printer)> choose);
void ApplyGridChosenPrinter(QPrinter& printer);

// "Previsualización": the progress window while the report is made, then the
// preview window maximised, on the chosen printer's page.
void PreviewGrid(GridTableView& grid, const TPrintConfig& config);
// "Imprimir": the print dialog, opened on the chosen printer, then the
// printer it chose.
void PrintGrid(GridTableView& grid, const TPrintConfig& config);
