/*
 * Sends prepared pages to a PDF or a printer through one paint loop that asks the device only for
 * its resolution, page sizes and new pages. Saving to a file or to bytes opens a device and hands
 * it to the same PDF writer; printing resolves a name, opens that printer and sets it up. The
 * first page's size must be set before painting begins, because the loop sizes only the later
 * ones. The chosen printer's source and the system printers are process-wide, and an empty
 * function there falls back to the platform.
 */
#include "report/ReportOutput.h"

#include "report/ReportErrors.h"
#include "report/ReportPainter.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace ReportOutput {

constexpr int PdfResolution = 600;

// Built on first use, so it is ready whatever the order in which other static objects start.
std::function<QString()>& chosenPrinterSource()
{
    static std::function<QString()> source;
    return source;
}

TSystemPrinters& systemPrinters()
{
    static TSystemPrinters printers;
    return printers;
}

std::unique_ptr<QPrinter> openPrinter(const QString& name)
{
    if (systemPrinters().Open)
        return systemPrinters().Open(name);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() ? nullptr : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// An installed Open is called and its printer dropped at once, so printing by name opens the
// printer twice: here and in openPrinter.
bool printerExists(const QString& name)
{
    return systemPrinters().Open ? systemPrinters().Open(name) != nullptr : !QPrinterInfo::printerInfo(name).isNull();
}

QPageSize pageSizeOf(const TPreparedPage& page)
{
    return QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Paints every page copies times on a device that is already set up for the first page.
template <typename Device>
void paintPages(const TPreparedReport& report, Device& device, int copies)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw EReportError(QStringLiteral("No se pudo empezar a imprimir el reporte."));
    // At 600 dots per inch this gives about 23.62 dots per millimetre.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    bool first = true;
    // A count of 0 or less still paints once; two copies of three pages come out as 1 2 3 1 2 3.
    for (int copy = 0; copy < std::max(copies, 1); ++copy) {
        for (int i = 0; i < report.PageCount(); ++i) {
            const TPreparedPage& page = report.pages[size_t(i)];
            if (!first) {
                // The size applies to the page that newPage starts, so it goes first;
                // painter.begin already opened the very first page.
                device.setPageSize(pageSizeOf(page));
                device.newPage();
            }
            first = false;
            PaintPreparedPage(painter, page, i + 1, report.PageCount(), dotsPerMm);
        }
    }
    painter.end();
}

} // namespace ReportOutput

using namespace ReportOutput;

void WriteReportPdf(const TPreparedReport& report, QIODevice& device, const QString& title)
{
    QPdfWriter writer(&device);
    writer.setResolution(PdfResolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("qntrcli"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // An empty report has no front page to take a size from, so the writer keeps its default.
    if (!report.IsEmpty())
        writer.setPageSize(pageSizeOf(report.pages.front()));
    paintPages(report, writer, 1);
}

QByteArray ReportPdfBytes(const TPreparedReport& report, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteReportPdf(report, buffer, title);
    buffer.close();
    return bytes;
}

void SaveReportPdf(const TPreparedReport& report, const QString& fileName, const QString& title)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EReportError(QStringLiteral("No se pudo escribir el archivo «%1»: %2").arg(fileName, file.errorString()));
    WriteReportPdf(report, file, title);
}

void SetReportChosenPrinter(std::function<QString()> chosenPrinterName)
{
    chosenPrinterSource() = std::move(chosenPrinterName);
}

QString ReportChosenPrinter()
{
    return chosenPrinterSource() ? chosenPrinterSource()() : QString();
}

TSystemPrinters SetSystemPrinters(TSystemPrinters printers)
{
    return std::exchange(systemPrinters(), std::move(printers));
}

QString SystemDefaultPrinter()
{
    if (systemPrinters().DefaultName)
        return systemPrinters().DefaultName();
    return QPrinterInfo::defaultPrinter().printerName();
}

QString ResolveReportPrinter(const QString& printerName)
{
    const QString wanted = printerName.trimmed();
    if (!wanted.isEmpty()) {
        if (!printerExists(wanted))
            throw EReportError(QStringLiteral("La impresora «%1» no existe en este equipo.").arg(wanted));
        return wanted;
    }
    // A chosen printer that is gone gives way to the system's default, while a missing printer
    // asked for by name is an error.
    const QString chosen = ReportChosenPrinter();
    if (!chosen.isEmpty() && printerExists(chosen))
        return chosen;
    const QString system = SystemDefaultPrinter();
    if (system.isEmpty())
        throw EReportError(QStringLiteral("No hay ninguna impresora instalada en este equipo."));
    return system;
}

void PrintReportTo(const TPreparedReport& report, QPrinter& printer, int copies, const QString& title)
{
    if (report.IsEmpty())
        return;
    printer.setDocName(title);
    // Item positions count from the sheet's edge, so the origin must be the paper's corner and not
    // the printable area's.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setPageSize(pageSizeOf(report.pages.front()));
    // Copies are painted here so every driver gives the same pages.
    printer.setCopyCount(1);
    paintPages(report, printer, copies);
}

void PrintReport(const TPreparedReport& report, const QString& printerName, int copies, const QString& title)
{
    const std::unique_ptr<QPrinter> printer = openPrinter(ResolveReportPrinter(printerName));
    // The system's default name gets here without a printerExists check, so a null printer must be
    // caught at this point.
    if (!printer)
        throw EReportError(QStringLiteral("La impresora «%1» no existe en este equipo.").arg(printerName));
    PrintReportTo(report, *printer, copies, title);
}
