/*
 * Edits one cheque in a dialog bound to the shared tbValChqEdit dataset. EditCheque() packs the
 * cheque's id and type into the parameters, SetParams unpacks them, and InitForm opens the dataset
 * on that id. BeforeShow then locks the fields that may not change, which depends on the type, the
 * state and the server's checks, so it needs the dataset already open. PostData validates the
 * amount and the dates before the base class posts, and AfterShow closes the dataset.
 */
#include "qntrcli/treasury/uValChqEdit.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace ValChqEditUnit {

constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
constexpr int Deposited = 2;
// The server's checks of what may still change of a cheque.
constexpr int ReceivedDatesCheck = 33;
constexpr int OwnAmountCheck = 43;

TMDO& mdo() { return *TCustomDM::Find<TMDO>(); }

} // namespace ValChqEditUnit

TdlgValChqEdit::TdlgValChqEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsValChqEdit(CreateComponent<TDataSource>(QStringLiteral("dsValChqEdit")))
{
    using namespace BoundControls;
    // The same dataset is given to the base in FormCreate, so the bound controls and DataSet()
    // work on one record.
    dsValChqEdit->SetDataSet(ValChqEditUnit::mdo().tbValChqEdit);
    auto* layout = new QFormLayout(ClientArea());
    // Adds the labelled row and returns the control with its own type, so each member is created,
    // placed and assigned in one expression.
    const auto add = [&](auto* edit, const char* caption) {
        layout->addRow(BuddyLabel(ClientArea(), QString::fromUtf8(caption), edit), edit);
        return edit;
    };
    edNroChq = add(Bound<TDBTextEdit>(*this, QStringLiteral("edNroChq"), ClientArea(), dsValChqEdit, "NRO_CHQ"),
                   "Nº Cheque :");
    edImporte = add(Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsValChqEdit, "IMPORTE"),
                    "Importe :");
    edBcoNroCta =
        add(Bound<TDBTextEdit>(*this, QStringLiteral("edBcoNroCta"), ClientArea(), dsValChqEdit, "BCO_NRO_CTA"),
            "Nº Cuenta :");
    edCuit = add(Bound<TDBTextEdit>(*this, QStringLiteral("edCuit"), ClientArea(), dsValChqEdit, "CUIT"), "C.U.I.T. :");
    edBenef = add(Bound<TDBTextEdit>(*this, QStringLiteral("edBenef"), ClientArea(), dsValChqEdit, "BENEF_CHQ"),
                  "Beneficiario :");
    edFecEmision =
        add(Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), ClientArea(), dsValChqEdit, "FEC_EMISION"),
            "Fec. Emisión :");
    edFecCD = add(Bound<TDBDateEdit>(*this, QStringLiteral("edFecCD"), ClientArea(), dsValChqEdit, "FEC_CD"),
                  "Fec. Venc. :");
    edFecha = add(Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsValChqEdit, "FECHA"),
                  "Fec. Cobro :");
}

int TdlgValChqEdit::EditCheque(int ValID, int ValTipoID)
{
    // SetParams reads the id at position 2 and the type at 3: EditCheque(50, 3) sends 50 and 3
    // there, after the edit mode and the 1.
    return Execute<TdlgValChqEdit>({int(dmEdit), 1, ValID, ValTipoID});
}

void TdlgValChqEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Edición de Cheque"));
    SetDataSet(ValChqEditUnit::mdo().tbValChqEdit);
}

void TdlgValChqEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ValID = GetParam(Params, 2, 0).toInt();
    ValTipoID = GetParam(Params, 3, 0).toInt();
}

void TdlgValChqEdit::InitForm()
{
    TDataBaseDialog::InitForm();
    TFBClientDataSet& cheque = *DataSet();
    // The dataset may still be open on another cheque; closing it makes Open() fetch with the new
    // VAL_ID.
    cheque.Close();
    cheque.Params().ParamByName(QStringLiteral("VAL_ID")).SetValue(ValID);
    cheque.Open();
}

void TdlgValChqEdit::BeforeShow()
{
    using namespace ValChqEditUnit;
    TDataBaseDialog::BeforeShow();
    // For an own cheque one server check decides both the amount and the issue date, while number,
    // account and C.U.I.T. are locked whatever it answers. A type other than own or received
    // leaves the controls as they were.
    if (ValTipoID == OwnCheque) {
        const bool amountEditable = mdo().CheckValCodeEdit(ValID, OwnAmountCheck);
        edImporte->setEnabled(amountEditable);
        edFecEmision->setEnabled(amountEditable);
        for (QWidget* fixed : {static_cast<QWidget*>(edNroChq), static_cast<QWidget*>(edBcoNroCta),
                               static_cast<QWidget*>(edCuit)})
            fixed->setEnabled(false);
    } else if (ValTipoID == ReceivedCheque) {
        edImporte->setEnabled(false);
        const TField* state = DataSet()->FindField(QStringLiteral("VAL_EST_ID"));
        // A state other than 2 locks both dates without asking the server. With state 2, or no
        // state field, the check decides. Its true means locked, the opposite sense of
        // CheckValCodeEdit above, where true means editable.
        const bool datesFixed =
            (state && state->AsInteger() != Deposited) || mdo().CheckValCode(ValID, ReceivedDatesCheck);
        edFecCD->setEnabled(!datesFixed);
        edFecha->setEnabled(!datesFixed);
    }
}

void TdlgValChqEdit::PostData()
{
    TFBClientDataSet& cheque = *DataSet();
    const auto date = [&cheque](const char* name) { return cheque.FieldByName(QString::fromLatin1(name)); };
    // Currency() is zero, so zero and negative amounts are both refused.
    if (cheque.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() <= Currency())
        RaiseCliError(QStringLiteral("El cheque debe tener un importe mayor que 0."));
    // The three dates are tested for null first, because the comparisons further down only make
    // sense between real dates.
    if (date("FEC_EMISION")->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de emisión."));
    if (date("FEC_CD")->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de Vencimiento."));
    if (date("FECHA")->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de cobro."));
    // Equal dates pass both comparisons. Issued on the 10th, due on the 10th and collected on the
    // 12th is accepted; collected on the 9th is refused. Together they also keep the collection
    // date from falling before the issue date.
    if (date("FEC_EMISION")->AsDateTime() > date("FEC_CD")->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de vencimiento del Cheque debe ser mayor o igual a la fecha de emisión."));
    if (date("FEC_CD")->AsDateTime() > date("FECHA")->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de cobro del cheque debe ser mayor o igual a la fecha de vencimiento."));
    // Comes last, since each failed check throws and so nothing reaches the base's posting.
    TDataBaseDialog::PostData();
}

void TdlgValChqEdit::AfterShow()
{
    // The dataset outlives this dialog in the data module, so it is closed here and not left open
    // on the cheque.
    ValChqEditUnit::mdo().tbValChqEdit->Close();
    TDataBaseDialog::AfterShow();
}

#include "moc_uValChqEdit.cpp"
