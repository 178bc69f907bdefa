/*
 * Builds and runs the header of a voucher issued to a client: client picker, account, sale
 * condition, number and dates, plus a line computed from the client's agreement. Choosing a client
 * drives most of it: ClienteChanged derives the letter, then the voucher book and number, the tax
 * flags, the address text and the account filter, and finally calls OnClienteChange. InitForm
 * binds the header's date editors to the dataset, and BeforeShow empties the header and then fills
 * in defaults, so both rely on the base class steps they call. Setting an agreement replaces the
 * line of the previous one and recomputes its price from the remaining lines. On OK, PostData
 * checks the due date and the account limits and sets CtaID before the base class posts.
 */
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "common/Exceptions.h"
#include "common/qnUtils.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/vouchers/uCbteCondVtaBox.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/FieldDataLink.h"
#include "vcl/Memos.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QBoxLayout>
#include <QFont>
#include <QGridLayout>
#include <QScopeGuard>

namespace CustomCbteCliUnit {

using namespace BoundControls;

const QString kCrLf = QStringLiteral("\r\n");

// A column the dataset does not carry reads as an empty string, so display text can be built from
// sets with differing columns.
QString text(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

// A missing column reads as 0, so a comparison such as IB_TIPO_ID == 1 is simply false when the
// column is absent.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field ? field->AsInteger() : 0;
}

// Descendants declare different line columns; ApplyConvenio writes through this so that a column
// one of them lacks is skipped instead of failing.
void setIfPresent(TClientDataSet& dataSet, const char* name, const Variant& value)
{
    if (TField* field = dataSet.FindField(QLatin1String(name)))
        field->SetValue(value);
}

// The lines' total: the descendant's aggregate when it declares one.
Currency linesTotal(TFBClientDataSet& lines)
{
    // A null aggregate counts as zero, and the rows are not summed a second time.
    if (const TField* total = lines.FindField(QStringLiteral("Total")))
        return total->IsNull() ? Currency() : total->AsCurrency();
    // Without an aggregate the rows are added up on a cloned cursor, so the current row of the
    // real line set does not move while the clerk is working on it.
    Currency sum;
    TClientDataSet cursor;
    cursor.CloneCursor(&lines, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        sum += cursor.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    return sum;
}

// Locates again after each delete until nothing matches, so several lines with the same article
// all go.
void deleteLinesOf(TFBClientDataSet& lines, int ArtID)
{
    while (lines.Locate(QStringLiteral("ART_ID"), ArtID))
        lines.Delete();
}

} // namespace CustomCbteCliUnit

TdlgCustomCbteCli::TdlgCustomCbteCli(QWidget* owner)
    : TdlgCustomCbte(owner)
{
    // The header comes first because the callbacks at the end of this constructor are assigned to
    // frmCliente, which createHeader makes.
    createHeader();
    acTalonario = CreateAction(QStringLiteral("acTalonario"), QStringLiteral("Talonario"));
    acTalonario->SetOnExecute([this](TAction&) { acTalonarioExecute(); });
    acLoadCliGen = CreateAction(QStringLiteral("acLoadCliGen"), QStringLiteral("Cliente genérico"));
    acLoadCliGen->SetShortCut(QKeySequence(Qt::Key_F3));
    acLoadCliGen->SetOnExecute([this](TAction&) { acLoadCliGenExecute(); });
    acLoadCli = CreateAction(QStringLiteral("acLoadCli"), QStringLiteral("Buscar cliente"));
    acLoadCli->SetShortCut(QKeySequence(Qt::Key_F6));
    acLoadCli->SetOnExecute([this](TAction&) { acLoadCliExecute(); });
    acViewCliNotas = CreateAction(QStringLiteral("acViewCliNotas"), QStringLiteral("Notas del cliente"));
    acViewCliNotas->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    acViewCliNotas->SetOnExecute([this](TAction&) { acViewCliNotasExecute(); });
    frmCliente->OnChange = [this](TfrmPicker& Sender, bool Found) { ClienteChanged(Sender, Found); };
    frmCliente->OnCbteDatos = [this](TfrmCliente&) { ShowCbteDatos(); };
}

// Defaulted here, where TCbteCondVtaBox is a complete type, as the unique_ptr holding it needs to
// destroy it.
TdlgCustomCbteCli::~TdlgCustomCbteCli() = default;

// ---- creation ---------------------------------------------------------------------

void TdlgCustomCbteCli::createHeader()
{
    using namespace CustomCbteCliUnit;
    pnlCbteHeader = CreateComponent<QWidget>(QStringLiteral("pnlCbteHeader"), ClientArea());
    auto* grid = new QGridLayout(pnlCbteHeader);
    grid->setContentsMargins(0, 0, 0, 0);

    frmCliente = CreateComponent<TfrmCliente>(QStringLiteral("frmCliente"), pnlCbteHeader);
    edDatos = CreateComponent<TTextEdit>(QStringLiteral("edDatos"), pnlCbteHeader);
    edDatos->SetReadOnly(true);
    edDatos->setFocusPolicy(Qt::NoFocus);
    // The frame can be null, which is why the layout below, BeforeShow, ClienteChanged and the OK
    // checks each test frmCta before using it.
    frmCta = CreateCuentaFrame(pnlCbteHeader, QStringLiteral("frmCta"));

    m_condVta = std::make_unique<TCbteCondVtaBox>(*this, pnlCbteHeader);
    dsCondVta = m_condVta->Source();
    cbCondVta = m_condVta->Box();

    edCbteNroText = CreateComponent<TButtonEdit>(QStringLiteral("edCbteNroText"), pnlCbteHeader);
    edCbteNroText->SetReadOnly(true);
    edCbteNroText->setAlignment(Qt::AlignCenter);
    QFont bold = edCbteNroText->font();
    bold.setBold(true);
    edCbteNroText->setFont(bold);
    edCbteNroText->SetButtonsVisible(true);
    edCbteNroText->OnButtonClick = [this](TButtonEdit&, int) { edCbteNroTextPropertiesButtonClick(); };

    // Has no dataset yet; InitForm attaches the voucher's dataset, and both date editors follow it
    // from then on.
    m_dsCbte = CreateComponent<TDataSource>(QStringLiteral("dsCbteHeader"), this);
    edFecEmision = CreateComponent<TDBDateEdit>(QStringLiteral("edFecEmision"), pnlCbteHeader);
    edFecEmision->DataBinding()->SetDataField(QStringLiteral("FEC_EMISION"));
    edFecEmision->DataBinding()->SetDataSource(m_dsCbte);
    edFecVencimiento = CreateComponent<TDBDateEdit>(QStringLiteral("edFecVencimiento"), pnlCbteHeader);
    edFecVencimiento->DataBinding()->SetDataField(QStringLiteral("FEC_VENC"));
    edFecVencimiento->DataBinding()->SetDataSource(m_dsCbte);

    grid->addWidget(frmCliente, 0, 0, 1, 2);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("&Número :"), edCbteNroText), 0, 2);
    grid->addWidget(edCbteNroText, 0, 3);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Datos :"), edDatos), 1, 0);
    grid->addWidget(edDatos, 1, 1);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("&Fecha :"), edFecEmision), 1, 2);
    grid->addWidget(edFecEmision, 1, 3);
    if (frmCta)
        grid->addWidget(frmCta, 2, 0, 1, 2);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. &Venc :"), edFecVencimiento), 2, 2);
    grid->addWidget(edFecVencimiento, 2, 3);
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Cond. Vta. :"), cbCondVta), 3, 0);
    grid->addWidget(cbCondVta, 3, 1);
    grid->setColumnStretch(1, 1);

    // The base puts its footer below the header.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    if (!area)
        area = new QVBoxLayout(ClientArea());
    area->insertWidget(0, pnlCbteHeader);

    // QComboBox::activated comes from the clerk's choice and not from code setting the box, so
    // showing or restoring a condition does not run the handler again.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { cbCondVtaPropertiesEditValueChanged(); });
    // editingFinished also arrives when the field merely loses focus, so fecEmisionEdited compares
    // dates before doing any work.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionEdited(); });
}

