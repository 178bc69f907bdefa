#pragma once

#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/ReportTemplate.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Shared by the report suites: in-memory datasets, small templates built in
// code, and PDFs read back as a clerk would read them, through pdftotext.
namespace ReportFixture {

// A dataset with the given columns ("NAME:type", type one of int, str,
// cur, bytes, memo) and rows of values in that order.
inline std::unique_ptr<TClientDataSet> MakeDataSet(const QString& name, const QStringList& columns,
                                                   const QList<VariantArray>& rows)
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->setObjectName(name);
    for (const QString& column : columns) {
        const QStringList parts = column.split(QLatin1Char(':'));
        const QString type = parts.value(1);
        if (type == QLatin1StringView("int"))
            dataSet->AddField(parts[0], ftInteger);
        else if (type == QLatin1StringView("cur"))
            dataSet->AddField(parts[0], ftCurrency);
        else if (type == QLatin1StringView("bytes"))
            dataSet->AddField(parts[0], ftBlob);
        else if (type == QLatin1StringView("memo"))
            dataSet->AddField(parts[0], ftMemo);
        else
            dataSet->AddField(parts[0], ftString, 60);
    }
    dataSet->CreateDataSet();
    for (const VariantArray& row : rows) {
        dataSet->Append();
        for (int i = 0; i < row.size(); ++i)
            dataSet->Fields(i)->SetValue(row[i]);
        dataSet->Post();
    }
    dataSet->First();
    return dataSet;
}

inline TReportObject Text(const QString& name, const QString& text, double left = 0, double width = 60,
                          double top = 0, double height = 5)
{
    TReportObject object;
    object.kind = TReportObjectKind::Text;
    object.name = name;
    object.text = text;
    object.left = left;
    object.width = width;
    object.top = top;
    object.height = height;
    return object;
}

inline TReportBand Band(TReportBandKind kind, const QString& name, double height,
                        std::vector<TReportObject> objects = {})
{
    TReportBand band;
    band.kind = kind;
    band.name = name;
    band.height = height;
    band.objects = std::move(objects);
    return band;
}

inline TReportBand DataBand(TReportBandKind kind, const QString& name, const QString& link, double height,
                            std::vector<TReportObject> objects = {})
{
    TReportBand band = Band(kind, name, height, std::move(objects));
    band.link = link;
    return band;
}

inline QString PdfFileText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The text of a PDF, pages separated by form feeds.
inline QString PdfText(const QByteArray& pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    return PdfFileText(path);
}

// The pages of a PDF's text; pdftotext ends every page with a form feed.
inline QStringList PdfPages(const QString& text)
{
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace ReportFixture
