/*
 * Sets up a dialog's payment values panel and its actions. The two actions that create a value
 * first refresh the frame through PreparePayoutValue, while viewing one goes straight to the
 * frame. CreatePayoutValues must run first, as it stores the dialog and the amount callback the
 * rest relies on.
 */
#include "qntrcli/treasury/PayoutValues.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/vouchers/uCustomCbte.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"

#include <QKeySequence>
#include <QToolBar>

#include <utility>

void TPayoutValues::CreatePayoutValues(TdlgCustomCbte& Dialog, std::function<Currency()> AmountToPay)
{
    using BoundControls::ShortcutAction;
    m_dialog = &Dialog;
    m_amountToPay = std::move(AmountToPay);
    frmValores = CreateValoresPanel(Dialog, *Dialog.pcCbteFooter()->Pages().value(0), barValores);
    ValoresActions = CreateValoresActions(Dialog, *frmValores, barValores);
    // The handlers capture this object, so it has to outlive the dialog's use of these actions.
    ValoresActions.acValInsert->SetOnExecute([this](TAction&) {
        PreparePayoutValue();
        frmValores->InsertValor();
    });
    acInsEfvo = ShortcutAction(Dialog, QStringLiteral("acInsEfvo"), QStringLiteral("Insertar Efectivo"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    acInsEfvo->SetOnExecute([this](TAction&) {
        PreparePayoutValue();
        frmValores->AddEfectivoPendiente();
    });
    barValores->addAction(acInsEfvo);
    acValView = ShortcutAction(Dialog, QStringLiteral("acValView"), QStringLiteral("Ver valor"),
                               QKeySequence(Qt::ALT | Qt::Key_Return));
    acValView->SetOnExecute([this](TAction&) { frmValores->ViewValor(); });
}

void TPayoutValues::PreparePayoutValue()
{
    // The amount is asked for on each call, not stored at creation, so changes made to the voucher
    // meanwhile are taken in.
    frmValores->ImporteCbte = m_amountToPay();
    frmValores->FecCbte = m_dialog->DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
}
