#pragma once

#include "qntrcli/treasury/uValoresActions.h"
#include "qntrcli/vouchers/uCbteCondVtaBox.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

#include <memory>

class GridTableView;
class QToolBar;
class TDataSource;
class TLookupComboBox;
class TTabSheet;
class TfrmCuenta;
class TfrmPicker;
class TfrmValores;

// The rendition of a fixed fund (process 115): the provider vouchers still
// charged to the fund become the rendition's liquidation rows and its
// amount, and values replenish the fund by that much.
class TdlgCbteCajaFF : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgCbteCajaFF(QWidget* owner = nullptr);
    ~TdlgCbteCajaFF() override;

    static int NewCbte(int PRC_ID);

    TfrmCuenta* frmCtaFF = nullptr;
    TLookupComboBox* cbFormaPago = nullptr;
    TTabSheet* tsComprobantes = nullptr;
    TDataSource* dsCbteSaldosFF = nullptr;
    GridTableView* tvCbteSaldosFF = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TValoresActions ValoresActions;
    TAction* acDelete = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValView = nullptr;
    // Whether the values frame offers cash.
    bool FEfvo = false;

    // The sum of the pending vouchers' balances.
    Currency GetTotal() const;
    void BuildCbtePie();
    void acDeleteExecute();
    void cbFormaPagoChange();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void CheckBeforeConfirm() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void GetCondVtaRequiredMsg(QString& Text) override;

private:
    void ctaFFChange(TfrmPicker& Sender, bool Found);
    void buildLiquidacion();
    void writeCptoLine();
    void updateValoresReadOnly();
    bool valoresWritable() const;

    std::unique_ptr<TCbteCondVtaBox> m_condVta;
    TCbteLinesHeaderLink m_linesLink;
};
