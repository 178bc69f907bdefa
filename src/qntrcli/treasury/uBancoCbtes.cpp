/*
 * Lists bank vouchers through the provider "prCbtesBanco" and adds two accounting actions to the
 * browser it inherits from. The constructor creates the actions and their handlers; FormCreate
 * later links them into the navigation bar. Both work on the focused voucher through CblService.
 */
#include "qntrcli/treasury/uBancoCbtes.h"

#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridTableView.h"

TwndBancoCbtes::TwndBancoCbtes(QWidget* owner)
    : TwndCustomBcoCbtes(owner, QStringLiteral("prCbtesBanco"))
    , acGenCblAsiento(CreateAction(QStringLiteral("acGenCblAsiento"), QStringLiteral("Generar Asiento")))
    , acDelCblAsiento(CreateAction(QStringLiteral("acDelCblAsiento"), QStringLiteral("Borrar Asiento")))
{
    grdBrowser()->SetColumns(CaptionedColumns(
        {{"CBTE_ID", "CID"}, {"FEC_EMISION", "Fec. Emisión"}, {"FEC_IMPUT", "Fec. Imput."}, {"COD_CBTE", "Cód. Cbte."},
         {"CbteDscr", "Comprobante"}, {"CBTE_ESTADO", "Estado"}, {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Número"},
         {"CBTE_LETRA", "Letra"}, {"COD_BCO", "Cód. Bco."}, {"RZ_SOC", "Banco"}, {"NOM_SUC", "Sucursal"},
         {"IMPORTE", "Importe"}, {"USR_NAME", "Usuario"}}));
    // Tests HasRows again although OnUpdate disables the action on an empty list: the rows may
    // have gone since the last update, and CurrentCbteID needs a focused voucher.
    acGenCblAsiento->SetOnExecute([this](TAction&) {
        if (HasRows())
            CblService().GenerateCbteAsiento(CurrentCbteID(), 0, true);
    });
    acDelCblAsiento->SetOnExecute([this](TAction&) {
        if (HasRows())
            CblService().DeleteCbteAsiento(CurrentCbteID(), true);
    });
    // One rule for both actions: a row in the list and the right to manage entries. HasRows stands
    // first, so an empty list doesn't ask the service.
    for (TAction* action : {acGenCblAsiento, acDelCblAsiento})
        action->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasRows() && CblService().CanManageAsientos()); });
}

// The base class runs first, so the caption and read-only state set here have the last word.
void TwndBancoCbtes::FormCreate()
{
    TwndCustomBcoCbtes::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de Banco"));
    SetReadOnly(true);
    TNavBarGroup* entries = nbNavBar()->AddGroup(QStringLiteral("Asientos"));
    entries->AddLink(acGenCblAsiento);
    entries->AddLink(acDelCblAsiento);
}

#include "moc_uBancoCbtes.cpp"
