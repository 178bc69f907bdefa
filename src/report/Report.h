#pragma once

#include "report/PreparedReport.h"
#include "report/ReportDataLink.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QIODevice;

// One report: its template, the data links it may read, the values its
// variables get, and the pages it prepared. Templates are read and written
// only here (ReadReportTemplate checks them); output goes to the preview
// window, a printer or a PDF.
class TReport : public QObject
{
    Q_OBJECT

public:
    explicit TReport(QObject* parent = nullptr);
    ~TReport() override;

    struct TPrintOptions
    {
        QString Printer; // empty: the printer chosen in "Configurar impresora", else the system's default
        int Copies = 1;
    };
    // Editing from the preview is off unless a caller allows it.
    struct TPreviewOptions
    {
        bool AllowEdit = false;
        bool ShowEditButton = true;
    };

    TReportTemplate& Template() { return m_template; }
    const TReportTemplate& Template() const { return m_template; }
    void SetTemplate(const TReportTemplate& report);
    TReportDataLinks& DataLinks() { return m_links; }

    // The report's own name: shown by the preview and the default name of an export.
    const QString& ReportName() const { return m_name; }
    void SetReportName(const QString& name) { m_name = name; }
    // What the preview shows and proposes for an export: a voucher's template
    // gets no name from its caller but carries its own ("Recibo").
    QString ShownName() const { return m_name.isEmpty() ? m_template.name : m_name; }

    // A variable's value is an expression; a text is a quoted literal ('O''Brien').
    // Setting one the template does not declare adds it.
    void SetVariable(const QString& name, const QString& expression);
    QString Variable(const QString& name) const;
    // The template's variables with the values set here.
    QList<TReportVariable> Variables() const;

    // A blob's bytes; raises EReportError and keeps the current template when they are not one.
    void LoadFromBytes(const QByteArray& bytes);
    QByteArray SaveToBytes() const;
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;

    TPrintOptions PrintOptions;
    TPreviewOptions PreviewOptions;
    // The shared print progress window while preparing.
    bool ShowProgress = false;

    // Clears the prepared pages and prepares again. Raises on bad templates or data; the
    // pages prepared before stay as they were.
    void PrepareReport();
    const TPreparedReport& PreparedPages() const { return m_prepared; }
    void ClearPreparedPages() { m_prepared = TPreparedReport(); }

    // The preview window, modal, on the prepared pages.
    void ShowPreparedReport(QWidget* parent = nullptr);
    // Prepares afresh, then the preview.
    void ShowReport(QWidget* parent = nullptr);
    // The prepared pages on the printer of PrintOptions, copies, no dialog.
    void Print();
    void ExportToPdf(const QString& fileName) const;
    QByteArray PdfBytes() const;

    // Whether the designer changed the template since it was loaded.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

private:
    TReportTemplate m_template;
    TReportDataLinks m_links;
    QList<TReportVariable> m_variables;
    TPreparedReport m_prepared;
    QString m_name;
    bool m_modified = false;
};
