/*
 * Cashes an own cheque with a voucher of process 10, moving its amount from a bank account to a
 * cash account. CobrarCheque opens the dialog with the cheque and the account given, and
 * BeforeShow adapts the account box and the focus to what is known. PostData takes the voucher's
 * date and amount from the value row, posts the cheque and then lets the base post the voucher.
 */
#include "qntrcli/treasury/uBcoChqPropioCobro.h"

#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"

#include <QFormLayout>

namespace BcoChqPropioCobroUnit {

constexpr int CashingPrc = 10;
constexpr int Cash = 1;
constexpr int Banks = 2;

} // namespace BcoChqPropioCobroUnit

TdlgBcoChqPropioCobro::TdlgBcoChqPropioCobro(QWidget* owner)
    : TdlgCustomCbteBco(owner)
{
    lbNota = new TLabel(QStringLiteral("Recuerde que el cobro de cheque propio, hace un retiro de fondos de su cuenta "
                                       "bancaria y un ingreso de estos fondos (en efectivo) en su cuenta caja."),
                        pnlCheque);
    lbNota->setObjectName(QStringLiteral("lbNota"));
    lbNota->setWordWrap(true);
    lyCheque->addRow(lbNota);
}

int TdlgBcoChqPropioCobro::CobrarCheque(const QString& NroChq, int CtaID, int PtoVta, int ChequeraID)
{
    // The seven values go by position, in the same order that EmitirCheque uses for the issuing
    // dialog.
    return Execute<TdlgBcoChqPropioCobro>(
        {int(dmInsert), 0, BcoChqPropioCobroUnit::CashingPrc, NroChq, CtaID, PtoVta, ChequeraID});
}

// The menu opens the cashing with its mode alone: the process is the dialog's own.
void TdlgBcoChqPropioCobro::SetParams(const Variant& Params)
{
    TdlgCustomCbteBco::SetParams(Params);
    PrcID = BcoChqPropioCobroUnit::CashingPrc;
}

void TdlgBcoChqPropioCobro::InitForm()
{
    TdlgCustomCbteBco::InitForm();
    MDC().OpenValTiposByPrc(BcoChqPropioCobroUnit::CashingPrc);
}

void TdlgBcoChqPropioCobro::BeforeShow()
{
    using namespace BcoChqPropioCobroUnit;
    TdlgCustomCbteBco::BeforeShow();
    // An id of 0 or -1 means that no account was given, and the box stays open for one of type 2.
    // From 1 up the account is fixed and cannot be changed.
    if (BcoCtaID < 1) {
        frmCtaBco->SetCtaTipoUsrPc(Banks);
    } else {
        frmCtaBco->SetCtaID(BcoCtaID);
        frmCtaBco->SetReadOnly(true);
    }
    frmCtaCaja->SetCtaTipoUsrPc(Cash);
    // The focus goes to the first thing still to be entered: the amount if the cheque number is
    // known, else the bank account, else the number.
    if (!NroChq.isEmpty())
        edImporte->setFocus();
    else if (frmCtaBco->CtaID() <= 0)
        frmCtaBco->FocusEdit();
    else
        edNroChq->setFocus();
}

void TdlgBcoChqPropioCobro::PostData()
{
    if (frmCtaBco->CtaID() < 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta banco."));
    if (edNroChq->text().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Ingrese el Nro. de cheque."));
    // This comes before the value row is read, as the voucher's date and amount are copied from
    // that row just below.
    PrepareCheque();
    TFBClientDataSet& value = *MDC().tbFPValores;
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("FEC_VENC"))->SetValue(value.FieldByName(QStringLiteral("FEC_CD"))->Value());
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(value.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    // Cashing has nothing to add while the cheque is posted, hence the empty callback. The issuing
    // dialog uses the same callback to write its cash account row.
    PostCheque([] {});
    TdlgCustomCbteBco::PostData();
}

#include "moc_uBcoChqPropioCobro.cpp"
