/*
 * Builds the entry form around one account picker and carries the clerk's choices into the voucher
 * dataset. The constructor makes the header, the footer grid and the book action; FormCreate
 * rearranges the footer, and InitForm attaches the dataset and sets how the number is entered.
 * BeforeShow resets the picker and number for each showing. On saving, PostData copies the picked
 * account into the inherited EntidadID and CtaID, completes the voucher's fields and leaves the
 * posting itself to the base. HasTalonario() decides in several places whether the number comes
 * from the book or from the typed text.
 */
#include "qntrcli/treasury/uCustomCbteCta.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QRegularExpressionValidator>

TdlgCustomCbteCta::TdlgCustomCbteCta(QWidget* owner)
    : TdlgCustomCbte(owner)
{
    using namespace BoundControls;
    pnlCbteHeader = CreateComponent<QWidget>(QStringLiteral("pnlCbteHeader"), ClientArea());
    auto* grid = new QGridLayout(pnlCbteHeader);
    grid->setContentsMargins(0, 0, 0, 0);
    frmCta = CreateComponent<TfrmCuenta>(QStringLiteral("frmCta"), pnlCbteHeader);
    edDatos = CreateComponent<TTextEdit>(QStringLiteral("edDatos"), pnlCbteHeader);
    edDatos->SetReadOnly(true);
    // Without focus the read-only box is skipped by Tab and by mouse clicks.
    edDatos->setFocusPolicy(Qt::NoFocus);

    edCbteNroText = CreateComponent<TButtonEdit>(QStringLiteral("edCbteNroText"), pnlCbteHeader);
    edCbteNroText->setAlignment(Qt::AlignCenter);
    QFont bold = edCbteNroText->font();
    bold.setBold(true);
    edCbteNroText->setFont(bold);
    edCbteNroText->OnButtonClick = [this](TButtonEdit&, int) { acTalonarioExecute(); };

    // The source has no dataset yet; InitForm attaches DataSet() to it after the base's own
    // InitForm.
    m_dsCbte = CreateComponent<TDataSource>(QStringLiteral("dsCbteHeader"), this);
    edFecEmision = Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), pnlCbteHeader, m_dsCbte, "FEC_EMISION");

    grid->addWidget(frmCta, 0, 0, 1, 2);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("&Número :"), edCbteNroText), 0, 2);
    grid->addWidget(edCbteNroText, 0, 3);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Entidad :"), edDatos), 1, 0);
    grid->addWidget(edDatos, 1, 1);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fecha :"), edFecEmision), 1, 2);
    grid->addWidget(edFecEmision, 1, 3);
    grid->setColumnStretch(1, 1);
    // The base puts its footer below the header.
    if (!ClientArea()->layout())
        new QVBoxLayout(ClientArea());
    // The cast needs a box layout in the client area; a descendant that puts a grid or form layout
    // there would leave it null. Index 0 keeps the header above whatever the base has added.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(0, pnlCbteHeader);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    GridColumn text;
    text.fieldName = QStringLiteral("TEXTO");
    GridColumn total;
    total.fieldName = QStringLiteral("Total");
    total.width = 118;
    tvCbtePie->SetColumns({text, total});
    tvCbtePie->SetHeaderVisible(false);
    tvCbtePie->SetGridLinesVisible(false);
    tvCbtePie->SetColumnAutoWidth(true);

    acTalonario = CreateAction(QStringLiteral("acTalonario"), QStringLiteral("Talonario"));
    acTalonario->SetOnExecute([this](TAction&) { acTalonarioExecute(); });
}

TdlgCustomCbteCta::~TdlgCustomCbteCta() = default;

