#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/uValoresActions.h"

#include <functional>

class QToolBar;
class TAction;
class TdlgCustomCbte;
class TfrmValores;

// The values with which a voucher pays an amount out (the cashier's payment,
// the customer payment order): the values frame on the first footer page
// with its actions, "Insertar Efectivo" (the whole pending amount in cash)
// and "Ver valor". Before a value is made the frame learns the amount to pay
// and the voucher's issue date.
struct TPayoutValues
{
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TValoresActions ValoresActions;
    TAction* acInsEfvo = nullptr;
    TAction* acValView = nullptr;

    void CreatePayoutValues(TdlgCustomCbte& Dialog, std::function<Currency()> AmountToPay);
    // The frame takes the amount to pay and the issue date.
    void PreparePayoutValue();

private:
    TdlgCustomCbte* m_dialog = nullptr;
    std::function<Currency()> m_amountToPay;
};
