#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBCurrencyEdit;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TLabel;

// "Editar concepto": the text, net amount and note of the current line of a
// rental liquidation, posted in place; the liquidation saves it later.
class TdlgEmpCbteLiqAlqDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqAlqDet(QWidget* owner = nullptr);

    // The current line of MDC.tbCbteLiqAlq; the modal result.
    static int EditConcepto();

    TDataSource* const dsCbteLiqAlq;
    TLabel* const lbBanner;
    TDBTextEdit* edTexto = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBMemo* mmNota = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
};
