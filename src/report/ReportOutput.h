#pragma once

#include "report/PreparedReport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPrinter;

// The prepared pages as a PDF document, fonts embedded and text extractable:
// the prepared-report document that callers save and store.
void WriteReportPdf(const TPreparedReport& report, QIODevice& device, const QString& title);
QByteArray ReportPdfBytes(const TPreparedReport& report, const QString& title);
void SaveReportPdf(const TPreparedReport& report, const QString& fileName, const QString& title);

// Where "Configurar impresora" keeps its choice: the main window installs the
// source of the printer's name; without one, or with an empty name, reports
// go to the system's default printer.
void SetReportChosenPrinter(std::function<QString()> chosenPrinterName);
QString ReportChosenPrinter();

// The printers the system offers: its default one's name (empty when it has
// none) and a printer set up by name (null when the system lacks it). Empty
// functions ask the platform; tests install a PDF file printer.
struct TSystemPrinters
{
    std::function<QString()> DefaultName;
    std::function<std::unique_ptr<QPrinter>(const QString& name)> Open;
};
// Returns the printers replaced.
TSystemPrinters SetSystemPrinters(TSystemPrinters printers);
// The system's default printer; empty when there is none.
QString SystemDefaultPrinter();

// The printer's name as the system knows it: the named one, else the chosen
// one, else the system's default. Raises EReportError in Spanish for a
// printer that does not exist or when there is none.
QString ResolveReportPrinter(const QString& printerName);

// Prints without any dialog on a printer the caller set up, copies times in
// full, one after the other.
void PrintReportTo(const TPreparedReport& report, QPrinter& printer, int copies, const QString& title);
// The same on the printer ResolveReportPrinter gives for printerName.
void PrintReport(const TPreparedReport& report, const QString& printerName, int copies, const QString& title);
