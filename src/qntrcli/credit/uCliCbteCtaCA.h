#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/uCliCbteCta.h"

class GridTableView;
class QToolBar;
class TCurrencyEdit;
class TDBImage;
class TDBTextEdit;
class TLabel;
class TPageControl;
class TTabSheet;

// A deposit into (process 20) or a withdrawal from (any other process) a
// member's savings account, paid with values: the account's balances,
// signature record and authorised persons show beside the values. A
// withdrawal stays within the available balance and the day's cash limit;
// a deposit that takes the day's cash past its limit prints the sworn
// declaration once saved.
class TdlgCliCbteCtaCA : public TdlgCliCbteCta
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCtaCA(QWidget* owner = nullptr);
    ~TdlgCliCbteCtaCA() override;

    // Insert, continued, for the process; the account picked at once when above 0.
    static int NewCbte(int PRC_ID, int CTA_ID);

    // Set by OK: the deposit takes the day's cash deposits past the limit.
    bool ImprimeDDJJ = false;

    TDBTextEdit* edNroBoleta = nullptr;
    TPageControl* pcCtaData = nullptr;
    TTabSheet* tsSaldos = nullptr;
    TTabSheet* tsPerAuth = nullptr;
    TCurrencyEdit* edSaldoPend = nullptr;
    TCurrencyEdit* edSaldoConfirm = nullptr;
    TCurrencyEdit* edSaldo = nullptr;
    TDBImage* imgFirmas = nullptr;
    TLabel* lnkVerNota = nullptr;
    GridTableView* tvPerAuth = nullptr;
    TDBImage* imgFirmaAut = nullptr;
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    QWidget* pnlDebitos = nullptr;
    GridTableView* tvDebitos = nullptr;

    TAction* acValInsert = nullptr;
    TAction* acValEdit = nullptr;
    TAction* acValDelete = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acViewNavBar = nullptr;

    bool IsDeposito() const;
    void ShowSaldos();
    void lnkVerNotaPropertiesStartClick();
    void LoadDebitos();
    void BuildCbtePie();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    // The amount is the values' total: nothing to compare.
    void CheckPagoTotal(bool Skip) override;

private:
    void accountChanged(TfrmPicker& Sender, bool Found);
    void valuesChanged(int ValTipoID, bool Deleted);
    Currency saldoPend();
    Currency saldoDisponible();
    void checkLimiteExtEfvo(Currency Cash);
    bool exceedsLimiteDepEfvo(Currency Cash);
    void markChequesPendientes();
};
