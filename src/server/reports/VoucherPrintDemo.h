#pragma once

#include <QByteArray>
#include <QString>

#include "server/reports/DemoTemplateVersions.h"

class Database;
class Migrations;

// A demo report template kept with the server's sources (report-templates
// resource); raises for a missing one.
QByteArray DemoTemplateFile(const QString& name);

// Every demo template row, of the vouchers and of the system reports, takes
// its file's current content where a clerk left it as the demo wrote it.
void RefreshDemoTemplates(Database& database, const ShippedTemplateCheck& shipped = IsShippedDemoTemplate);

// The demo's voucher printing: the invoice A and B and receipt reports
// with their templates, the alternate receipt template 47, the report rows
// of the demo cash desk's books (preview and mail) and its fiscal book on
// the demo Hasar printer.
void AddVoucherPrintDemoMigrations(Migrations& migrations);
