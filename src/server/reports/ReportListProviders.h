#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The report module's list of the system reports a process offers
// ("prReportes") and the datasets of the member and client reports. Their
// columns carry the names the report routines filter and order by ("CLI.",
// "PER.", "PLANES.", "VW_CBTES.", "VW_CUOTASOC.").
QList<std::shared_ptr<const ProviderDecl>> ReportListProviders();
