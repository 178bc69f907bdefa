#pragma once

#include <QString>

#include <memory>

class TClientDataSet;
class TReport;
class TVariables;

// The wrapper every report routine uses to run one stored template.
class TDBReport
{
public:
    // Editing in the preview is switched off: clerks only look and print.
    explicit TDBReport(int ReportID);
    virtual ~TDBReport();
    TDBReport(const TDBReport&) = delete;
    TDBReport& operator=(const TDBReport&) = delete;

    TReport& Report() const { return *m_report; }
    int ReportID() const { return m_reportId; }

    // The bag of report variables, made empty on the first call.
    TVariables& GetVariables();
    bool HasVariables() const { return m_variables != nullptr; }

    QString GetName() const { return m_name; }
    // A different name also becomes the report's own name.
    void SetName(const QString& Name);

    void LoadFromBlob(TClientDataSet& DataSet, const QString& FieldName);
    // The current row must be in edit or insert state.
    void SaveToBlob(TClientDataSet& DataSet, const QString& FieldName);

    // Under the busy cursor: every bag variable, in bag order, reaches the
    // report as a quoted text literal; then prepare, and preview or print.
    void Run(bool Preview);
    void Preview() { Run(true); }
    void Print() { Run(false); }

private:
    std::unique_ptr<TReport> m_report;
    std::unique_ptr<TVariables> m_variables;
    QString m_name;
    int m_reportId;
};

// The same blob steps on a report the caller owns.
void SaveReportToBlob(TReport& Report, TClientDataSet& DataSet, const QString& FieldName);
void LoadReportFromBlob(TReport& Report, TClientDataSet& DataSet, const QString& FieldName);
