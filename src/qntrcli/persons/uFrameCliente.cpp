/*
 * Holds a copy of one client's data and shows its code and name, with colours, a link-like label
 * and extra buttons that follow from that copy. An id, a typed code or a selector choice ends in
 * LoadCliente, which reads the current row of TMDO's shared tbCliente; the dataset is closed again
 * once the row is copied. The callers change the id before the load, so they keep the previous one
 * and put it back when the generic client is refused. The change notice is sent only after the
 * load has gone through.
 */
#include "qntrcli/persons/uFrameCliente.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCbteDatosServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uCliNotasView.h"
#include "qntrcli/persons/uSelectClientes.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QScopeGuard>

namespace FrameClienteUnit {

// The current-account dialog, which a higher library registers.
std::function<void(int)>& ctaCteViewer()
{
    // One viewer serves all the frames. As a local static it is built on first use, so it can be
    // registered at any point of start-up.
    static std::function<void(int)> viewer;
    return viewer;
}

// Positions of the buttons in edRzSoc. The constructor adds two, which take 1 and 2, so 0 is the
// one the edit already has.
enum NameButton { CbteDatosButton = 0, GenericButton = 1, NotesButton = 2 };
constexpr int ClientBzoID = 1;

const TField* found(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FindField(QString::fromLatin1(name));
}

QString text(const TClientDataSet& dataSet, const char* name)
{
    // A field the row lacks reads as empty text, where FieldByName would raise an error.
    const TField* field = found(dataSet, name);
    return field ? field->AsString() : QString();
}

int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = found(dataSet, name);
    // A missing field and a null one both give -1, the value for "none".
    return !field || field->IsNull() ? -1 : field->AsInteger();
}

TDateTime date(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = found(dataSet, name);
    return !field || field->IsNull() ? TDateTime() : field->AsDateTime();
}

void setColor(QWidget& widget, const QString& color)
{
    // An empty colour removes the style sheet, which gives the widget its normal colour back.
    widget.setStyleSheet(color.isEmpty() ? QString() : QStringLiteral("color: %1").arg(color));
}

} // namespace FrameClienteUnit

TfrmCliente::TfrmCliente(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Cliente :"), QStringLiteral("lbCliente"), QStringLiteral("edCodCli"),
                 QStringLiteral("edRzSoc"))
{
    using namespace FrameClienteUnit;
    edRzSoc()->AddButton(QStringLiteral("G"));
    edRzSoc()->AddButton(QStringLiteral("N"));
    edRzSoc()->SetButtonsVisible(true);
    // All start hidden; updateNameButtons shows the ones that suit the client and the options.
    for (int i = 0; i < edRzSoc()->ButtonCount(); ++i)
        edRzSoc()->Button(i)->setVisible(false);
    edRzSoc()->Button(CbteDatosButton)->setToolTip(QStringLiteral("Datos del comprobante"));
    edRzSoc()->Button(GenericButton)->setToolTip(QStringLiteral("Cliente genérico"));
    edRzSoc()->Button(NotesButton)->setToolTip(QStringLiteral("Notas"));
    edRzSoc()->OnButtonClick = [this](TButtonEdit&, int index) {
        if (index == CbteDatosButton) {
            if (CbteDatosServices().EditCbteDatos(ClientBzoID) == mrOk && OnCbteDatos)
                OnCbteDatos(*this);
        } else if (index == GenericButton)
            SetCliGenerico();
        else if (index == NotesButton)
            ShowNotas();
    };
    m_acShowCtaCte = CreateComponent<TAction>(QStringLiteral("acShowCtaCte"));
    m_acShowCtaCte->SetHint(QStringLiteral("Ver Cuenta Corriente"));
    // The enabled state is taken once, here, so the viewer has to be registered before the frame
    // is built for the action to start enabled.
    m_acShowCtaCte->SetEnabled(bool(FrameClienteUnit::ctaCteViewer()));
    m_acShowCtaCte->SetOnExecute([this](TAction&) {
        // Both conditions are tested at the moment of use: the viewer may have been replaced by an
        // empty one, and the client may have changed since the action was last run.
        if (FrameClienteUnit::ctaCteViewer() && CanShowCtaCte())
            FrameClienteUnit::ctaCteViewer()(m_cliID);
    });
    lbCliente()->installEventFilter(this);
    UpdateCtaCteLabel(false);
}

