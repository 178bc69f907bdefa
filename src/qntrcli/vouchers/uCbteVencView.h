#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TFBClientDataSet;
class TPageControl;

// "Vencimiento": one due date of a voucher with its rate detail, view only.
// Parameters [CBTE_ID, CBTE_VENC_ID].
class TdlgCbteVencView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteVencView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteVenc;
    TFBClientDataSet* const tbCbteVencDet;
    TPageControl* pcDetalle = nullptr;
    GridTableView* grdDetalle = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    int m_cbteID = -1;
    int m_cbteVencID = -1;
};

// Shows the due date CbteVencId of the voucher CbteId.
void ShowCbteVenc(int CbteId, int CbteVencId);
