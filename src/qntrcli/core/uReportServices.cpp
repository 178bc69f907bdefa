#include "qntrcli/core/uReportServices.h"

#include <utility>

namespace ReportServicesUnit {

IReportServices* Installed = nullptr;

} // namespace ReportServicesUnit

IReportServices* ReportServices()
{
    return ReportServicesUnit::Installed;
}

IReportServices* SetReportServices(IReportServices* Services)
{
    return std::exchange(ReportServicesUnit::Installed, Services);
}
