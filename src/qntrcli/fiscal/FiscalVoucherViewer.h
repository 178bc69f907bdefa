#pragma once

#include <functional>

class TClientDataSet;

// The taxes windows open a listed voucher in its viewer through the voucher
// windows, which lend it at start-up (they are built above this library).
using FiscalVoucherViewer = std::function<void(const TClientDataSet& DataSet)>;
void SetFiscalVoucherViewer(FiscalVoucherViewer Viewer);
// The current row's voucher; nothing for a closed or empty list, or before
// a viewer was lent.
void ShowFiscalVoucher(const TClientDataSet& DataSet);
