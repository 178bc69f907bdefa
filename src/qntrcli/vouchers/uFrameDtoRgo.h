#pragma once

#include "common/Currency.h"
#include "vcl/Frame.h"

#include <functional>

class QToolBar;
class TAction;

// The toolbar of invoice-like dialogs that adds, changes or removes the
// voucher's global discount or surcharge (the row of TMDC.tbCbteDtoRgo with
// DTO_RGO_CLASIF_ID 2). The owner reprices lines and footer in the events.
class TfrmDtoRgo : public TFrame
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void()>;

    explicit TfrmDtoRgo(QWidget* parent = nullptr);

    int CantDec = 2;
    TNotifyEvent OnBeforeDtoRgo;
    TNotifyEvent OnAfterDtoRgo;
    TNotifyEvent OnBeforeDelDtoRgo;
    TNotifyEvent OnAfterDelDtoRgo;

    TAction* const acInsertDtoRgo;
    TAction* const acDelDtoRgo;

    // BASE_IMPONIBLE of footer row -100 to CantDec decimals; 0 without it.
    Currency GetSubtotal() const;
    // Moves to the first global row; whether there is one.
    bool HasDtoRgoGlobal() const;
    bool IsDtoRgoEmpty() const;
    // After the subtotal changed, an amount-based global row gets its
    // percentage again; whether a row changed.
    bool RecalcDtoRgoPorc();
    // Runs the discount dialog on the global row (a new one when none);
    // whether it ended with OK.
    bool InsertDtoRgo();
    void DeleteDtoRgo();
    void CloseData();

private:
    QToolBar* m_toolBar;
};
