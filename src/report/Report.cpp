/*
 * Holds a report's template, data links and variables and passes them to the functions that
 * prepare, preview, print and export. Preparing stores finished pages in the object, and every
 * output works on those stored pages. A changed template or variable therefore shows only after
 * PrepareReport runs again; ShowReport does both steps.
 */
#include "report/Report.h"

#include "report/ReportErrors.h"
#include "report/ReportOutput.h"
#include "report/ReportPreparer.h"
#include "report/ReportPreview.h"
#include "report/ReportTemplateXml.h"

#include <QIODevice>

TReport::TReport(QObject* parent) : QObject(parent), m_template(NewReportTemplate())
{
}

TReport::~TReport() = default;

void TReport::SetTemplate(const TReportTemplate& report)
{
    // Neither the prepared pages nor the modified flag changes here.
    m_template = report;
}

void TReport::SetVariable(const QString& name, const QString& expression)
{
    // Names match regardless of case, so setting "Total" after "TOTAL" replaces the value and
    // keeps the first spelling.
    for (TReportVariable& variable : m_variables)
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0) {
            variable.value = expression;
            return;
        }
    m_variables.append({name, expression});
}

QString TReport::Variable(const QString& name) const
{
    // Values set by the caller win over those of the template; an unknown name gives an empty
    // string.
    for (const TReportVariable& variable : m_variables)
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return variable.value;
    for (const TReportVariable& variable : m_template.variables)
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return variable.value;
    return {};
}

QList<TReportVariable> TReport::Variables() const
{
    // Works on a copy: the template keeps its own values and is saved without those set for this
    // run.
    QList<TReportVariable> variables = m_template.variables;
    for (const TReportVariable& set : m_variables) {
        bool found = false;
        for (TReportVariable& variable : variables)
            if (variable.name.compare(set.name, Qt::CaseInsensitive) == 0) {
                variable.value = set.value;
                found = true;
            }
        // Variables the template does not declare follow after its own, in the order they were
        // set.
        if (!found)
            variables.append(set);
    }
    return variables;
}

void TReport::LoadFromBytes(const QByteArray& bytes)
{
    // A failed read throws before the assignment, so both the template and the modified flag stay
    // as they were.
    m_template = ReadReportTemplate(bytes);
    m_modified = false;
}

QByteArray TReport::SaveToBytes() const
{
    return WriteReportTemplate(m_template);
}

void TReport::LoadFromStream(QIODevice& stream)
{
    // One byte past the cap is enough to refuse a template that is too big.
    LoadFromBytes(stream.read(MaxReportTemplateBytes + 1));
}

void TReport::SaveToStream(QIODevice& stream) const
{
    const QByteArray bytes = SaveToBytes();
    // A short write counts as a failure too, since a truncated template could not be read back.
    if (stream.write(bytes) != bytes.size())
        throw EReportError(QStringLiteral("No se pudo guardar la plantilla: %1").arg(stream.errorString()));
}

void TReport::PrepareReport()
{
    const QList<TReportVariable> variables = Variables();
    // Both ways return a whole report, and the member is assigned only once that succeeded.
    if (ShowProgress)
        m_prepared = PrepareReportWithProgress(m_template, m_links, variables);
    else
        m_prepared = PrepareReportPages(m_template, m_links, variables);
}

void TReport::ShowPreparedReport(QWidget* parent)
{
    ShowReportPreview(*this, parent);
}

void TReport::ShowReport(QWidget* parent)
{
    PrepareReport();
    ShowPreparedReport(parent);
}

void TReport::Print()
{
    // Prints what was prepared last; nothing is prepared here.
    PrintReport(m_prepared, PrintOptions.Printer, PrintOptions.Copies, m_name);
}

void TReport::ExportToPdf(const QString& fileName) const
{
    SaveReportPdf(m_prepared, fileName, m_name);
}

QByteArray TReport::PdfBytes() const
{
    return ReportPdfBytes(m_prepared, m_name);
}

#include "moc_Report.cpp"
