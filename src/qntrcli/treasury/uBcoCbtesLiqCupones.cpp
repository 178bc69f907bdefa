/*
 * Lists the card-coupon liquidation vouchers and lets the user issue a new one or print an
 * existing one again. The constructor sets the columns and wires the actions; FormCreate then
 * switches editing and deletion off and puts the reprint action in the navigation bar. Issuing
 * runs TdlgBcoCbteLiqCupones, while reprinting works from three ids of the current row.
 */
#include "qntrcli/treasury/uBcoCbtesLiqCupones.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/treasury/uBcoCbteLiqCupones.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridTableView.h"

namespace BcoCbtesLiqCuponesUnit {

constexpr int LiquidationPrc = 85;

} // namespace BcoCbtesLiqCuponesUnit

TwndBcoCbtesLiqCupones::TwndBcoCbtesLiqCupones(QWidget* owner)
    : TwndCustomBcoCbtes(owner, QStringLiteral("prCbtesBcoLiq"))
    , acReimpresion(CreateAction(QStringLiteral("acReimpresion"), QStringLiteral("Reimpresión")))
{
    grdBrowser()->SetColumns(CaptionedColumns(
        {{"CBTE_ID", "CID"}, {"CbteDscr", "Descripción"}, {"FEC_EMISION", "Fec. Emisión"},
         {"FEC_IMPUT", "Fec. Imput."}, {"FEC_VENC", "Fec. Venc."}, {"CBTE_DSCR", "Comprobante"},
         {"CBTE_CLASIF", "Clasificación"}, {"CBTE_ESTADO", "Estado"}, {"CBTE_PTOVTA", "Pto. Vta."},
         {"CBTE_NRO", "Número"}, {"CBTE_LETRA", "Letra"}, {"TAL_ID", "TalID"}, {"NRO_CBTE", "Nº Liquid."},
         {"COD_BCO", "Cód. Bco."}, {"RZ_SOC", "Razón Social"}, {"IMPORTE", "Importe"}, {"TotDeducciones", "Deducciones"},
         {"SALDO", "Saldo"}, {"NOM_SUC", "Sucursal"}, {"USR_NAME", "Usuario"}}));
    // Twenty columns squeezed into the screen cut their captions: each keeps
    // its caption whole and the grid scrolls sideways.
    grdBrowser()->SetColumnAutoWidth(false);
    grdBrowser()->SetFitToRows({QStringLiteral("CbteDscr"), QStringLiteral("RZ_SOC")});
    acInsert()->SetOnExecute([this](TAction&) {
        // The list is read again only if the voucher was accepted and the list is already open, so
        // issuing does not open a list that the user has not asked for.
        if (TdlgBcoCbteLiqCupones::NewCbte<TdlgBcoCbteLiqCupones>(BcoCbtesLiqCuponesUnit::LiquidationPrc) == mrOk
            && tbCbtes->Active())
            tbCbtes->Reopen(true);
    });
    acReimpresion->SetOnExecute([this](TAction&) {
        // OnUpdate disables the action without rows, but the handler reads the current row
        // directly and so checks for itself.
        if (!HasRows())
            return;
        const auto number = [this](const char* name) {
            return tbCbtes->FieldByName(QString::fromLatin1(name))->AsInteger();
        };
        // The ids go by position: voucher, TAL_ID, definition. All three are integers, so a
        // swapped pair would still compile.
        PrintCbte(number("CBTE_ID"), number("TAL_ID"), number("CBTEDEF_ID"));
    });
    acReimpresion->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasRows()); });
}

void TwndBcoCbtesLiqCupones::FormCreate()
{
    TwndCustomBcoCbtes::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de Liquidación - Cupones"));
    SetAllowEdit(false);
    SetAllowDelete(false);
    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Impresión"));
    // The action already exists here, because the constructor's initialiser list creates it.
    tools->AddLink(acReimpresion);
}

#include "moc_uBcoCbtesLiqCupones.cpp"