void TdlgCustomCbteCli::FormCreate()
{
    // The flags below are starting values, set after the base class step. FUsaCuenta is written
    // directly, without the CtaRequired test that SetUsaCuenta makes.
    TdlgCustomCbte::FormCreate();
    FConvArtEnabled = true;
    FPercepIIBB = false;
    FUsaCuenta = true;
    frmCliente->SetShowNotas(false);
}

void TdlgCustomCbteCli::InitForm()
{
    // The base class step runs first because the lines below use its dataset and PrcID.
    TdlgCustomCbte::InitForm();
    m_dsCbte->SetDataSet(DataSet());
    // Paired with ReleaseList in AfterShow: the list stays held while BeforeShow chooses the
    // condition to show.
    m_condVta->HoldList();
    frmCliente->SetPrcID(PrcID);
    // A permission rule withdraws the action by disabling it or taking its handler.
    const bool notesAvailable = acViewCliNotas->Enabled() && acViewCliNotas->OnExecute();
    frmCliente->SetShowNotas(notesAvailable && BzoNotasView());
}

void TdlgCustomCbteCli::BeforeShow()
{
    // The header is emptied before the base class prepares the voucher, so what the previous
    // voucher displayed is gone before the new defaults are written.
    frmCliente->Clear();
    edDatos->clear();
    edDatos->setToolTip(QString());
    if (frmCta)
        frmCta->Clear();
    TdlgCustomCbte::BeforeShow();
    if (frmCta) {
        frmCta->ResetFiltro();
        Variant filter;
        GetCtaTipoFilter(filter);
        // The filter is read after the base class BeforeShow and after ResetFiltro, which would
        // otherwise come on top of it.
        frmCta->SetCtaTipoFilter(filter);
    }
    // Permission for the generic client is set before the default below may select it.
    frmCliente->SetAllowGeneric(EntGenEnabled());
    if (EntGenDefault())
        frmCliente->SetCliGenerico();
    frmCliente->FocusEdit();
    // Only hides the button. CheckTalonario is what shows it again, once a voucher book with
    // candidates is in use.
    if (!UsaTalonario() || !Talonario)
        edCbteNroText->Button(0)->setVisible(false);
    ShowCbteNro();
    m_condVta->ShowCondVta(GetCondVtaId());
    // A new voucher is dated the working day, as if the clerk had typed it.
    if (TFBClientDataSet* ds = DataSet(); ds && ds->IsEditing()) {
        // Only a null date is filled in, so a date already on the record survives.
        if (TField* fecha = ds->FindField(QStringLiteral("FEC_EMISION")); fecha && fecha->IsNull()) {
            fecha->SetAsDateTime(::UserSession().GetWorkDate());
            // Writing the field from code does not raise editingFinished, so the due dates and
            // number are recalculated by an explicit call. The class-qualified name runs this body
            // whatever a descendant defines.
            TdlgCustomCbteCli::edFecEmisionPropertiesEditValueChanged();
        }
    }
    // Remembers the date as shown, so that leaving the date field without changing it triggers no
    // recalculation.
    m_shownFecEmision = fecEmision();
}

