/*
 * Issues an own cheque drawn on a fixed bank account and books it into a cash account. The
 * constructor adds the beneficiary and the to-order choice to the base's cheque panel, and
 * BeforeShow locks the bank account and proposes a cash account. PostData fills the voucher from
 * the value row and the cheque number, and writes the cash account row from inside PostCheque
 * before the base posts. ResumenText puts the same cheque number into the confirmation text.
 */
#include "qntrcli/treasury/uBcoChqPropioEmision.h"

#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>

namespace BcoChqPropioEmisionUnit {

constexpr int IssuePrc = 47;
constexpr int Cash = 1;
constexpr int OwnChequesBox = 102;
constexpr int MovementIn = 1;
constexpr int NormalMovement = 1;

} // namespace BcoChqPropioEmisionUnit

TdlgBcoChqPropioEmision::TdlgBcoChqPropioEmision(QWidget* owner)
    : TdlgCustomCbteBco(owner)
{
    using namespace BoundControls;
    // The box is bound to BENEF_CHQ of the value row, the same field that its button fills from
    // the person list.
    edBenef = Bound<TDBButtonEdit>(*this, QStringLiteral("edBenef"), pnlCheque, dsValor, "BENEF_CHQ");
    edBenef->OnButtonClick = [this](TButtonEdit&, int) { SelectBeneficiario(); };
    lyCheque->addRow(BuddyLabel(pnlCheque, QStringLiteral("Beneficiario :"), edBenef), edBenef);
    cbALaOrden = CreateComponent<TComboBox>(QStringLiteral("cbALaOrden"), pnlCheque);
    // The order matters: PostData stores index 0 as S and anything else as N.
    cbALaOrden->addItems({QStringLiteral("Si"), QStringLiteral("No")});
    lyCheque->addRow(BuddyLabel(pnlCheque, QStringLiteral("A la Orden :"), cbALaOrden), cbALaOrden);
}

int TdlgBcoChqPropioEmision::EmitirCheque(const QString& NroChq, int CtaID, int PtoVta, int ChequeraID)
{
    return Execute<TdlgBcoChqPropioEmision>(
        {int(dmInsert), 0, BcoChqPropioEmisionUnit::IssuePrc, NroChq, CtaID, PtoVta, ChequeraID});
}

void TdlgBcoChqPropioEmision::InitForm()
{
    TdlgCustomCbteBco::InitForm();
    MDC().OpenValTiposByPrc(BcoChqPropioEmisionUnit::IssuePrc);
}

void TdlgBcoChqPropioEmision::BeforeShow()
{
    using namespace BcoChqPropioEmisionUnit;
    TdlgCustomCbteBco::BeforeShow();
    cbALaOrden->setCurrentIndex(0);
    frmCtaBco->SetCtaID(BcoCtaID);
    frmCtaBco->SetReadOnly(true);
    // The own cheques' box first; any cash box may then be chosen.
    frmCtaCaja->SetCtaTipoUsrPc(OwnChequesBox);
    // An id of 0 or below means that no account of type 102 was found, so one of type 1 is
    // proposed instead.
    if (frmCtaCaja->CtaID() <= 0)
        frmCtaCaja->SetCtaTipoUsrPc(Cash);
    frmCtaCaja->SetCtaTipoFilter(Cash);
    edImporte->setFocus();
}

void TdlgBcoChqPropioEmision::SelectBeneficiario()
{
    Variant person;
    // The name is read from item 1, so a result needs at least two items. A cancelled or shorter
    // one leaves the beneficiary as it was.
    if (ExecuteWithResult<TdlgSelectPersonas>({}, person) != mrOk || !person.isArray() || person.count() < 2)
        return;
    TFBClientDataSet& value = *MDC().tbFPValores;
    if (!value.IsEditing())
        value.Edit();
    value.FieldByName(QStringLiteral("BENEF_CHQ"))->SetAsString(person[1].toString());
}

void TdlgBcoChqPropioEmision::PostData()
{
    using namespace BcoChqPropioEmisionUnit;
    PrepareCheque();
    TMDC& mdc = MDC();
    TFBClientDataSet& value = *mdc.tbFPValores;
    // There is no Edit call here, so this relies on PrepareCheque leaving the value row editable.
    value.FieldByName(QStringLiteral("A_LA_ORDEN"))
        ->SetAsString(cbALaOrden->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N"));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(value.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    // A default Currency is zero, so the voucher is issued with no balance.
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    cbte.FieldByName(QStringLiteral("CBTE_PTOVTA"))->SetAsInteger(PtoVtaCheque);
    // The text is trimmed and read as an integer, so " 00045 " is stored as 45. A text that is not
    // a number gives 0.
    cbte.FieldByName(QStringLiteral("CBTE_NRO"))->SetAsInteger(NroChq.trimmed().toInt());
    cbte.FieldByName(QStringLiteral("FEC_VENC"))->SetValue(value.FieldByName(QStringLiteral("FECHA"))->Value());
    // The callback holds the locals by reference, so it has to run before PostCheque returns.
    PostCheque([&] {
        // The cheque waits in the cash account until it is handed over.
        TFBClientDataSet& accounts = *mdc.tbFPCtas;
        // Rows from an earlier attempt are dropped first, so that posting again does not leave two
        // cash account rows.
        accounts.DeleteAll();
        accounts.Append();
        accounts.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(frmCtaCaja->CtaID());
        accounts.FieldByName(QStringLiteral("CUENTA"))->SetAsString(frmCtaCaja->Cuenta());
        accounts.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetAsInteger(MovementIn);
        accounts.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->SetAsInteger(NormalMovement);
        accounts.Post();
    });
    TdlgCustomCbteBco::PostData();
}

// The voucher is numbered by the cheque (the book's point of sale and the
// cheque's number), not by a voucher book: the question says so.
void TdlgBcoChqPropioEmision::ResumenText(QString& Text)
{
    TdlgCustomCbteBco::ResumenText(Text);
    // The replacement works only if the base text holds exactly this label and number; otherwise
    // the text stays unchanged. For book 3, cheque 00045 and letter X the question shows "Número:
    // 3-45-X".
    Text.replace(QStringLiteral("Número: ") + FormatCbteNro(),
                 QStringLiteral("Número: %1-%2-%3").arg(PtoVtaCheque).arg(NroChq.trimmed().toInt()).arg(GetCbteLetra()));
}

#include "moc_uBcoChqPropioEmision.cpp"
