#pragma once

#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class QPushButton;
class QToolBar;
class TDataSource;
class TDateEdit;
class TTabSheet;
class TfrmCuenta;

// The refund liquidation (process 117): every refund still owed is loaded
// with its client's bank account; those with a CBU or alias are paid, each by
// a transfer out of the chosen bank account on the transfer date, and become
// the liquidation's rows. Rows without one are shown red and left out.
class TdlgCbteLiqReintegro : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgCbteLiqReintegro(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID);

    TDateEdit* edFecTrfs = nullptr;
    TfrmCuenta* frmCtaOrg = nullptr;
    QPushButton* btnObtener = nullptr;
    TTabSheet* tsComprobantes = nullptr;
    TDataSource* dsCbteSaldosReint = nullptr;
    GridTableView* tvCbteSaldosReint = nullptr;
    QToolBar* barCbtes = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acObtener = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

    // Sum of the balances of the refunds that have a CBU or alias.
    Currency ValidTotal() const;
    // How many refunds have neither.
    int InvalidCount() const;
    void ObtenerCbtes();
    void EditTransf();
    void DeleteCbte();
    void BuildCbtePie();

protected:
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CheckBeforeConfirm() override;

private:
    void buildLiquidacion();
};