// The base's FormCreate goes first because its notes control is moved here. Taking pcCbteFooter()
// out of the area's layout and adding it to footerLayout makes it a child of the new footer panel,
// and tvCbtePie follows the same way. The stretch of 1 gives the spare width to the notes.
void TdlgCustomCbteCta::FormCreate()
{
    TdlgCustomCbte::FormCreate();
    // The footer's rows beside the inherited notes.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* footer = new QWidget(ClientArea());
    footer->setObjectName(QStringLiteral("pnlCbteFooter"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    area->removeWidget(pcCbteFooter());
    footerLayout->addWidget(pcCbteFooter(), 1);
    footerLayout->addWidget(tvCbtePie);
    area->addWidget(footer);
    // Routed through CtaChange, which reads OnCuentaChange at each change, so the opener can
    // assign that handler after the form is built.
    frmCta->OnChange = [this](TfrmPicker& Sender, bool Found) { CtaChange(Sender, Found); };
}

void TdlgCustomCbteCta::InitForm()
{
    TdlgCustomCbte::InitForm();
    m_dsCbte->SetDataSet(DataSet());
    frmCta->SetCtaTipoFilter(CtaTipoFilter);
    SetUsaTalonario(UsaTalonario());
}

// True makes the number a display with a button to change the book; false makes it a field the
// clerk can focus and type in. CheckTalonario may later hide the button again.
void TdlgCustomCbteCta::SetUsaTalonario(bool Value)
{
    // Digits only.
    edCbteNroText->SetButtonsVisible(Value);
    edCbteNroText->SetReadOnly(Value);
    edCbteNroText->setFocusPolicy(Value ? Qt::NoFocus : Qt::StrongFocus);
    // The pattern also accepts an empty text, so a missing number is not stopped here but asked
    // about in PostData. The validator belongs to the edit and is freed with it.
    edCbteNroText->setValidator(
        Value ? nullptr : new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCbteNroText));
}

// The order matters: the date and letter are filled in before CheckTalonario runs, and ShowCbteNro
// comes last so that it shows the number of the book in force by then. A date already present is
// kept.
void TdlgCustomCbteCta::BeforeShow()
{
    TdlgCustomCbte::BeforeShow();
    // A new voucher is dated the working day.
    if (TFBClientDataSet* cbte = DataSet(); cbte && cbte->IsEditing())
        if (TField* fecha = cbte->FindField(QStringLiteral("FEC_EMISION")); fecha && fecha->IsNull())
            fecha->SetAsDateTime(::UserSession().GetWorkDate());
    frmCta->Clear();
    frmCta->FocusEdit();
    edDatos->clear();
    if (GetCbteLetra().isEmpty())
        SetCbteLetra(QStringLiteral("X"));
    CheckTalonario();
    ShowCbteNro();
}

// Once the base has checked the book, the button stays only if there is something to choose from:
// a high bound of 0 hides it, 1 shows it. Without a book the button is left as SetUsaTalonario put
// it.
void TdlgCustomCbteCta::CheckTalonario()
{
    TdlgCustomCbte::CheckTalonario();
    if (HasTalonario())
        edCbteNroText->SetButtonsVisible(Talonario->GetCandidatosHighBound() > 0);
}

// Without a book this empties the box, so calling it also discards a number typed by hand.
void TdlgCustomCbteCta::ShowCbteNro()
{
    if (HasTalonario())
        edCbteNroText->setText(FormatCbteNro());
    else
        edCbteNroText->clear();
}

void TdlgCustomCbteCta::acTalonarioExecute()
{
    SelectTalonario();
    ShowCbteNro();
}

// The typed text gives its value, and 0 when it holds no usable int: " 123 " gives 123, while an
// empty box or 99999999999, which overflows, gives 0. PostData treats 0 as a missing number.
int TdlgCustomCbteCta::GetCbteNro()
{
    if (HasTalonario())
        return TdlgCustomCbte::GetCbteNro();
    bool number = false;
    const int typed = edCbteNroText->text().trimmed().toInt(&number);
    return number ? typed : 0;
}

void TdlgCustomCbteCta::CtaChange(TfrmPicker& Sender, bool Found)
{
    if (OnCuentaChange)
        OnCuentaChange(Sender, Found);
}

// PostData takes the account from frmCta->CtaID(), so accounts typed into the form's pickers have
// to be looked up by then.
void TdlgCustomCbteCta::BeforeSave()
{
    TdlgCustomCbte::BeforeSave();
    LookUpTypedCtas(Components());
}

void TdlgCustomCbteCta::PostData()
{
    // Any answer but yes calls Abort() before a field of the voucher has been written.
    if (!HasTalonario() && GetCbteNro() <= 0
        && AskWarning(QStringLiteral("No se ha ingresado el número del comprobante\r\n¿Continúa?")) != mrYes)
        Abort();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The voucher is for the account's owner.
    EntidadID = frmCta->CtaID() > 0 ? frmCta->GetCuentas().ID : 0;
    // With no account picked CtaID keeps the value it had, whereas EntidadID has just been set to
    // 0.
    if (frmCta->CtaID() > 0)
        CtaID = frmCta->CtaID();
    cbte.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetValue(GetCtaMovOperId());
    // The day's totals of a process against its cash limits count the vouchers by it.
    if (TField* process = cbte.FindField(QStringLiteral("PRC_ID")); process && PrcID > 0)
        process->SetAsInteger(PrcID);
    // Only an empty imputation date is filled from the issue date; one set earlier stays.
    TField* imputation = cbte.FieldByName(QStringLiteral("FEC_IMPUT"));
    if (imputation->IsNull())
        imputation->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    // The payment values receive the account and operation before the base posts. An empty
    // operation is passed as 0.
    if (Valores && CtaID > 0) {
        const Variant oper = GetCtaMovOperId();
        Valores->AddCtaToValores(CtaID, oper.isEmptyOrNull() ? 0 : oper.toInt());
    }
    TdlgCustomCbte::PostData();
}

#include "moc_uCustomCbteCta.cpp"
