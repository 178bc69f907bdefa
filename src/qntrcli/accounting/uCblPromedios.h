#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TCblYearPicker;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TTabSheet;

// "Promedios contables": per account, the balance before the period, the
// final one and the average of its daily balances, as the server computes
// them; the "Detalle" page shows the current account's days with their
// running balance, and computes its previous and final balances and its
// daily average.
class TwndCblPromedios : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCblPromedios(QWidget* owner = nullptr);

    // "Consultar" (F9).
    void Consultar();
    // The current account's days, when "Detalle" shows.
    void Detalle();

    Currency SaldoAnterior() const { return m_saldoAnterior; }
    Currency SaldoFinal() const { return m_saldoFinal; }
    Currency Promedio() const { return m_promedio; }

    TFBClientDataSet* const tbCblPromedios;
    TDataSource* const dsCblPromedios;
    TFBClientDataSet* const tbCblPromDet;
    TCblYearPicker* const frEjercicio;
    TAction* const acConsultar;
    TTabSheet* tsDetalle = nullptr;
    GridTableView* grdDetalle = nullptr;
    TLabel* lbSaldoAnterior = nullptr;
    TLabel* lbSaldoFinal = nullptr;
    TLabel* lbPromedio = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    bool hasAccounts() const;

    Currency m_saldoAnterior;
    Currency m_saldoFinal;
    Currency m_promedio;
};

// The average of the days' balances rounded to four decimals, ties to even;
// 0 without days.
Currency CblDailyAverage(Currency Sum, int Days);