void TdlgCustomCbteCli::AfterShow()
{
    m_condVta->ReleaseList();
    TdlgCustomCbte::AfterShow();
}

void TdlgCustomCbteCli::CheckTalonario()
{
    TdlgCustomCbte::CheckTalonario();
    // A high bound of 0 hides the selection button; 1 or more shows it. Without a voucher book the
    // button is left as it was.
    if (Talonario)
        edCbteNroText->Button(0)->setVisible(Talonario->GetCandidatosHighBound() > 0);
}

// ---- handlers ---------------------------------------------------------------------

void TdlgCustomCbteCli::FormShow()
{
    frmCliente->FocusEdit();
}

void TdlgCustomCbteCli::acTalonarioExecute()
{
    // The result is not consulted: the number is formatted again whether or not a different book
    // was chosen.
    SelectTalonario();
    ShowCbteNro();
}

void TdlgCustomCbteCli::edCbteNroTextPropertiesButtonClick()
{
    // Goes through the action instead of calling the handler, so an action whose handler was taken
    // away does nothing from the button either.
    acTalonario->Execute();
}

void TdlgCustomCbteCli::acLoadCliGenExecute()
{
    // The F3 shortcut reaches this even when the generic client is not allowed, so the permission
    // is tested again here.
    if (EntGenEnabled())
        frmCliente->SetCliGenerico();
}

void TdlgCustomCbteCli::acLoadCliExecute()
{
    frmCliente->DoSelect();
}

void TdlgCustomCbteCli::acViewCliNotasExecute()
{
    if (frmCliente->CliID() > 0)
        frmCliente->ShowNotas();
}

