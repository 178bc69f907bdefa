/*
 * Runs the entry form for a transfer, with two account pickers under a date and a number. The
 * constructor lays out the header and forwards picker changes to the opener's handlers; InitForm
 * binds the dataset, filters both pickers alike and stores the numbering mode in m_usaTalonario.
 * BeforeShow, GetCbteNro and PostData all follow that stored mode. PostData fills the inherited
 * EntidadID and CtaID and the voucher's fields, then hands over to the base.
 */
#include "qntrcli/treasury/uCustomCbteCtasMov.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRegularExpressionValidator>

namespace CustomCbteCtasMovUnit {

// Renames the first label found inside the frame, at any depth, and does nothing if it has none.
// It lets two frames of the same class read as origin and destination.
void caption(TfrmCuenta& frame, const QString& text)
{
    if (auto* label = frame.findChild<TLabel*>())
        label->setText(text);
}

} // namespace CustomCbteCtasMovUnit

TdlgCustomCbteCtasMov::TdlgCustomCbteCtasMov(QWidget* owner)
    : TdlgCustomCbte(owner)
{
    using namespace BoundControls;
    pnlCbteHeader = CreateComponent<QWidget>(QStringLiteral("pnlCbteHeader"), ClientArea());
    lyCbteHeader = new QGridLayout(pnlCbteHeader);
    lyCbteHeader->setContentsMargins(0, 0, 0, 0);
    dsCbteHeader = CreateComponent<TDataSource>(QStringLiteral("dsCbteHeader"), this);
    edFecEmision = Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), pnlCbteHeader, dsCbteHeader, "FEC_EMISION");
    edCbteNro = CreateComponent<TTextEdit>(QStringLiteral("edCbteNro"), pnlCbteHeader);
    edCbteNro->setAlignment(Qt::AlignCenter);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fecha :"), edFecEmision), 0, 0);
    lyCbteHeader->addWidget(edFecEmision, 0, 1);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("&Número :"), edCbteNro), 0, 2);
    lyCbteHeader->addWidget(edCbteNro, 0, 3);
    auto* cuentas = new QGroupBox(QStringLiteral(" Cuentas "), pnlCbteHeader);
    cuentas->setObjectName(QStringLiteral("gbCuentas"));
    auto* accounts = new QVBoxLayout(cuentas);
    frmCtaOrg = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaOrg"), cuentas);
    frmCtaDst = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaDst"), cuentas);
    CustomCbteCtasMovUnit::caption(*frmCtaOrg, QStringLiteral("Origen :"));
    CustomCbteCtasMovUnit::caption(*frmCtaDst, QStringLiteral("Destino :"));
    accounts->addWidget(frmCtaOrg);
    accounts->addWidget(frmCtaDst);
    // The accounts group spans all four columns, under the date and number pairs of row 0.
    lyCbteHeader->addWidget(cuentas, 1, 0, 1, 4);
    lyCbteHeader->setColumnStretch(1, 1);
    if (!ClientArea()->layout())
        new QVBoxLayout(ClientArea());
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(0, pnlCbteHeader);
    // The handler is tested at each change, not here, so it may be assigned after construction or
    // left empty.
    frmCtaOrg->OnChange = [this](TfrmPicker& Sender, bool Found) {
        if (OnCtaOrgChange)
            OnCtaOrgChange(Sender, Found);
    };
    frmCtaDst->OnChange = [this](TfrmPicker& Sender, bool Found) {
        if (OnCtaDstChange)
            OnCtaDstChange(Sender, Found);
    };
}

void TdlgCustomCbteCtasMov::InitForm()
{
    TdlgCustomCbte::InitForm();
    dsCbteHeader->SetDataSet(DataSet());
    frmCtaOrg->SetCtaTipoFilter(CtaTipoFilter);
    frmCtaDst->SetCtaTipoFilter(CtaTipoFilter);
    // Read once, after the base's InitForm; the later steps use this copy, so a change in the
    // definition while the form lives does not alter the number box.
    m_usaTalonario = UsaTalonario();
    // Numbered by hand: digits only, typed by the clerk.
    edCbteNro->SetReadOnly(m_usaTalonario);
    edCbteNro->setFocusPolicy(m_usaTalonario ? Qt::NoFocus : Qt::StrongFocus);
    // The validator limits what can be typed, but the box can still be left empty; PostData asks
    // about that case.
    if (!m_usaTalonario)
        edCbteNro->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+")), edCbteNro));
}

// Puts the voucher in edit before the date is written and empties both pickers, so no account
// carries over from an earlier showing. The working day is used only where no issue date exists.
void TdlgCustomCbteCtasMov::BeforeShow()
{
    TdlgCustomCbte::BeforeShow();
    dsCbteHeader->SetDataSet(DataSet());
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    if (TField* fecha = cbte.FindField(QStringLiteral("FEC_EMISION")); fecha && fecha->IsNull())
        fecha->SetAsDateTime(::UserSession().GetWorkDate());
    frmCtaOrg->Clear();
    frmCtaDst->Clear();
    frmCtaOrg->FocusEdit();
    // The book's number appears only if a book is really in use; otherwise the box starts blank,
    // ready for typing when numbering is by hand.
    edCbteNro->setText(m_usaTalonario && HasTalonario() ? FormatCbteNro() : QString());
}

// Numbers from a book come from the base. A typed "45" gives 45; a blank text or one too large for
// an int gives 0, which PostData takes as not entered.
int TdlgCustomCbteCtasMov::GetCbteNro()
{
    if (m_usaTalonario)
        return TdlgCustomCbte::GetCbteNro();
    bool number = false;
    const int typed = edCbteNro->text().trimmed().toInt(&number);
    return number ? typed : 0;
}

void TdlgCustomCbteCtasMov::PostData()
{
    // The question comes before any field is written; only a yes goes on without a number.
    if (!m_usaTalonario && GetCbteNro() <= 0
        && AskWarning(QStringLiteral("No se ha ingresado el número del comprobante\r\n¿Continúa?")) != mrYes)
        Abort();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Only the origin picker feeds the inherited fields; frmCtaDst is not read here. An origin
    // without a valid account gives entity 0.
    EntidadID = frmCtaOrg->CtaID() > 0 ? frmCtaOrg->GetCuentas().ID : 0;
    CtaID = frmCtaOrg->CtaID();
    cbte.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetValue(GetCtaMovOperId());
    // The imputation date is overwritten with the issue date on every save, even if it already had
    // a value.
    cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    TdlgCustomCbte::PostData();
}

#include "moc_uCustomCbteCtasMov.cpp"
