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
class TLabel;

// "Imputación": how much of one owed voucher (the current balance row of
// TMDC.tbCbteSaldos) the voucher being entered pays, with a discount or a
// surcharge on it when the definition allows one; the amount is then spread
// over the voucher's lines. Only the client's copy of the row changes.
class TdlgCbteImput : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteImput(QWidget* owner = nullptr);
    ~TdlgCbteImput() override;

    TDataSource* const dsCbteSaldos;
    TDBLabel* lbCbteDscr = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDBCurrencyEdit* edSaldo = nullptr;
    TDBCurrencyEdit* edPorcDR = nullptr;
    TDBCurrencyEdit* edMontoDR = nullptr;
    TDBCurrencyEdit* edMontoImput = nullptr;
    TDBCurrencyEdit* edSaldoFinal = nullptr;
    TLabel* lbHelp = nullptr;
    TAction* acImputAll = nullptr;

    // Leaving the percentage and the amount of the adjustment.
    void PorcDRExit();
    void MontoDRExit();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkAndPost();
    void spreadOverLines(Currency Amount);
    // The rule of the adjustment field typed in and not yet left.
    void applyPendingExit();
    std::unique_ptr<TCbteImputProps> m_props;
    QWidget* m_pendingExit = nullptr;
};
