#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/uCustomCbteCtasMov.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"

class GridTableView;
class TDBCurrencyEdit;
class TTextEdit;

// A transfer from one of the association's bank accounts to another
// (process 79), showing the origin's balance at the voucher's date.
class TdlgBcoTransfInterCtas : public TdlgCustomCbteCtasMov
{
    Q_OBJECT

public:
    explicit TdlgBcoTransfInterCtas(QWidget* owner = nullptr);

    TTextEdit* edSaldoOrigen = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    Currency SaldoOrigen;

    // The one footer row "Total" for the voucher's amount.
    void BuildCbtePie();
    void ShowSaldoOrigen();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    // A transfer carries no values.
    void CheckPagoTotal(bool) override {}
    void CheckFormaPago() override {}

private:
    void ctaOrgChange(TfrmPicker& Sender, bool Found);

    TCbteLinesHeaderLink m_linesLink;
};
