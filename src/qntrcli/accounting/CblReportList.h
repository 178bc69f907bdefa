#pragma once

#include <QObject>

#include <functional>

class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;
class TVariables;
class QWidget;

// The system reports of a process the accounting windows print ("Reporte :",
// Del clears it): with one chosen, the caller fills the variables, the
// company data is refreshed, the report runs and the company data is closed
// in every case; without one nothing happens.
class TCblReportList : public QObject
{
    Q_OBJECT

public:
    explicit TCblReportList(QWidget* parent);

    void Open(int PrcID);
    void Close();
    // Fill may raise to stop before anything runs.
    void Print(const std::function<void(TVariables& Variables)>& Fill);

    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TLookupComboBox* const cbReportes;
};
