#pragma once

#include "qntrcli/treasury/uCustomCajaMov.h"
#include "qntrcli/treasury/uValoresActions.h"

class QToolBar;
class TfrmCuenta;
class TfrmValores;

// "Canje de Valores": values come into a cash box ("INGRESO", through the
// values frame) and cash and held values of the same total leave it
// ("EGRESO").
class TdlgEmpCanjeValores : public TdlgCustomCajaMov
{
    Q_OBJECT

public:
    explicit TdlgEmpCanjeValores(QWidget* owner = nullptr);

    TfrmCuenta* frmCta = nullptr;
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TValoresActions ValoresActions;
    TAction* acValView = nullptr;

    void BuildCbtePie() override;
    void acGetValExecute();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
};
