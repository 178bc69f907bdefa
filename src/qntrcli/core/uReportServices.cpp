/*
 * Holds two independent slots, the report services and the payment-stub dialog, which higher
 * modules fill at run time. Both start null, so callers must check what they get.
 */
#include "qntrcli/core/uReportServices.h"

#include <utility>

namespace ReportServicesUnit {

IReportServices* Installed = nullptr;
TCbteVencVEPDialog InstalledDialog = nullptr;

} // namespace ReportServicesUnit

IReportServices* ReportServices()
{
    return ReportServicesUnit::Installed;
}

// Handing back the previous pointer lets a caller restore it later; ownership stays outside.
IReportServices* SetReportServices(IReportServices* Services)
{
    return std::exchange(ReportServicesUnit::Installed, Services);
}

TCbteVencVEPDialog CbteVencVEPDialog()
{
    return ReportServicesUnit::InstalledDialog;
}

TCbteVencVEPDialog SetCbteVencVEPDialog(TCbteVencVEPDialog Dialog)
{
    return std::exchange(ReportServicesUnit::InstalledDialog, Dialog);
}
