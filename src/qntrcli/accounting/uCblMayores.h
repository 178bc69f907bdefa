#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TCblReportList;
class TCblYearPicker;
class TDataSource;
class TFBClientDataSet;

// "Mayores": what each account moved in the year's period, with its debit
// or credit balance; an account opens its ledger; the reports of process
// 139 print from it.
class TwndCblMayores : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCblMayores(QWidget* owner = nullptr);

    // "Consultar" (F9).
    void Consultar();

    TFBClientDataSet* const tbCblAsientos;
    TDataSource* const dsCblAsientos;
    TCblYearPicker* const frEjercicio;
    TCblReportList* const frReportes;
    TAction* const acConsultar;
    TAction* const acVistaPrevia;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void viewLedger();
};