void TdlgCustomCbteCli::cbCondVtaPropertiesEditValueChanged()
{
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    TField* condition = ds->FieldByName(QStringLiteral("COND_VTA_ID"));
    // Kept as a Variant so that a condition that was null can be put back as null and not as 0.
    const Variant previous = condition->Value();
    const Variant chosen = cbCondVta->EditValue();
    const int chosenID = chosen.isEmptyOrNull() ? 0 : chosen.toInt();
    // The signal also comes when the same item is picked again; comparing first avoids putting the
    // record into edit for nothing. An empty choice becomes 0 here and is stored as null through
    // Clear.
    if (condition->AsInteger() != chosenID) {
        if (!ds->IsEditing())
            ds->Edit();
        if (chosenID == 0)
            condition->Clear();
        else
            condition->SetAsInteger(chosenID);
    }
    // The clerk is asked only when three things hold together: F_PAGO_ID is 2, TieneValores is
    // false and values have been loaded. Otherwise the new condition simply stands.
    const TField* formaPago = ds->FindField(QStringLiteral("F_PAGO_ID"));
    if (!formaPago || formaPago->AsInteger() != 2 || TieneValores() || IsFPValoresEmpty())
        return;
    static const QString kBreak = QStringLiteral("\r\r\n");
    const QString question = QStringLiteral("El comprobante no acepta valores para la cond. de venta seleccionada.") +
                             kBreak + QStringLiteral("Si cambia de cond. de venta se borrarán los Valores cargados.") +
                             kBreak + QStringLiteral("¿Desea continuar?");
    if (AskWarning(question) == mrYes) {
        ClearFPValores();
        return;
    }
    // On refusal the field and the box are restored together, so the screen and the record keep
    // showing the same condition; the loaded values are untouched.
    condition->SetValue(previous);
    cbCondVta->SetEditValue(previous);
}

TDateTime TdlgCustomCbteCli::fecEmision() const
{
    // No dataset, a closed one, a missing field and a null value all give the default TDateTime,
    // so callers need no separate tests.
    const TFBClientDataSet* ds = DataSet();
    const TField* f = ds && ds->Active() ? ds->FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime();
}

void TdlgCustomCbteCli::fecEmisionEdited()
{
    // The typed text must reach the field first, because fecEmision reads the field and not the
    // editor.
    edFecEmision->DataBinding()->UpdateRecord();
    if (fecEmision() != m_shownFecEmision)
        edFecEmisionPropertiesEditValueChanged();
}

void TdlgCustomCbteCli::edFecEmisionPropertiesEditValueChanged()
{
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const TDateTime fecha = fecEmision();
    // Recorded before the early return below, so a cleared date is also remembered and is not
    // processed again on the next focus change.
    m_shownFecEmision = fecha;
    if (fecha.value() <= 0) {
        // A date of -1 stands for "no issue date"; the number is left alone in this case.
        RecalcVencimientos(TDateTime(-1));
        return;
    }
    RecalcVencimientos(fecha);
    // Only a book with a positive ResetNroBy is asked for a number by date. FecEmision has to be
    // set before GetNextNro is called. With point of sale 3, next number 125 and letter A, the
    // text becomes 3-125-A.
    if (Talonario && Talonario->ResetNroBy > 0) {
        Talonario->FecEmision = fecha;
        edCbteNroText->setText(
            QStringLiteral("%1-%2-%3").arg(Talonario->PtoVta).arg(Talonario->GetNextNro()).arg(Talonario->Letra));
    }
}

// ---- the client ---------------------------------------------------------------------

