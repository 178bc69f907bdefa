#pragma once

#include "report/ReportOutput.h"

#include <QDir>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PDF file printer made the system's default while it lives: every job
// printed on it becomes the next numbered PDF of a temporary folder. With a
// limit, the system loses its default printer once that many were printed.
class PdfDefaultPrinter
{
public:
    static inline const QString Name = QStringLiteral("PDF de prueba");

    explicit PdfDefaultPrinter(int limit = -1) : m_limit(limit)
    {
        m_kept = SetSystemPrinters(
            {[this] { return m_limit >= 0 && Files().size() >= m_limit ? QString() : Name; },
             [this](const QString& name) -> std::unique_ptr<QPrinter> {
                 if (name != Name)
                     return nullptr;
                 auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                 printer->setOutputFormat(QPrinter::PdfFormat);
                 printer->setOutputFileName(
                     m_folder.filePath(QStringLiteral("impresion-%1.pdf").arg(Files().size() + 1, 4, 10, QLatin1Char('0'))));
                 return printer;
             }});
    }
    ~PdfDefaultPrinter() { SetSystemPrinters(std::move(m_kept)); }
    PdfDefaultPrinter(const PdfDefaultPrinter&) = delete;
    PdfDefaultPrinter& operator=(const PdfDefaultPrinter&) = delete;

    // The printed documents in the order they were printed.
    QStringList Files() const
    {
        QStringList paths;
        for (const QString& name : QDir(m_folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            paths.append(m_folder.filePath(name));
        return paths;
    }

private:
    QTemporaryDir m_folder;
    int m_limit;
    TSystemPrinters m_kept;
};

// While it lives the system has no printer at all.
class NoSystemPrinter
{
public:
    NoSystemPrinter()
        : m_kept(SetSystemPrinters({[] { return QString(); }, [](const QString&) { return std::unique_ptr<QPrinter>(); }}))
    {
    }
    ~NoSystemPrinter() { SetSystemPrinters(std::move(m_kept)); }
    NoSystemPrinter(const NoSystemPrinter&) = delete;
    NoSystemPrinter& operator=(const NoSystemPrinter&) = delete;

private:
    TSystemPrinters m_kept;
};
