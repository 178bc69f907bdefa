#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TAction;
class TDateEdit;
class TfrmProvCtaCte;

// "Cuentas Corrientes" of providers: the account of the provider the clerk
// chooses, and its printed report at the consultation date.
class TdlgProvCtaCte : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvCtaCte(QWidget* owner = nullptr);

    TfrmProvCtaCte* const frmProvCtaCte;
    TDateEdit* const edFecConsulta;
    TAction* const acPrint;

    // The provider's account report (system report 49) at the end of the
    // month of the consultation date.
    void Print();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void FormClose(TCloseAction& action) override;
};
