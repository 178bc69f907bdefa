#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/treasury/uBcoCbteCta.h"

#include <QSet>

class GridTableView;
class TCurrencyEdit;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDataSource;
class TButton;
class TDateEdit;
class TField;
class TLabel;

// A bank reconciliation (process 62): the account's movements of a period
// whose bank dates fall in it, ticked as the statement shows them, saved
// provisionally (11, reopened later) or definitively (12, every movement of
// the period reconciled). Parameters [mode, continue, PRC_ID, CBTE_ID].
class TdlgBcoCbteConciliacion : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteConciliacion(QWidget* owner = nullptr);

    static int NewConciliacion(int PrcID, int CbteID);
    static int EditConciliacion(int PrcID, int CbteID);

    TFBClientDataSet* const tbCbteEstados;
    TDataSource* dsCtasMovConc = nullptr;
    TDataSource* dsCbteEstados = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    TButton* btnConsultar = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    TDBCurrencyEdit* edSaldoBanco = nullptr;
    TCurrencyEdit* edSaldoAnterior = nullptr;
    TCurrencyEdit* edSaldoEmpresa = nullptr;
    GridTableView* tvCtasMovConc = nullptr;
    TLabel* lbNota = nullptr;
    TAction* acQryExec = nullptr;

    int CbteIDEdit = -1;
    Currency SaldoAnterior;
    Currency SaldoEmpresa;
    Currency TotCredito;
    Currency TotDebito;

    void Consultar();
    // The company's balance and the footer from the ticked totals.
    void CalcSaldoEmpresa();

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void AfterShow() override;
    int CbteIDToOpen() const override { return CbteIDEdit; }

private:
    void selecChange(TField& Sender);
    void buildConciliaciones();
    TDateTime desde() const;
    TDateTime hasta() const;

    // The movements ticked, by key: a tick changes the totals by its own amounts.
    QSet<qint64> m_ticked;
    bool m_loading = false;
};
