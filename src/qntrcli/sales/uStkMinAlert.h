#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uCustomWinForm.h"

class GridTableView;
class QLabel;
class TAction;
class TButton;
class TClientDataSet;
class TDataSource;

// "Aviso de stock mínimo": the articles of an invoice just saved whose stock
// in their deposit fell to or under its minimum. The packet comes from the
// caller (Packet, or parameter 0) and is shown while the window is open.
class TdlgStkMinAlert : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgStkMinAlert(QWidget* owner = nullptr);
    ~TdlgStkMinAlert() override;

    Variant Packet;

    QLabel* lbAviso = nullptr;
    TClientDataSet* const tbStkData;
    TDataSource* const dsStkData;
    GridTableView* tvStk = nullptr;
    TAction* acAceptar = nullptr;
    TButton* btnAceptar = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
};
