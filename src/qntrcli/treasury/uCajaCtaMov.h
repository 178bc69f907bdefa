#pragma once

#include "qntrcli/treasury/uCustomCajaMov.h"

class TfrmCuenta;
class TfrmPicker;

// The cash transfer (process 8): cash by currency and ticked held values go
// from an origin cash box to a destination box.
class TdlgCajaCtaMov : public TdlgCustomCajaMov
{
    Q_OBJECT

public:
    explicit TdlgCajaCtaMov(QWidget* owner = nullptr);

    TfrmCuenta* frmCtaOrg = nullptr;
    TfrmCuenta* frmCtaDst = nullptr;
    TAction* acSelecAll = nullptr;
    TAction* acUnSelectAll = nullptr;

    void BuildCbtePie() override;
    void acGetValExecute();
    void SelectAll(bool Selected);

protected:
    QList<QString> ValoresColumns() const override;
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    // The transfer moves what the box holds: no values pay it.
    void CheckPagoTotal(bool) override {}

private:
    void ctaOrgChange(TfrmPicker& Sender, bool Found);
    void valoresTabShown();
};
