#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class QWidget;
class TAction;
class TCbteImputProps;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLabel;
class TDataSource;

// "Imputación" of a favour voucher: how much of a credit in the entity's
// favour the voucher being entered applies. The caller sets DataSet and the
// dataset of dsCbteSaldosImput to the favour rows (TMDC.tbCbteSaldosImput
// in the receipts) and shows it with [2, 0].
class TdlgCbteSaldosImput : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteSaldosImput(QWidget* owner = nullptr);
    ~TdlgCbteSaldosImput() override;

    // The posted amount is spread over the favour voucher's lines.
    bool SpreadImputDet = false;

    TDataSource* const dsCbteSaldosImput;
    TDBLabel* lbCbteDscr = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDBCurrencyEdit* edSaldo = nullptr;
    TDBCurrencyEdit* edMontoImput = nullptr;
    TAction* acImputAll = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void checkAndPost();
    std::unique_ptr<TCbteImputProps> m_props;
};
