/*
 * Turns the settings of a TcxGridPrint into a print configuration and hands it to the preview or
 * the printer. Execute builds it anew each time, so settings changed between calls take effect.
 */
#include "qntrcli/core/uAppToolsGridPrint.h"

#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"

// The grid is not owned and must outlive this object.
TcxGridPrint::TcxGridPrint(GridTableView* grid)
    : Grid(grid)
{
}

TPrintConfig TcxGridPrint::PrintConfig() const
{
    TPrintConfig config;
    config.ShowHeaders = true;
    config.ShowFilterBar = false;
    config.ShowFooters = true;
    config.ShowGroupFooters = Grid->ViewOptions().groupFooters != 0;
    if (UseTitle && !Title.isEmpty()) {
        config.UsePageHeader = true;
        config.PageHeaderLeft = Title;
        config.PageHeaderFontSize = 12;
    }
    if (UsePageNumbers && !Title.isEmpty()) {
        config.UsePageFooter = true;
        config.PageFooterCenter = PageNumberText;
    }
    return config;
}

void TcxGridPrint::Execute()
{
    if (Preview)
        PreviewGrid(*Grid, PrintConfig());
    else
        PrintGrid(*Grid, PrintConfig());
}
