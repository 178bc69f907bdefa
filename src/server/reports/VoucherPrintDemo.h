#pragma once

#include <QByteArray>
#include <QString>

class Migrations;

// A demo report template kept with the server's sources (report-templates
// resource); raises for a missing one.
QByteArray DemoTemplateFile(const QString& name);

// The demo's voucher printing: the invoice A and B and receipt reports
// with their templates, the alternate receipt template 47, the report rows
// of the demo cash desk's books (preview and mail) and its fiscal book on
// the demo Hasar printer.
void AddVoucherPrintDemoMigrations(Migrations& migrations);
