#pragma once

#include "server/reports/DemoTemplateVersions.h"

#include <QString>

class Database;

// The system reports the client prepares with a default template each, read
// from the template files kept with the server's sources.
void InsertDemoReportTemplates(Database& database);
// One system report with the default template of its file (rep_sys_NNN.xml),
// named and described anew when the catalogue already lists it.
void InsertDemoReportTemplate(Database& database, int id, const QString& name, const QString& description);
// A demo database made before takes the template file of a system report
// (rep_sys_NNN.xml) anew where a clerk left its template as the demo wrote
// it; one a clerk changed, or saved under another note, stays as it is.
void RefreshDemoReportTemplate(Database& database, int id,
                               const ShippedTemplateCheck& shipped = IsShippedDemoTemplate);
// The same for every system report with templates.
void RefreshDemoReportTemplates(Database& database, const ShippedTemplateCheck& shipped = IsShippedDemoTemplate);
