#pragma once

#include "server/ProviderDecl.h"

#include <QList>
#include <QStringList>

#include <memory>

// The catalogue of system reports and templates on rdmMDR: the browser's
// lists ("prReportesSys", "prReportesTpl"), the records the dialogs edit
// ("prRepSys" with its template assignments, "prRepTpl"), a report's
// templates for printing ("prRepSysTpl") and the reports of a user's voucher
// book ("prTalRep").
QList<std::shared_ptr<const ProviderDecl>> ReportCatalogProviders();
// Of those, the ones that write: only the system administrators may.
QStringList ReportCatalogWrittenProviders();
// The templates to choose from in the lookup module (no blob).
std::shared_ptr<const ProviderDecl> ReportTemplatesLookupProvider();
