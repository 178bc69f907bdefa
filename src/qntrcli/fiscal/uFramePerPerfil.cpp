/*
 * Shows and edits a person's profile rows, keeps their total current and hands them to the server.
 * OpenData reads the kind's settings into tbPerPerfiles, then opens tbPersonaPerfil, which belongs
 * to the TMDP module and not to the frame, and hangs handlers on it. A typed amount passes through
 * OnValidate, which fills MONTO_OPER, then OnChange, which queues a post, and AfterPost, which
 * refreshes the total. Handlers that hold the frame's pointer must come off before the frame dies.
 * Save relies on the ids that OpenData kept.
 */
#include "qntrcli/fiscal/uFramePerPerfil.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/uPersonaPerfilDet.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QScopeGuard>

namespace FramePerPerfilUnit {

// The classification of the notes: only their rows are deleted.
constexpr int NotesClassification = 5;

GridColumn column(const char* field, const char* caption, int width = 0, bool editable = false)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    result.width = width;
    result.editable = editable;
    return result;
}

TTextEdit* readOnlyBox(TFrame& Frame, const char* Name)
{
    auto* box = Frame.CreateComponent<TTextEdit>(QString::fromLatin1(Name), &Frame);
    box->SetReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

TMDP& mdp() { return *TCustomDM::Find<TMDP>(); }

// 1234.5 is shown with a thousands separator and two decimals, and a zero amount as 0.00.
QString money(const Currency& Amount) { return FormatFloat(QStringLiteral("#,##0.00"), Amount.toDouble()); }

} // namespace FramePerPerfilUnit