void TfrmCliente::LoadCliente()
{
    using namespace FrameClienteUnit;
    // Handlers run before the row is copied, but CliID may have moved already: SetCliID has stored
    // the new id and CodeEnter has put -1, while the code, name and other fields still describe
    // the previous client.
    if (OnBeforeChange)
        OnBeforeChange(*this);
    const TClientDataSet& client = *PersonsModules::MDO().tbCliente;
    // The refusal comes before the first assignment, so the copied fields stay on the previous
    // client. The code edit gets its old text back here, and the callers restore m_cliID when the
    // error reaches them.
    if (!m_allowGeneric && integer(client, "CLI_ID") == ParamSys().CliGenID) {
        edCodCli()->setText(m_codCli);
        RaiseCliError(QStringLiteral("El comprobante no acepta cliente genérico."));
    }
    m_cliID = integer(client, "CLI_ID");
    m_perID = integer(client, "PER_ID");
    m_codCli = text(client, "COD_CLI");
    m_fecBaja = date(client, "FEC_BAJA");
    m_ivaClasif = text(client, "IVA_CLASIF");
    m_ivaClasifID = integer(client, "IVA_CLASIF_ID");
    m_cuit = text(client, "CUIT");
    m_planID = integer(client, "PLAN_ID");
    m_nroMatricula = text(client, "NRO_MATRICULA");
    m_nroRegistro = text(client, "NRO_REGISTRO");
    m_departamento = text(client, "DEPARTAMENTO");
    ShowChosen(m_codCli, text(client, "RZ_SOC"));
    // Colour, link and buttons are worked out from the members, so they are refreshed only after
    // all of these are copied.
    paintEdits();
    UpdateCtaCteLabel(m_cliID > 0);
    updateNameButtons();
}

void TfrmCliente::loadById(int ID)
{
    TMDO& mdo = PersonsModules::MDO();
    const auto closeAtEnd = qScopeGuard([&] { mdo.tbCliente->Close(); });
    mdo.OpenCliente(ID);
    if (mdo.tbCliente->IsEmpty())
        m_cliID = -1;
    else
        LoadCliente();
}

void TfrmCliente::SetCliID(int ID)
{
    if (ID == m_cliID)
        return;
    const int previous = m_cliID;
    // The id is stored before it is confirmed. Holding 12 and asked for 40, the frame ends on 40
    // if the row loads, on -1 if there is no such client, and back on 12 if the load throws.
    m_cliID = ID;
    try {
        loadById(ID);
    } catch (...) {
        // A refused or abandoned client leaves the frame on the one it held.
        m_cliID = previous;
        throw;
    }
    FireChange();
}

bool TfrmCliente::SelectCliente()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectClientes>({m_cliTipoID}, result) != mrOk)
        return false;
    // Sent while CliID is still the old one. LoadCliente sends it a second time when the chosen
    // row is read.
    if (OnBeforeChange)
        OnBeforeChange(*this);
    m_cliID = result[0].toInt();
    return true;
}

void TfrmCliente::SetCliGenerico()
{
    // Going through SetCliID applies the AllowGeneric check and does nothing when the generic
    // client is already held.
    SetCliID(ParamSys().CliGenID);
}

void TfrmCliente::DoSelect()
{
    CodeButtonClick();
}

void TfrmCliente::CodeButtonClick()
{
    // Saved before the selector runs, because SelectCliente overwrites m_cliID with the choice.
    const int previous = m_cliID;
    if (!SelectCliente())
        return;
    try {
        loadById(m_cliID);
    } catch (const ECliError&) {
        m_cliID = previous;
        throw;
    }
    FireChange();
}

void TfrmCliente::LookUpTypedCode()
{
    const QString typed = edCodCli()->text().trimmed();
    if (!typed.isEmpty() && typed != m_codCli)
        CodeEnter(typed);
}

void TfrmCliente::CodeEnter(const QString& Typed)
{
    const int previous = m_cliID;
    // After this, a negative id below means that LoadCliente did not run, and the selector is
    // offered.
    m_cliID = -1;
    TMDO& mdo = PersonsModules::MDO();
    try {
        {
            // The inner block closes tbCliente before the selector opens and before loadById uses
            // the same dataset.
            const auto closeAtEnd = qScopeGuard([&] { mdo.tbCliente->Close(); });
            mdo.OpenClienteByCod(Typed, m_cliTipoID);
            if (!mdo.tbCliente->IsEmpty())
                LoadCliente();
        }
        if (m_cliID < 0 && SelectCliente())
            loadById(m_cliID);
    } catch (const ECliError&) {
        m_cliID = previous;
        throw;
    }
    FireChange();
}

