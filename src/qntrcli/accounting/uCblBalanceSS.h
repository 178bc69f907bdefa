#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TCblReportList;
class TCblYearPicker;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Balance de Sumas y Saldos": each account of the year's chart down to the
// chosen level with what it and the accounts below it moved in the period
// and its debit or credit balance; an account that takes entries opens its
// ledger; the trial-balance reports of process 141 print from it.
class TwndCblBalanceSS : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCblBalanceSS(QWidget* owner = nullptr);

    // "Consultar" (F9).
    void Consultar();
    // The chosen level: the item's position + 1.
    int Nivel() const;

    TFBClientDataSet* const tbCblBalance;
    TDataSource* const dsCblBalance;
    TCblYearPicker* const frEjercicio;
    TComboBox* const cbNivel;
    TCblReportList* const frReportes;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TAction* const acConsultar;
    TAction* const acVistaPrevia;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void yearChosen();
};
