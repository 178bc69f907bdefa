#pragma once

#include "common/Currency.h"

#include <functional>

class IValoresFrame;
class QToolBar;
class TAction;
class TForm;
class QWidget;

// The value actions of a client voucher's values frame, with their keys:
// insert, edit and delete a value, cash for what is left to pay, view the
// current value, focus the value types and show or hide them. Insert and
// cash first give the frame the amount the values must cover.
class TCbteValoresActions
{
public:
    using FrameOf = std::function<IValoresFrame*()>;
    using AmountOf = std::function<Currency()>;
    using Allowed = std::function<bool()>;

    // The actions become components of dialog; insert, edit, delete and
    // cash go on bar. Cash is offered while CashAllowed says so and the
    // amount to cover is above 0.
    TCbteValoresActions(TForm& dialog, QToolBar* bar, FrameOf Frame, AmountOf AmountToCover, Allowed CashAllowed);

    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValView = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acViewNavBar = nullptr;

private:
    IValoresFrame* writable() const;

    FrameOf m_frame;
    AmountOf m_amountToCover;
    Allowed m_cashAllowed;
};

// The values frame "frmValores" filling Page under Bar; a double click on
// a value runs View. Null while the treasury lends no values frame.
IValoresFrame* CreateValoresPage(QWidget* Page, QToolBar* Bar, TAction* View);
