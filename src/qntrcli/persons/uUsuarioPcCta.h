#pragma once

#include "qntrcli/persons/uUsuarioPcAssignment.h"

class QRadioButton;
class TfrmCustomCuenta;

// "Cuentas": a cash or bank account the user operates, at a computer or any;
// one account of each root (cash, bank) is his default.
class TdlgUsuarioPcCta : public TdlgUsuarioPcAssignment
{
    Q_OBJECT

public:
    explicit TdlgUsuarioPcCta(QWidget* owner = nullptr);

    // Null while the treasury offers no account picker.
    TfrmCustomCuenta* frmCuenta = nullptr;
    QRadioButton* rbCaja = nullptr;
    QRadioButton* rbBanco = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    int root() const;
};

// Keeps one default among the accounts of the current row's root: a row
// posted as default takes it from the others; one posted as not default
// becomes it when no other account of its root is.
void SetDefectoUnicoPorRaiz(TClientDataSet& Accounts);