TfrmPerPerfil::TfrmPerPerfil(QWidget* parent)
    : TFrame(parent)
    , dsPersonaPerfil(CreateComponent<TDataSource>(QStringLiteral("dsPersonaPerfil")))
    , tbPerPerfiles(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerPerfiles")))
    , tvPerfil(CreateComponent<GridTableView>(QStringLiteral("tvPerfil"), this))
    , edTotal(FramePerPerfilUnit::readOnlyBox(*this, "edTotal"))
    , edUltPerfil(FramePerPerfilUnit::readOnlyBox(*this, "edUltPerfil"))
    , edFecVenc(FramePerPerfilUnit::readOnlyBox(*this, "edFecVenc"))
    , edMonto(FramePerPerfilUnit::readOnlyBox(*this, "edMonto"))
    , mmNota(CreateComponent<TMemo>(QStringLiteral("mmNota"), this))
{
    using namespace FramePerPerfilUnit;
    // The rows come from the data module, so TMDP must exist before the frame is built; TMDO is
    // needed too, for the server connection of tbPerPerfiles set below.
    dsPersonaPerfil->SetDataSet(&rows());
    tbPerPerfiles->SetRemoteServer(&TCustomDM::Find<TMDO>()->shcMDO());
    tbPerPerfiles->SetProviderName(QStringLiteral("prPerPerfiles"));
    tbPerPerfiles->Params().CreateParam(ftSmallint, QStringLiteral("PER_PERFIL_ID"), TParamType::Input);
    tvPerfil->SetDataSource(dsPersonaPerfil);
    // Only MONTO can be typed in; MONTO_OPER is computed from it by the OnValidate handler of
    // OpenData. The classification must stay first, as it is hidden below by its index 0.
    tvPerfil->SetColumns({column("PER_PERFIL_CLASIF", "Clasificación"), column("ATRIBUTO", "Atributo", 330),
                          column("MONTO", "Monto", 110, true), column("MONTO_OPER", "Monto operativo", 110)});
    tvPerfil->SetGroupFields({QStringLiteral("PER_PERFIL_CLASIF")});
    // The group rows name the classification.
    tvPerfil->SetColumnVisible(0, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* last = new QHBoxLayout;
    for (const auto& [caption, box] : {std::pair{"Últ. Perfil :", edUltPerfil}, std::pair{"Fec. Venc. :", edFecVenc},
                                       std::pair{"Monto :", edMonto}}) {
        last->addWidget(new TLabel(QString::fromUtf8(caption), this));
        last->addWidget(box);
    }
    last->addStretch(1);
    layout->addLayout(last);
    layout->addWidget(tvPerfil, 1);
    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(new TLabel(QStringLiteral("Total :"), this));
    total->addWidget(edTotal);
    layout->addLayout(total);
    layout->addWidget(new TLabel(QStringLiteral("Nota :"), this));
    mmNota->setMaximumHeight(70);
    layout->addWidget(mmNota);
}

TfrmPerPerfil::~TfrmPerPerfil()
{
    // The module may already be gone at shutdown, hence the null test. If it lives on, its dataset
    // would otherwise call handlers that point to a destroyed frame.
    if (TMDP* module = TCustomDM::Find<TMDP>())
        forgetEvents(*module->tbPersonaPerfil);
}

void TfrmPerPerfil::forgetEvents(TFBClientDataSet& Rows)
{
    Rows.AfterPost = nullptr;
    Rows.AfterDelete = nullptr;
    if (TField* amount = Rows.FindField(QStringLiteral("MONTO"))) {
        amount->OnValidate = nullptr;
        amount->OnChange = nullptr;
    }
}

TFBClientDataSet& TfrmPerPerfil::rows() const { return *FramePerPerfilUnit::mdp().tbPersonaPerfil; }

bool TfrmPerPerfil::hasRows() const { return rows().Active() && !rows().IsEmpty(); }

void TfrmPerPerfil::OpenData(int PerID, int PerPerfilID)
{
    using namespace FramePerPerfilUnit;
    m_perID = PerID;
    m_perPerfilID = PerPerfilID;
    // Reset first, so that a kind without a row leaves no report or note attribute from the kind
    // opened before.
    m_repSysID = 0;
    m_notaAtribID = 0;
    tbPerPerfiles->Close();
    tbPerPerfiles->Params().ParamByName(QStringLiteral("PER_PERFIL_ID")).SetValue(PerPerfilID);
    tbPerPerfiles->Open();
    if (!tbPerPerfiles->IsEmpty()) {
        m_repSysID = tbPerPerfiles->FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger();
        m_notaAtribID = tbPerPerfiles->FieldByName(QStringLiteral("PER_PERFIL_ATRIB_NOTA_ID"))->AsInteger();
    }
    TFBClientDataSet& profile = rows();
    // Handlers from an earlier OpenData come off before the close, so none of them runs while the
    // rows are replaced.
    forgetEvents(profile);
    profile.Close();
    for (TTextEdit* box : {edUltPerfil, edFecVenc, edMonto})
        box->clear();
    // Without a positive person and kind id the dataset stays closed, the boxes stay empty and the
    // total shows 0.00.
    if (PerID > 0 && PerPerfilID > 0) {
        TParams& params = profile.Params();
        params.ParamByName(QStringLiteral("PER_ID")).SetValue(PerID);
        params.ParamByName(QStringLiteral("PER_PERFIL_ID")).SetValue(PerPerfilID);
        params.ParamByName(QStringLiteral("PERSONA_PERFIL_ID")).SetValue(-1);
        profile.Open();
        // The amounts and a note's text are the clerk's; the server reads them only through the save.
        for (const char* name : {"PERSONA_PERFIL_ID", "MONTO", "MONTO_OPER", "ATRIBUTO", "PER_PERFIL_ID", "PER_PERFIL_ATRIB_ID",
                                 "PER_PERFIL_CLASIF_ID", "PER_PERFIL_CLASIF", "REQUERIDO"})
            profile.FieldByName(QString::fromLatin1(name))->SetReadOnly(false);
        // The operative amount follows the typed one; a script that fails
        // leaves both as they were.
        profile.FieldByName(QStringLiteral("MONTO"))->OnValidate = [](TField& Sender) {
            TClientDataSet& row = *Sender.DataSet();
            const int function = row.FieldByName(QStringLiteral("EXT_FUNC_ID"))->AsInteger();
            const Currency amount = Sender.AsCurrency();
            // Without a script the operative amount equals the typed one: 1500 with EXT_FUNC_ID 0
            // gives MONTO_OPER 1500. With a script, its result for 1500 is stored instead.
            Currency operative = amount;
            if (function > 0) {
                TMDS& scripts = *TCustomDM::Find<TMDS>();
                operative = scripts.EvalMontoImporte(function, amount);
                // The clerk has read why; the amount typed is not taken.
                if (scripts.LastScriptFailed())
                    Abort();
            }
            row.FieldByName(QStringLiteral("MONTO_OPER"))->SetAsCurrency(operative);
        };
        // An amount counts at once: the row is posted once the grid has let it go.
        profile.FieldByName(QStringLiteral("MONTO"))->OnChange = [this](TField&) {
            // Posting inside OnChange would end the edit while the field is still being assigned,
            // so the call waits for the event loop. With this as context, Qt drops it if the frame
            // is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // By the time this runs the dataset may be closed or the row posted already,
                    // and Post is meant only for a row being edited.
                    if (rows().Active() && rows().State() == dsEdit)
                        rows().Post();
                },
                Qt::QueuedConnection);
        };
        profile.AfterPost = [this](TClientDataSet&) { ShowTotal(); };
        profile.AfterDelete = [this](TClientDataSet&) { ShowTotal(); };
        if (!profile.IsEmpty()) {
            edUltPerfil->setText(profile.FieldByName(QStringLiteral("FECHA"))->AsString());
            edFecVenc->setText(profile.FieldByName(QStringLiteral("FEC_VENC"))->AsString());
            if (!profile.FieldByName(QStringLiteral("MONTO_TOTAL"))->IsNull())
                edMonto->setText(money(profile.FieldByName(QStringLiteral("MONTO_TOTAL"))->AsCurrency()));
        }
    }
    ShowTotal();
}