void TdlgCustomCbteCli::ClienteChanged(TfrmPicker& Sender, bool Found)
{
    Q_UNUSED(Sender);
    using namespace CustomCbteCliUnit;
    // A search that finds nothing leaves the previous client's identity, letter and texts in
    // place.
    if (!Found)
        return;
    TMDO& mdo = RequireModule<TMDO>();
    TFBClientDataSet& client = *mdo.tbCliente;
    // The frame may have released the client's row already: read it again
    // for the steps below and let it go at the end.
    const bool openedHere = !client.Active() || integer(client, "CLI_ID") != frmCliente->CliID();
    if (openedHere)
        mdo.OpenCliente(frmCliente->CliID());
    // The guard closes the row on every way out, exceptions included, but only if it was opened
    // here; a row someone else holds open stays open.
    const auto closeClient = qScopeGuard([&mdo, openedHere] {
        if (openedHere)
            mdo.CloseCliente();
    });

    // Both ids are stored before anything else because the letter, the tax flag and the account
    // filter below are derived from them.
    EntidadID = integer(client, "CLI_ID");
    FCliIvaClasifID = integer(client, "IVA_CLASIF_ID");

    TCbteService& service = GetCbteService();
    const int companyClass = GetSistemaIvaClasif();
    // The order matters: the tax classes give the letter, the book is checked for that letter, and
    // only then is the number shown.
    SetCbteLetra(service.GetCbteLetra(CbteDef->CbteTipoID, companyClass, FCliIvaClasifID));
    CheckTalonario();
    ShowCbteNro();

    if (TFBClientDataSet* ds = DataSet(); ds && ds->IsEditing())
        ds->FieldByName(QStringLiteral("DISCRIMINA_IVA"))
            ->SetAsString(service.DiscriminaIva(companyClass, FCliIvaClasifID) ? QStringLiteral("S")
                                                                                : QStringLiteral("N"));

    // With the system parameter off, FPercepIIBB keeps its value. With it on, only an IB_TIPO_ID
    // of 1 turns the flag on, and another client turns it off again.
    if (ParamSys().IIBB_PercepEnabled)
        SetPercepIIBB(integer(client, "IB_TIPO_ID") == 1);

    {
        // The addresses are open only while FillCbteDatosCli runs; the text below is then read
        // from tbCbteDatos, so this block must come before it.
        mdo.OpenPerDom(integer(client, "PER_ID"));
        const auto closeAddresses = qScopeGuard([&mdo] { mdo.ClosePerDom(); });
        MDC().FillCbteDatosCli(-1);
    }

    const TFBClientDataSet& datos = *MDC().tbCbteDatos;
    // The arguments go in through one arg call, so a percent sign followed by a digit inside an
    // address is not taken for a placeholder.
    edDatos->setText(QStringLiteral("CUIT: %1  Dom.: %2  Tel.: %3  E-Mail: %4")
                         .arg(FormatCUIT(text(client, "CUIT")), text(datos, "FullDom"), text(datos, "Telefono"),
                              text(datos, "Email")));
    // Moves the cursor to the start so that a text longer than the field shows its beginning, the
    // CUIT, and not its end.
    edDatos->setCursorPosition(0);
    edDatos->setToolTip(GetClienteHint());

    if (frmCta) {
        // Cleared before the new client is set, so an account of the previous client cannot remain
        // selected.
        frmCta->Clear();
        frmCta->SetEntidad(CbteDef->BzoID, EntidadID, GetCtaTipoDefId());
    }

    // Called last, so a listener already finds the letter, number, flags and account frame set for
    // the new client.
    if (OnClienteChange)
        OnClienteChange(*this);
}

void TdlgCustomCbteCli::ShowCbteDatos()
{
    using CustomCbteCliUnit::text;
    // Unlike ClienteChanged, this takes the CUIT and the name from tbCbteDatos too, so data
    // entered just for this voucher are shown even with no client row open.
    const TFBClientDataSet& datos = *MDC().tbCbteDatos;
    frmCliente->edRzSoc()->setText(text(datos, "RZ_SOC"));
    edDatos->setText(QStringLiteral("CUIT: %1  Dom.: %2  Tel.: %3  E-Mail: %4")
                         .arg(FormatCUIT(text(datos, "CUIT")), text(datos, "FullDom"), text(datos, "Telefono"),
                              text(datos, "Email")));
    edDatos->setCursorPosition(0);
    edDatos->setToolTip(GetClienteHint());
}

QString TdlgCustomCbteCli::GetClienteHint() const
{
    using namespace CustomCbteCliUnit;
    const TFBClientDataSet& datos = *MDC().tbCbteDatos;
    // Find may return null, and the table may be closed; the hint then leaves out the lines that
    // come from the client row.
    const TMDO* mdo = TCustomDM::Find<TMDO>();
    // The generic client's occasional data have no client row behind them.
    const TFBClientDataSet* client = mdo && mdo->tbCliente->Active() ? mdo->tbCliente : nullptr;
    QString hint = QStringLiteral("C.U.I.T.: %1").arg(FormatCUIT(text(datos, "CUIT"))) + kCrLf +
                   QStringLiteral("IVA: %1").arg(text(datos, "IVA_CLASIF")) + kCrLf;
    if (client)
        hint += QStringLiteral("IIBB: %1").arg(text(*client, "IB_TIPO_DESCR")) + kCrLf;
    hint += QStringLiteral("Dom.: %1").arg(text(datos, "FullDom")) + kCrLf;
    if (client)
        hint += QStringLiteral("Zona: %1").arg(text(*client, "ZONA")) + kCrLf +
                QStringLiteral("Tel.: %1").arg(text(*client, "NRO_TEL")) + kCrLf +
                QStringLiteral("E-Mail: %1").arg(text(*client, "MAIL")) + kCrLf +
                QStringLiteral("Categoría: %1").arg(text(*client, "PLAN"));
    return hint;
}

