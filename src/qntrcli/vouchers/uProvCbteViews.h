#pragma once

#include "qntrcli/vouchers/uCliCbteView.h"

class QLabel;

// A commission invoice of a provider: what it imputed first, then its lines.
class TdlgProvFactComisionView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgProvFactComisionView(QWidget* owner = nullptr);

    TTabSheet* tsImputaciones = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
};

// A provider payment order: the vouchers it paid (F2 edits the header of the
// current one while that page is shown), the lines each payment covered, and
// its own lines.
class TdlgProvOrdenDePagoView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgProvOrdenDePagoView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteImputDet;
    TTabSheet* tsImputaciones = nullptr;
    TTabSheet* tsImputDet = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;

private:
    void pageChanged();
};

// A provider settlement: the vouchers it settled, by date, and its lines.
class TdlgProvCbteLiqView : public TdlgCliCbteView
{
    Q_OBJECT

public:
    explicit TdlgProvCbteLiqView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbProvCbteLiqView;
    TTabSheet* tsDetalleLiq = nullptr;
    QLabel* lbConvenio = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
};

// Registers the provider viewers with the viewer dispatch.
void RegisterProvCbteViews();