// Closing discards amounts not yet saved, so a caller that wants to keep them checks IsModified
// first.
void TfrmPerPerfil::CloseData()
{
    forgetEvents(rows());
    rows().Close();
    tbPerPerfiles->Close();
    mmNota->clear();
}

Currency TfrmPerPerfil::GetTotal() const
{
    // Sums MONTO_OPER, not the typed MONTO: rows with operative amounts 100 and 250 give 350.
    // Closed or empty rows give zero.
    return hasRows() ? SumCurrencyField(&rows(), QStringLiteral("MONTO_OPER"), QString(), true) : Currency();
}

void TfrmPerPerfil::ShowTotal() { edTotal->setText(FramePerPerfilUnit::money(GetTotal())); }

bool TfrmPerPerfil::IsModified() const
{
    // ChangeCount can miss a row still being edited, so the state is tested as well.
    return rows().Active() && (rows().ChangeCount() > 0 || rows().State() == dsEdit || rows().State() == dsInsert);
}

int TfrmPerPerfil::CurrentPersonaPerfilID() const
{
    if (!hasRows())
        return 0;
    // A negative id, such as -1, is turned into 0, the value for no profile.
    return std::max(0, rows().FieldByName(QStringLiteral("PERSONA_PERFIL_ID"))->AsInteger());
}

bool TfrmPerPerfil::IsNotaRow() const
{
    return hasRows() &&
           rows().FieldByName(QStringLiteral("PER_PERFIL_CLASIF_ID"))->AsInteger() == FramePerPerfilUnit::NotesClassification;
}

bool TfrmPerPerfil::AddNota()
{
    if (OnBeforeNota)
        OnBeforeNota(*this, m_perPerfilID);
    if (rows().State() == dsEdit)
        rows().Post();
    const bool added = Execute<TdlgPersonaPerfilDet>({1, 0, m_perPerfilID, m_notaAtribID}) == mrOk;
    // Runs also when the dialog was cancelled, so a handler cannot take the call as proof that a
    // note was added.
    if (OnAfterNota)
        OnAfterNota(*this, m_perPerfilID);
    ShowTotal();
    return added;
}

void TfrmPerPerfil::DelNota()
{
    if (!IsNotaRow())
        return;
    rows().Delete();
    ShowTotal();
}

void PrintPerfil(int RepSysID, int PersonaPerfilID)
{
    if (RepSysID <= 0)
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("PERSONA_PERFIL_ID"), PersonaPerfilID);
    MDR().PrintPersonaPerfil(RepSysID, variables);
}

void TfrmPerPerfil::Print(int PersonaPerfilID) { PrintPerfil(m_repSysID, PersonaPerfilID); }

int TfrmPerPerfil::Save(TDateTime Fecha)
{
    if (OnBeforeSave)
        OnBeforeSave(*this);
    TFBClientDataSet& profile = rows();
    // The amount being edited must be posted first, or the total and the rows sent could miss it.
    if (profile.Active() && (profile.State() == dsEdit || profile.State() == dsInsert))
        profile.Post();
    const Currency total = GetTotal();
    if (total <= Currency())
        RaiseCliError(QStringLiteral("El monto total debe ser mayor a 0."));
    // A positive total can still hide a negative row: 500 and -100 add up to 400 and pass the
    // first test, but are refused here.
    if (hasRows() && !HasNoNegative(&profile, QStringLiteral("MONTO_OPER")))
        RaiseCliError(QStringLiteral("No se pueden cargar importes negativos."));
    const int saved = FramePerPerfilUnit::mdp().SavePersonaPerfil(m_perID, m_perPerfilID, total, Fecha,
                                                                  mmNota->toPlainText(), profile.Data());
    // Reached only if SavePersonaPerfil did not throw, so the handler is not called for a failed
    // save.
    if (OnAfterSave)
        OnAfterSave(*this, saved);
    return saved;
}

#include "moc_uFramePerPerfil.cpp"
