#pragma once

#include "vcl/Frame.h"

class TAction;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TSpinEdit;

// The printing panel of the current-account windows: "Fec. Consulta :" for
// the statement report and "Período :" with "Reporte :" for the reports of a
// month (the system reports of process 140). The host binds acPrint and
// acPrintDeudas and says which client.
class TfrmCtaCteReportes : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmCtaCteReportes(QWidget* parent = nullptr);

    TDateEdit* const edFecConsulta;
    TComboBox* const cbMeses;
    TSpinEdit* const seAnos;
    TLookupComboBox* const cbReportes;
    TFBClientDataSet* const tbRepResumen;
    TDataSource* const dsRepResumen;
    TAction* const acPrint;
    TAction* const acPrintDeudas;

    // The period and the consult date at the working date, the reports read
    // and the first one chosen.
    void OpenReports();
    void CloseReports();
    bool HasReport() const;
    // The statement report (49) at the consult date.
    void PrintResumen(int CliID);
    // The chosen report over the chosen month; nothing without one.
    void PrintDeudas(int CliID);
};
