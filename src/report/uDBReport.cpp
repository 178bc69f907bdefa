/*
 * Runs a stored template through a TReport that the wrapper owns: the template is loaded from a
 * dataset field, the variable bag is filled if the report needs one, and Run hands both over and
 * prints or previews. The bag exists only once GetVariables has been called, so Run skips the
 * transfer for reports without variables. The blob methods delegate to the free functions at the
 * end.
 */
#include "report/uDBReport.h"

#include "common/Variables.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "report/Report.h"
#include "report/ReportErrors.h"
#include "report/ReportExpressions.h"
#include "vcl/CursorSnapshot.h"

TDBReport::TDBReport(int ReportID) : m_report(std::make_unique<TReport>()), m_reportId(ReportID)
{
    m_report->PreviewOptions.AllowEdit = false;
    m_report->PreviewOptions.ShowEditButton = false;
}

// Defined here because the unique_ptr members need TReport and TVariables as complete types, and
// the header only declares them.
TDBReport::~TDBReport() = default;

TVariables& TDBReport::GetVariables()
{
    if (!m_variables)
        m_variables = std::make_unique<TVariables>();
    return *m_variables;
}

void TDBReport::SetName(const QString& Name)
{
    if (Name == m_name)
        return;
    m_name = Name;
    m_report->SetReportName(Name);
}

void TDBReport::LoadFromBlob(TClientDataSet& DataSet, const QString& FieldName)
{
    LoadReportFromBlob(*m_report, DataSet, FieldName);
}

void TDBReport::SaveToBlob(TClientDataSet& DataSet, const QString& FieldName)
{
    SaveReportToBlob(*m_report, DataSet, FieldName);
}

void TDBReport::Run(bool Preview)
{
    // Must stay a named local: it lives until Run returns, through preparing and previewing or
    // printing.
    const auto busy = NewCursorSnapshot();
    if (m_variables)
        for (int i = 0; i < m_variables->Count(); ++i) {
            const TVariable& variable = m_variables->GetItem(i);
            m_report->SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
        }
    m_report->PrepareReport();
    if (Preview)
        m_report->ShowPreparedReport();
    else
        m_report->Print();
}

void SaveReportToBlob(TReport& Report, TClientDataSet& DataSet, const QString& FieldName)
{
    // Checked before serializing, so a dataset in another state raises with the field untouched.
    // The row is not posted here; that is left to the caller.
    if (DataSet.State() != dsEdit && DataSet.State() != dsInsert)
        throw EReportError(QStringLiteral("Para guardar la plantilla, «%1» debe estar en edición.").arg(DataSet.objectName()));
    const QByteArray bytes = Report.SaveToBytes();
    DataSet.FieldByName(FieldName)->SetAsBytes(bytes);
}

void LoadReportFromBlob(TReport& Report, TClientDataSet& DataSet, const QString& FieldName)
{
    Report.LoadFromBytes(DataSet.FieldByName(FieldName)->AsBytes());
}
