#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class IValoresFrame;
class QToolBar;
class TAction;
class TCbteSaldos;
class TClientDataSet;
class TDataSource;
class TPageControl;
class TTabSheet;
class TTextEdit;
struct GridFilterCriterion;

// The receipt lines of the vouchers a payment settles: one per grouped line
// (MDC.tbCbtesDetGrup), priced at the group's amount and worth
// RoundDecimals(2, CANT x PR_NETO). Lines already in Lines are dropped.
void BuildRecDetFromGroups(TClientDataSet& Groups, TClientDataSet& Lines);

// "Pago de plazo fijo": a receipt that pays out what the certificates of an
// account owe. The clerk imputes the balances ("+" and "-", F8), settles the
// amount with values and saves; the receipt's lines come from the paid
// vouchers' lines and its imputations from the balances.
class TdlgCliBoletaExtraccion : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliBoletaExtraccion(QWidget* owner = nullptr);
    ~TdlgCliBoletaExtraccion() override;

    // Insert, not continued, for the process on the account (none when -1).
    static int NewCbte(int PRC_ID, int CTA_ID);

    // The account the opener asked for; -1 for none.
    int CtaIDPedido = -1;
    // Cash is offered for the process.
    bool EfvoOfrecido = false;

    Currency GetTotalImput() const;
    Currency GetSaldo() const;
    void LoadSaldos(int CLI_ID, int CTA_ID);
    void ShowTotales();
    void ClearTotales();
    void ImputarItem(bool Imputar);
    void BuildRecDet();

    TPageControl* pcImputaciones = nullptr;
    TTabSheet* tsCbtesSaldos = nullptr;
    GridTableView* tvCbtes = nullptr;
    TTabSheet* tsTotales = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TTextEdit* edTotPago = nullptr;
    TTextEdit* edSaldo = nullptr;
    TTextEdit* edImporte = nullptr;

    TAction* acEditImput = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acSetFilter = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    // The values are held against the imputations by CheckImput.
    void CheckPagoTotal(bool Skip) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPages();
    void createActions();
    void setupValores();
    void cuentaChanged(bool Found);
    void clienteChanged();
    void fecEmisionCambiada();
    void editImput();
    void toggleFilter();
    TDateTime fecEmision() const;

    std::unique_ptr<TCbteSaldos> m_cbteSaldos;
    bool m_filterOn = false;
    // The balances' save point once loaded: the opener picks the account, so
    // they load before the clerk does anything.
    int m_saldosLoadedAt = 0;
};
