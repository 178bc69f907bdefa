#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"
#include "vcl/grid/GridFilter.h"

#include <QList>

#include <memory>

class GridTableView;
class IValoresFrame;
class QToolBar;
class QWidget;
class TAction;
class TCbteSaldos;
class TCurrencyEdit;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmPersonal;

// The client receipt: the client pays owed vouchers (imputations with their
// surcharges, discounts and line detail), free concept lines, with credit in
// the client's favour and with values. Process 3 takes the favour vouchers
// and lets the values exceed what is paid (the surplus stays as the client's
// credit); process 35 must be paid exactly, with values only.
class TdlgCliRecibo : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliRecibo(QWidget* owner = nullptr);
    ~TdlgCliRecibo() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliRecibo>(PRC_ID); }

    TfrmPersonal* frmPersonal = nullptr;
    TPageControl* pcImput = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsValores = nullptr;
    TTabSheet* tsCbtesFavor = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    TDataSource* dsRecDet = nullptr;
    TDataSource* dsCbteSaldosImput = nullptr;
    GridTableView* tvCbtes = nullptr;
    GridTableView* tvCbteDet = nullptr;
    QToolBar* tbConceptos = nullptr;
    GridTableView* tvCbtesFavor = nullptr;
    // Null while the treasury lends no values frame.
    IValoresFrame* frmValores = nullptr;
    QToolBar* tbValores = nullptr;
    QWidget* pnlTotFavor = nullptr;
    TCurrencyEdit* edTotFavor = nullptr;
    TCurrencyEdit* edAPagar = nullptr;
    TCurrencyEdit* edSaldo = nullptr;
    TCurrencyEdit* edTotal = nullptr;

    TAction* acEditImput = nullptr;
    TAction* acLoadDto = nullptr;
    TAction* acSetFilter = nullptr;
    TAction* acInsConcepto = nullptr;
    TAction* acEditConcepto = nullptr;
    TAction* acDelConcepto = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;
    TAction* acEditImputFavor = nullptr;

    Currency GetTotalImput() const;
    Currency GetTotalConceptos() const;
    Currency GetTotalImputFavor() const;
    Currency GetTotalSaldoFavor() const;
    Currency GetTotalAPagar() const;
    Currency GetTotalDisponible() const;

    void RecalcTotales();
    void ResetTotales();
    // "+" (true) or "-" on the focused owed row, and on the focused favour voucher.
    void ImputSaldo(bool Imputar);
    void ImputSaldoFavor(bool Imputar);
    // The owed grid's due-date filter is on.
    bool VencFilterActive() const { return m_vencFilterOn; }
    // Cash is among the values the process takes (process 3 only).
    bool EfvoEnabled() const { return m_efvoEnabled; }

    // The account frame found an account, or the issue date was changed.
    void CuentaChange(bool Found);
    void FecEmisionChange();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    void CheckPagoTotal(bool Skip) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createImputPages();
    void createFooterPages();
    void createTotalsPanel();
    void createActions();
    void OpenSaldos();
    void OpenSaldosFavor();
    void SetupValores();
    void CheckTotales();
    void ClienteChange();
    void ValoresBeforeInsert();
    void toggleVencFilter();
    void insConcepto();
    void editConcepto();
    void delConcepto();
    void insertVal();
    void editImput();
    void loadDto();
    void editImputFavor();
    void owedRowChanged();
    void checkImputVencido();
    TDateTime fecEmision() const;
    bool usesFavor() const;
    bool isUpperTab(TTabSheet* Tab) const;

    std::unique_ptr<TCbteSaldos> m_cbteSaldos;
    QList<GridFilterCriterion> m_vencFilter;
    // The issue date the lists were last loaded for.
    TDateTime m_fecEmision;
    bool m_vencFilterOn = false;
    bool m_efvoEnabled = false;
};
