#pragma once

#include "vcl/grid/GridPrintConfig.h"

#include <QString>

class GridTableView;

// Prints or previews one grid with a title on the left of every page's header
// and the page numbers in the middle of its footer; windows call it from
// their own print actions (an account statement, for one).
class TcxGridPrint
{
public:
    explicit TcxGridPrint(GridTableView* Grid);

    GridTableView* Grid;
    // Preview rather than print.
    bool Preview = true;
    bool UseTitle = true;
    bool UsePageNumbers = true;
    // Without a title the pages carry neither header nor numbers.
    QString Title;
    QString PageNumberText = QStringLiteral("Pág. [Page # of Pages #]");

    // How the grid goes on paper: its footers, its group footers as the view
    // shows them, and the titles above.
    TPrintConfig PrintConfig() const;
    // Opens the preview (with the progress window while it is made), or the
    // print dialog and then the chosen printer.
    void Execute();
};
