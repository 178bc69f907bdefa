#pragma once

#include "qntrcli/treasury/CajaValoresLists.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class TDataSource;
class TfrmCuenta;
class TfrmPicker;

// The collection of received cheques (process 45): the cheques held in a
// cash box that the clerk ticks are cashed at the drawer's bank; the whole
// list, with its ticks, travels with the voucher.
class TdlgBcoChqTerceroCobro : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgBcoChqTerceroCobro(QWidget* owner = nullptr);

    TfrmCuenta* frmCtaCaja = nullptr;
    TDataSource* dsValCtasMov = nullptr;
    GridTableView* tvValCtasMov = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TCajaValoresLists Lists;

    void BuildCbtePie();
    // Reads the box's cheques again (the ticks go).
    void LoadCheques();
    // A cheque collected before it is due.
    bool IsAnticipado(const TClientDataSet& Cheque) const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    // The voucher takes no values: what it collects are its cheques.
    void CheckPagoTotal(bool) override {}
    void CheckFormaPago() override {}

private:
    void cajaChange(TfrmPicker& Sender, bool Found);
    void chequeChanged();
    TDateTime fecEmision() const;
};
