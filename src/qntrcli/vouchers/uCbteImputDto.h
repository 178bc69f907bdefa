#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class QWidget;
class TAction;
class TCbteImputProps;
class TCurrencyEdit;
class TDBCurrencyEdit;
class TDataSource;
class TLabel;

// "Descuento": the discount granted on a voucher imputed line by line that is
// paid in full before its due date. The discount is spread over the lines up
// to what each allows, and the voucher is then imputed whole net of it.
class TdlgCbteImputDto : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteImputDto(QWidget* owner = nullptr);
    ~TdlgCbteImputDto() override;

    TDataSource* const dsCbteSaldos;
    TDBCurrencyEdit* edSaldo = nullptr;
    TCurrencyEdit* edPorcDto = nullptr;
    TDBCurrencyEdit* edImpDto = nullptr;
    TCurrencyEdit* edMaxDto = nullptr;
    TLabel* lbHelp = nullptr;
    TAction* acDtoAll = nullptr;

    // The largest discount the lines allow together.
    Currency MaxDto() const;
    void PorcDtoExit();
    void ImpDtoExit();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkAndPost();
    void showPercent(Currency Percent);
    void showPercentOfDiscount();
    std::unique_ptr<TCbteImputProps> m_props;
    // The percentage was typed and not yet left.
    bool m_percentPending = false;
};
