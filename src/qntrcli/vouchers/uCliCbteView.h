#pragma once

#include "qntrcli/vouchers/uCustomCbteView.h"

#include <functional>

class QGridLayout;
class QLabel;
class TTextEdit;

// The viewer of a client voucher, and the base of the other client viewers:
// "Cliente :", the balance and amount on "Totales", the lines and the
// reversions in a detail page control (tab headers only with more than one
// page), and the footer tabs "Genera a", "A partir de", "Procesado por" and
// "Cancelaciones".
class TdlgCliCbteView : public TdlgCustomCbteView
{
    Q_OBJECT

public:
    explicit TdlgCliCbteView(QWidget* owner = nullptr);

    // Load the "Reversiones" page (descendants with their own clear it).
    bool ShowRever = true;
    // After a cancellation's voucher was opened and the viewer reloaded.
    std::function<void()> OnCbteCancelChange;

    void RefreshCbte() override;
    void OpenCbteProc();

    TFBClientDataSet* const tbCbteProc;
    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsDetalle = nullptr;
    TTabSheet* tsReversiones = nullptr;
    TTabSheet* tsCbteOrg = nullptr;
    TTabSheet* tsCbteDst = nullptr;
    TTabSheet* tsCbteProc = nullptr;
    TTabSheet* tsCbteCancel = nullptr;
    GridTableView* grdDetalle = nullptr;
    GridTableView* grdCbteProc = nullptr;
    TDBTextEdit* edSaldo = nullptr;
    TDBTextEdit* edImporte = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
    void CbteCancelOpened() override;

    // A page of the detail page control with a grid over DataSet.
    TTabSheet* AddDetailPage(const QString& Caption, TClientDataSet* DataSet, const QString& Name,
                             std::initializer_list<std::pair<const char*, const char*>> Columns,
                             GridTableView** Grid = nullptr);
    // A read-only header row: the caption and an edit bound to the header's
    // (or the counterparty data's) field.
    TDBTextEdit* AddHeaderField(const QString& Caption, const char* Field, bool Datos = false);
    // A read-only header row whose text the viewer writes.
    TTextEdit* AddHeaderText(const QString& Caption, const char* Name, QLabel** Label = nullptr);
    // The detail tab headers only with more than one visible page.
    void UpdateDetailTabs();
    // For a voucher read in its lines, as a liquidation is: the footer keeps
    // only the height its totals need and the lines take the rest.
    void GiveLinesTheRoom();
};