void TdlgCustomCbteCli::ShowCbteNro()
{
    edCbteNroText->setText(FormatCbteNro());
}

void TdlgCustomCbteCli::SetPercepIIBB(bool Flag)
{
    FPercepIIBB = ParamSys().IIBB_PercepEnabled && Flag;
}

void TdlgCustomCbteCli::SetUsaCuenta(bool Flag)
{
    // A definition that requires an account wins: passing false still leaves FUsaCuenta true when
    // CtaRequired is true.
    FUsaCuenta = CtaRequired() || Flag;
}

// ---- the agreement line ---------------------------------------------------------------

int TdlgCustomCbteCli::GetConvCliId() const
{
    const TFBClientDataSet* ds = DataSet();
    const TField* f = ds ? ds->FindField(QStringLiteral("CONV_CLI_ID")) : nullptr;
    // 0 stands for no agreement, whether the field is null, missing or has no dataset.
    return f ? f->AsInteger() : 0;
}

void TdlgCustomCbteCli::SetConvCliId(int ConvID)
{
    TFBClientDataSet* ds = DataSet();
    // The agreement's line is a percentage of the other lines, so with no lines, or a record not
    // being edited, the call does nothing and the id is not stored.
    if (!ds || !ds->IsEditing() || !DetDataSet || !DetDataSet->Active() || DetDataSet->IsEmpty())
        return;
    ds->FieldByName(QStringLiteral("CONV_CLI_ID"))->SetAsInteger(ConvID);
    ApplyConvenio(ConvID);
}

void TdlgCustomCbteCli::ApplyConvenio(int ConvID)
{
    using namespace CustomCbteCliUnit;
    TFBClientDataSet& agreements = *RequireModule<TMDL>().List(QStringLiteral("tbConvenioCli"));
    agreements.OpenRef();
    // The agreement list is shared through OpenRef and CloseRef, so its position is restored for
    // other users before the reference is released.
    const TBookmark position = agreements.GetBookmark();
    const auto release = qScopeGuard([&agreements, position] {
        if (agreements.BookmarkValid(position))
            agreements.GotoBookmark(position);
        agreements.CloseRef();
    });
    // An unknown id returns before the earlier agreement's line is touched and without calling
    // OnConvenio.
    if (!agreements.Locate(QStringLiteral("CONV_ID"), ConvID))
        return;

    // FConvArtID remembers the article this method added last. Removing its line first keeps two
    // agreements from adding up when the clerk switches from one to another.
    if (FConvArtID > 0) {
        if (DetDataSet && DetDataSet->Locate(QStringLiteral("ART_ID"), FConvArtID))
            DetDataSet->Delete();
        FConvArtID = 0;
    }

    Currency price;
    const TField* article = agreements.FieldByName(QStringLiteral("ART_ID"));
    // With no article, or with the feature turned off, no line is added; FConvArtID stays 0 and
    // the price stays zero, and OnConvenio still receives both.
    if (!article->IsNull() && FConvArtEnabled) {
        FConvArtID = article->AsInteger();
        if (DetDataSet) {
            TMDO& mdo = RequireModule<TMDO>();
            mdo.OpenArticulo(FConvArtID, TDateTime());
            const auto closeArticle = qScopeGuard([&mdo] { mdo.CloseArticulo(); });
            const TFBClientDataSet& art = *mdo.tbArticulo;
            TFBClientDataSet& lines = *DetDataSet;
            // Must run before linesTotal, or a line already holding this article would enter its
            // own base.
            deleteLinesOf(lines, FConvArtID);
            const Currency percentage =
                agreements.FieldByName(QStringLiteral("PORC_DTO_RGO"))->AsCurrency();
            // The line is a percentage of the other lines only.
            // An amount of the voucher: to the book's decimals, as the server checks it.
            price = RoundDecimals(GetCantDec(), linesTotal(lines) * percentage / 100);
            lines.Append();
            // A line appended here is not yet tied to its voucher.
            if (const TField* key = lines.FindField(QStringLiteral("CBTE_ID")); key && key->IsNull())
                setIfPresent(lines, "CBTE_ID", DataSet()->FieldByName(QStringLiteral("CBTE_ID"))->Value());
            setIfPresent(lines, "ART_ID", FConvArtID);
            setIfPresent(lines, "COD_ART", text(art, "COD_ART"));
            setIfPresent(lines, "DESCRIPCION", text(art, "DESCRIPCION"));
            setIfPresent(lines, "CANT", Currency::fromInt(1));
            // The quantity is 1, so unit prices, amount and balance all hold the same figure.
            for (const char* name : {"PR_NETO", "PR_FINAL", "PR_NETO_DET_DR", "PR_FINAL_DET_DR", "PR_NETO_DR",
                                     "PR_FINAL_DR", "IMPORTE", "SALDO"})
                setIfPresent(lines, name, price);
            if (const TField* clasif = art.FindField(QStringLiteral("ART_CLASIF_ID")); clasif && !clasif->IsNull())
                setIfPresent(lines, "ART_CLASIF_ID", clasif->AsInteger());
            lines.Post();
        }
    }

    if (OnConvenio)
        OnConvenio(*this, FConvArtID, price);
}

