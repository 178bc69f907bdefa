/*
 * Lists the bank reconciliation vouchers and opens the reconciliation dialog from the browser's
 * insert and edit actions. The constructor sets the columns and wires both actions to process 62,
 * while AddConditions limits the list to definition 54. Editing depends on the state of the
 * current row, and FormCreate turns deletion off.
 */
#include "qntrcli/treasury/uBcoCbtesConciliacion.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uBcoCbteConciliacion.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace BcoCbtesConciliacionUnit {

constexpr int ReconciliationPrc = 62;
constexpr int ReconciliationDefinition = 54;
constexpr int Provisional = 11;

} // namespace BcoCbtesConciliacionUnit

TwndBcoCbtesConciliacion::TwndBcoCbtesConciliacion(QWidget* owner)
    : TwndCustomBcoCbtes(owner, QStringLiteral("prCbtesBanco"))
{
    using namespace BcoCbtesConciliacionUnit;
    grdBrowser()->SetColumns(CaptionedColumns(
        {{"CBTE_ID", "CID"}, {"FEC_IMPUT", "Fec. Inicio"}, {"FEC_VENC", "Fec. Fin"}, {"COD_CBTE", "Cód. Cbte."},
         {"CbteDscr", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"}, {"COD_BCO", "Cód. Bco."},
         {"IMP_SOLICITADO", "Saldo anterior"}, {"IMP_DOCUMENTADO", "Saldo Banco"}, {"FEC_EMISION", "Fec. Emisión"},
         {"CBTE_ESTADO", "Estado"}, {"CBTE_NRO", "Número"}, {"RZ_SOC", "Banco"}, {"IMPORTE", "Saldo Empresa"},
         {"USR_NAME", "Usuario"}}));
    acInsert()->SetOnExecute([this](TAction&) {
        if (TdlgBcoCbteConciliacion::NewConciliacion(ReconciliationPrc, -1) == mrOk && HasRows())
            tbCbtes->Reopen(true);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        // Only a row in state 11 goes on to the edit dialog. With no rows or any other state the
        // action ends here without a message.
        if (!HasRows() || tbCbtes->FieldByName(QStringLiteral("CBTE_EST_ID"))->AsInteger() != Provisional)
            return;
        // The list is read again only on mrOk, so leaving the dialog another way keeps the rows as
        // they are.
        if (TdlgBcoCbteConciliacion::EditConciliacion(ReconciliationPrc, CurrentCbteID()) == mrOk)
            tbCbtes->Reopen(true);
    });
}

void TwndBcoCbtesConciliacion::FormCreate()
{
    TwndCustomBcoCbtes::FormCreate();
    SetCaption(QStringLiteral("Comprobantes de Conciliación Bancaria"));
    SetAllowDelete(false);
}

void TwndBcoCbtesConciliacion::AddConditions()
{
    // The condition uses the voucher definition, 54, and not the process number, 62, that the
    // dialogs take.
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"), BcoCbtesConciliacionUnit::ReconciliationDefinition,
                          coEqual, true);
}

#include "moc_uBcoCbtesConciliacion.cpp"
