#pragma once

#include "report/PreparedReport.h"
#include "report/ReportTemplate.h"

#include <functional>

class TReportDataLinks;

// Lays a template out over the current data of its links, in one pass over
// every dataset: the page count is left to the markers of the prepared texts.
// Closed datasets are opened through their links, open ones used as found,
// and links that close their dataset close it afterwards, also on failure.
// variables are the template's own with the caller's values applied.
TPreparedReport PrepareReportPages(const TReportTemplate& report, TReportDataLinks& links,
                                   const QList<TReportVariable>& variables,
                                   const std::function<void(int percent)>& progress = {});
