#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TDateEdit;
class TFBClientDataSet;
class TLabel;
class TPageControl;
class TTabSheet;

// "Mayor": the ledger of one account in a fiscal year and period, with the
// balance before the period, each movement's running debit or credit balance
// and the closing balance; beside it, when the account has an inventory
// query, the vouchers that query lists. Journal entries are created, edited
// and deleted from it by the journal entries group. Parameters: [account,
// year, from, to].
class TdlgCblMayorView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblMayorView(QWidget* owner = nullptr);

    static void ViewMayor(int CblID, int CblEjerID, TDateTime FecIni, TDateTime FecFin);

    // "Consultar".
    void Consultar();
    // "Consultar comprobantes".
    void ConsultarCbtes();

    Currency SaldoAnterior() const { return m_saldoAnterior; }
    Currency SaldoFinal() const { return m_saldoFinal; }

    TFBClientDataSet* const tbMayorDet;
    TFBClientDataSet* const tbCbtesInv;
    TAction* const acConsultar;
    TAction* const acConsultarCbtes;
    TAction* const acImprimir;
    TAction* const acGenCblAsi;
    TAction* const acEditCblAsi;
    TAction* const acDelCblAsi;
    TLabel* lbCuenta = nullptr;
    TLabel* lbCodigo = nullptr;
    TLabel* lbCodInterno = nullptr;
    TLabel* lbEjercicio = nullptr;
    TLabel* lbSaldoAnterior = nullptr;
    TLabel* lbSaldoFinal = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    TPageControl* pcMayor = nullptr;
    TTabSheet* tsMayor = nullptr;
    TTabSheet* tsCbtes = nullptr;
    GridTableView* grdMayor = nullptr;
    GridTableView* grdCbtes = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    bool hasMovements() const;
    int movementInt(const char* Field) const;
    void checkDates() const;

    int m_cblID = -1;
    int m_cblEjerID = -1;
    TDateTime m_fecIni;
    TDateTime m_fecFin;
    TDateTime m_yearStart;
    TDateTime m_yearEnd;
    QString m_yearDscr;
    QString m_cblCodCta;
    QString m_cblDscr;
    bool m_hasSqlText = false;
    bool m_cbteKeys = false;
    Currency m_saldoAnterior;
    Currency m_saldoFinal;
};

// The ledger's movements: "prCblMayorDet" with its four parameters and the
// fields the running balances are written into.
void DeclareCblMayorDet(TFBClientDataSet& Movements);
