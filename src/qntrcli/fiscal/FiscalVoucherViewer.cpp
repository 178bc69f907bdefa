/*
 * Keeps one replaceable function for showing a voucher and calls it for the current row of a list.
 */
#include "qntrcli/fiscal/FiscalVoucherViewer.h"

#include "midas/ClientDataSet.h"

namespace FiscalVoucherViewerUnit {

FiscalVoucherViewer& viewer()
{
    // Created at first use, so it exists however early a viewer is lent.
    static FiscalVoucherViewer lent;
    return lent;
}

} // namespace FiscalVoucherViewerUnit

void SetFiscalVoucherViewer(FiscalVoucherViewer Viewer)
{
    FiscalVoucherViewerUnit::viewer() = std::move(Viewer);
}

void ShowFiscalVoucher(const TClientDataSet& DataSet)
{
    if (DataSet.Active() && !DataSet.IsEmpty() && FiscalVoucherViewerUnit::viewer())
        FiscalVoucherViewerUnit::viewer()(DataSet);
}