void TfrmCliente::Clear()
{
    m_cliID = -1;
    m_perID = -1;
    m_codCli.clear();
    m_fecBaja = TDateTime();
    m_planID = -1;
    m_nroMatricula.clear();
    m_nroRegistro.clear();
    m_departamento.clear();
    ShowChosen(QString(), QString());
    // Run after the reset: without a withdrawal date the red goes, and without a client the notes
    // button is hidden.
    paintEdits();
    UpdateCtaCteLabel(false);
    updateNameButtons();
}

void TfrmCliente::SetReadOnly(bool Value)
{
    if (Value == ReadOnly())
        return;
    TfrmPicker::SetReadOnly(Value);
    UpdateCtaCteLabel(!Value);
}

void TfrmCliente::SetAllowGeneric(bool Value)
{
    m_allowGeneric = Value;
    updateNameButtons();
}

void TfrmCliente::SetCtaCteViewer(std::function<void(int CliID)> Viewer)
{
    // Replaces the viewer for all frames, those already built included, since they look it up when
    // the action runs.
    FrameClienteUnit::ctaCteViewer() = std::move(Viewer);
}

void TfrmCliente::SetShowNotas(bool Value)
{
    m_notasEnabled = Value;
    updateNameButtons();
}

QString TfrmCliente::GetRzSoc() const
{
    return edRzSoc()->text();
}

void TfrmCliente::FocusEdit()
{
    // Dialogs ask for it before they show: the box takes the focus with them.
    if (edCodCli()->isVisibleTo(window()) && edCodCli()->isEnabled())
        edCodCli()->setFocus();
}

bool TfrmCliente::IsGenerico() const
{
    return m_cliID == ParamSys().CliGenID;
}

bool TfrmCliente::IsBaja() const
{
    // The session's work date decides, not the computer's clock, and the day itself counts: a
    // client withdrawn on the 10th is not yet withdrawn on the 9th but is on the 10th. A zero date
    // value means no withdrawal.
    return m_fecBaja.value() > 0 && UserSession().GetWorkDate().toQDate() >= m_fecBaja.toQDate();
}

bool TfrmCliente::CanShowCtaCte() const
{
    // Guards both the hover effects of the label and the action itself, so the two agree on when
    // the account can be opened.
    return m_showCtaCte && !IsEmpty() && !ReadOnly() && !IsGenerico();
}

void TfrmCliente::UpdateCtaCteLabel(bool Linked)
{
    QFont font = lbCliente()->font();
    // Linked is the caller's word that a client is there; the option, the enabled state and the
    // generic client can still turn the link off.
    const bool link = m_showCtaCte && isEnabled() && Linked && !IsGenerico();
    font.setBold(link);
    // The underline belongs to hovering only; eventFilter puts it on and takes it off.
    font.setUnderline(false);
    lbCliente()->setFont(font);
    FrameClienteUnit::setColor(*lbCliente(), link ? QStringLiteral("blue") : QString());
    lbCliente()->setToolTip(link ? QStringLiteral("Ver Cuenta Corriente") : QString());
}

void TfrmCliente::ShowNotas()
{
    if (m_notasEnabled && !IsEmpty())
        ShowCliNotasView(m_cliID, QStringLiteral("%1 - %2").arg(m_codCli, GetRzSoc()), m_prcID);
}

void TfrmCliente::paintEdits()
{
    const QString color = IsBaja() ? QStringLiteral("red") : QString();
    FrameClienteUnit::setColor(*edCodCli(), color);
    FrameClienteUnit::setColor(*edRzSoc(), color);
}

void TfrmCliente::updateNameButtons()
{
    using namespace FrameClienteUnit;
    // The voucher data button needs both: the generic client must be allowed and also be the one
    // held.
    edRzSoc()->Button(CbteDatosButton)->setVisible(m_allowGeneric && IsGenerico());
    edRzSoc()->Button(GenericButton)->setVisible(m_allowGeneric);
    edRzSoc()->Button(NotesButton)->setVisible(m_notasEnabled && !IsEmpty());
}

bool TfrmCliente::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbCliente() && CanShowCtaCte()) {
        QFont font = lbCliente()->font();
        if (event->type() == QEvent::Enter) {
            lbCliente()->setCursor(Qt::PointingHandCursor);
            font.setUnderline(true);
            lbCliente()->setFont(font);
        } else if (event->type() == QEvent::Leave) {
            lbCliente()->unsetCursor();
            font.setUnderline(false);
            lbCliente()->setFont(font);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_acShowCtaCte->Execute();
        }
    }
    // The event is passed on in every case, so the label's own handling still takes place.
    return TfrmPicker::eventFilter(watched, event);
}

#include "moc_uFrameCliente.cpp"