// ---- OK --------------------------------------------------------------------------------

void TdlgCustomCbteCli::checkCtaLimites()
{
    TFBClientDataSet& ds = *DataSet();
    const Currency amount = ds.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    // Without the frame the id is -1, which skips loading the account below.
    const int ctaID = frmCta ? frmCta->CtaID() : -1;
    // The server is asked even without an account: what it counts is its own.
    const Variant reply = CtasService().GetSaldosCtaLimites(
        ctaID, CbteDef->CbteDefID, ds.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime(),
        ds.FieldByName(QStringLiteral("FEC_VENC"))->AsDateTime());
    // A reply that is not an array, or is shorter than expected, counts as a zero balance or month
    // total.
    const Currency balance = reply.isArray() && reply.count() > 0 ? reply[0].toCurrency() : Currency();
    const Currency monthTotal = reply.isArray() && reply.count() > 1 ? reply[1].toCurrency() : Currency();
    // The picker keeps its account's row to itself: the limits are read again.
    TCuentas account;
    account.CheckPerm = false;
    if (ctaID > 0)
        account.LoadByID(ctaID);
    // If the loaded row is not the account asked for, both limits become zero, and a zero limit
    // means that check is skipped.
    const bool loaded = !account.IsEmpty() && account.CtaID == ctaID;
    const Currency saldoMax = loaded ? Currency::fromDouble(account.SaldoMax) : Currency();
    const Currency limiteMensual = loaded ? Currency::fromDouble(account.LimiteMensual) : Currency();
    // Reaching the maximum exactly is accepted: with a maximum of 10000 and a balance of 9500, an
    // amount of 500 passes and 501 is refused.
    if (saldoMax > Currency() && balance + amount > saldoMax)
        RaiseCliError(QStringLiteral("La suma de los saldos de la cuenta mas el importe superan el saldo máximo."));
    if (limiteMensual > Currency() && monthTotal + amount > limiteMensual)
        RaiseCliError(QStringLiteral("La suma de los saldos de la cuenta mas el importe superan el límite mensual."));
}

void TdlgCustomCbteCli::PostData()
{
    TFBClientDataSet& ds = *DataSet();
    if (ds.FieldByName(QStringLiteral("F_PAGO_ID"))->AsInteger() == 2) {
        const TField* venc = ds.FieldByName(QStringLiteral("FEC_VENC"));
        // A null or zero due date passes, and so does one equal to the issue date; only an earlier
        // one is refused.
        if (!venc->IsNull() && venc->AsDateTime().value() > 0 &&
            venc->AsDateTime() < ds.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime())
            RaiseCliError(QStringLiteral(
                "La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."));
        if (CtrlCCteSaldo())
            checkCtaLimites();
    }
    const int chosen = frmCta ? frmCta->CtaID() : 0;
    // A picker without an account, or a voucher that uses none, gives 0. CtaID is set before the
    // base class PostData so that it does not run with the id of an earlier attempt, and the
    // checks above come first so that a refusal stops before anything is posted.
    CtaID = FUsaCuenta && chosen > 0 ? chosen : 0;
    TdlgCustomCbte::PostData();
}

#include "moc_uCustomCbteCli.cpp"
