/*
 * Lets a clerk tick the risk options of a client's matrix, adds up their scores and saves them
 * with the risk level the total leads to. The option rows belong to the TMDP module, and this
 * frame borrows them: OpenData hangs its handlers on that dataset, and CloseData and the
 * destructor take them off. A tick fills RESULTADO and queues a post; the post unticks the other
 * options of the classification and refreshes total and level. Save relies on the level stored by
 * the latest refresh.
 */
#include "qntrcli/fiscal/uFrameCliMatriz.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsColors.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/ComplianceViewParts.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPalette>
#include <QScopeGuard>
#include <QSplitter>

namespace FrameCliMatrizUnit {

// One filter for both the sum and the count, so the total and the number of selected options cover
// the same rows.
const QString Ticked = QStringLiteral("SELEC = 'S'");

// Captions are decoded as UTF-8 because they contain accents, as in "Clasificación"; the field
// names are plain ASCII.
GridColumn column(const char* field, const char* caption, int width = 0)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    result.width = width;
    return result;
}

// Takes the base class because it is called from the initialiser list, where only the TFrame part
// of the frame is complete.
TTextEdit* readOnlyBox(TFrame& Frame, const char* Name)
{
    auto* box = Frame.CreateComponent<TTextEdit>(QString::fromLatin1(Name), &Frame);
    box->SetReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Requires the module to exist, as the result of Find is dereferenced at once. The destructor asks
// Find itself and tests for null instead.
TMDP& mdp() { return *TCustomDM::Find<TMDP>(); }

void setParam(TFBClientDataSet& DataSet, const char* Name, const Variant& Value)
{
    DataSet.Params().ParamByName(QString::fromLatin1(Name)).SetValue(Value);
}

} // namespace FrameCliMatrizUnit

TfrmCliMatriz::TfrmCliMatriz(QWidget* parent)
    : TFrame(parent)
    , dsCliUifMatriz(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatriz")))
    , tbUifMatrizNivelRgo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUifMatrizNivelRgo")))
    , dsUifMatrizNivelRgo(CreateComponent<TDataSource>(QStringLiteral("dsUifMatrizNivelRgo")))
    , tvMatriz(CreateComponent<GridTableView>(QStringLiteral("tvMatriz"), this))
    , tvNivelesRgo(CreateComponent<GridTableView>(QStringLiteral("tvNivelesRgo"), this))
    , edTotal(FrameCliMatrizUnit::readOnlyBox(*this, "edTotal"))
    , edNivelRgo(FrameCliMatrizUnit::readOnlyBox(*this, "edNivelRgo"))
    , edUltMatriz(FrameCliMatrizUnit::readOnlyBox(*this, "edUltMatriz"))
    , edFecVenc(FrameCliMatrizUnit::readOnlyBox(*this, "edFecVenc"))
    , mmNota(CreateComponent<TMemo>(QStringLiteral("mmNota"), this))
{
    using namespace FrameCliMatrizUnit;
    dsCliUifMatriz->SetDataSet(&rows());
    tbUifMatrizNivelRgo->SetRemoteServer(&TCustomDM::Find<TMDO>()->shcMDO());
    tbUifMatrizNivelRgo->SetProviderName(QStringLiteral("prUifMatrizNivelRgo"));
    // Created by hand so that OpenNivelesRgo can look the parameter up by name before its first
    // Open.
    tbUifMatrizNivelRgo->Params().CreateParam(ftSmallint, QStringLiteral("UIF_MATRIZ_ID"), TParamType::Input);
    dsUifMatrizNivelRgo->SetDataSet(tbUifMatrizNivelRgo);

    GridColumn tick = column("SELEC", "Selec.", 60);
    tick.checkColumn = true;
    tick.editable = true;
    tvMatriz->SetDataSource(dsCliUifMatriz);
    tvMatriz->SetColumns({column("FACTOR_CLASIF", "Clasificación"), column("FACTOR_RIESGO", "Factor de riesgo", 320),
                          column("PUNTAJE", "Puntaje", 70), tick, column("RESULTADO", "Resultado", 80)});
    tvMatriz->SetGroupFields({QStringLiteral("FACTOR_CLASIF")});
    // The group rows name the classification.
    tvMatriz->SetColumnVisible(0, false);
    tvMatriz->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        Style.bold = Row.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S";
    });
    ComplianceViewParts::ShowRiskLevels(*tvNivelesRgo, dsUifMatrizNivelRgo);
    tvNivelesRgo->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn& Column,
                                                    GridCellStyle& Style) {
        if (Column.fieldName != u"NIVEL_RIESGO")
            return;
        // Only a COLOR text that yields a real colour changes the cell; otherwise clDefault gives
        // no value and the grid's own background remains.
        if (const auto color = ColorToQColor(StrToColorDef(Row.FieldByName(QStringLiteral("COLOR"))->AsString(), clDefault)))
            Style.background = *color;
    });
    tvNivelesRgo->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* last = new QHBoxLayout;
    last->addWidget(new TLabel(QStringLiteral("Últ. Matriz :"), this));
    last->addWidget(edUltMatriz);
    last->addWidget(new TLabel(QStringLiteral("Fec. Venc. :"), this));
    last->addWidget(edFecVenc);
    last->addStretch(1);
    layout->addLayout(last);
    auto* body = new QHBoxLayout;
    body->addWidget(tvMatriz, 3);
    auto* side = new QVBoxLayout;
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Total :"), edTotal);
    figures->addRow(QStringLiteral("Nivel de Riesgo :"), edNivelRgo);
    side->addLayout(figures);
    side->addWidget(tvNivelesRgo, 1);
    body->addLayout(side, 1);
    layout->addLayout(body, 1);
    layout->addWidget(new TLabel(QStringLiteral("Nota :"), this));
    mmNota->setMaximumHeight(70);
    layout->addWidget(mmNota);
    // Taken before anything is painted, so that paintLevel can later bring back the normal
    // background.
    m_defaultColor = edTotal->palette().color(QPalette::Base);
}

// The handlers capture this frame, while the dataset belongs to the module and can outlive it. The
// module may also be gone already, in which case there is nothing to detach.
TfrmCliMatriz::~TfrmCliMatriz()
{
    if (TMDP* module = TCustomDM::Find<TMDP>())
        forgetEvents(*module->tbCliUifMatriz);
}

// FindField lets a dataset without a SELEC field pass, where the handler on the field does not
// apply.
void TfrmCliMatriz::forgetEvents(TFBClientDataSet& Options)
{
    Options.AfterPost = nullptr;
    if (TField* selected = Options.FindField(QStringLiteral("SELEC")))
        selected->OnChange = nullptr;
}

TFBClientDataSet& TfrmCliMatriz::rows() const { return *FrameCliMatrizUnit::mdp().tbCliUifMatriz; }

bool TfrmCliMatriz::hasRows() const { return rows().Active() && !rows().IsEmpty(); }

// Loads the options of one client and matrix. An id of zero or less leaves the dataset closed, and
// the final refreshTotal then shows a total of 0 and no level.
void TfrmCliMatriz::OpenData(int CliID, int UifMatrizID)
{
    using namespace FrameCliMatrizUnit;
    m_cliID = CliID;
    m_uifMatrizID = UifMatrizID;
    // Stays 0 when the matrix is not in the list, and PrintUifMatriz then prints nothing.
    m_repSysID = 0;
    TFBClientDataSet& kinds = *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbUifMatriz"));
    // The list is shared with other users of the module, so it is left open or closed as it was
    // found.
    const bool kindsOpen = kinds.Active();
    if (!kindsOpen)
        kinds.Open();
    if (kinds.Locate(QStringLiteral("UIF_MATRIZ_ID"), UifMatrizID))
        m_repSysID = kinds.FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger();
    if (!kindsOpen)
        kinds.Close();
    TFBClientDataSet& options = rows();
    options.Close();
    edUltMatriz->clear();
    edFecVenc->clear();
    if (CliID > 0 && UifMatrizID > 0) {
        setParam(options, "CLI_ID", CliID);
        setParam(options, "UIF_MATRIZ_ID", UifMatrizID);
        setParam(options, "CLI_MATRIZ_ID", -1);
        options.Open();
        // untickOthers posts rows of its own, which brings control back here. The flag stops it
        // from starting again inside itself, while the total is still refreshed after each post.
        options.AfterPost = [this](TClientDataSet&) {
            if (!m_unticking)
                untickOthers();
            refreshTotal();
        };
        // The ticks are the clerk's; the server reads them only through the save.
        options.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
        options.FieldByName(QStringLiteral("RESULTADO"))->SetReadOnly(false);
        // Keeps RESULTADO in step with the tick: an option with a PUNTAJE of 15 gets 15 when
        // ticked and null when unticked.
        options.FieldByName(QStringLiteral("SELEC"))->OnChange = [this](TField& Sender) {
            TClientDataSet& row = *Sender.DataSet();
            TField* result = row.FieldByName(QStringLiteral("RESULTADO"));
            if (Sender.AsString() == u"S")
                result->SetValue(row.FieldByName(QStringLiteral("PUNTAJE"))->Value());
            else
                result->Clear();
            // A tick counts at once: the row is posted once the grid has let it go.
            if (!m_unticking)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // By the time the queued call runs, the row may have been posted or the
                        // dataset closed, so both are checked again. With this frame as the
                        // context object, Qt discards the call if the frame is destroyed first.
                        if (rows().Active() && rows().State() == dsEdit)
                            rows().Post();
                    },
                    Qt::QueuedConnection);
        };
        if (!options.IsEmpty()) {
            edUltMatriz->setText(options.FieldByName(QStringLiteral("FECHA"))->AsString());
            edFecVenc->setText(options.FieldByName(QStringLiteral("FEC_VENC"))->AsString());
        }
    }
    refreshTotal();
}

void TfrmCliMatriz::CloseData()
{
    // Detached before closing, so the module's dataset keeps no callback into this frame.
    forgetEvents(rows());
    rows().Close();
    tbUifMatrizNivelRgo->Close();
    mmNota->clear();
}

// Does not refresh the figures itself. Open the levels before OpenData if the level name and
// colour are to appear at once; otherwise they show at the next refreshTotal.
void TfrmCliMatriz::OpenNivelesRgo(int UifMatrizID)
{
    tbUifMatrizNivelRgo->Close();
    if (UifMatrizID <= 0)
        return;
    FrameCliMatrizUnit::setParam(*tbUifMatrizNivelRgo, "UIF_MATRIZ_ID", UifMatrizID);
    tbUifMatrizNivelRgo->Open();
}

// Sums RESULTADO over the ticked rows: ticks worth 10 and 25.5 give 35.5. With the dataset closed
// or empty the total is 0.
double TfrmCliMatriz::GetTotal() const
{
    if (!hasRows())
        return 0;
    return SumCurrencyField(&rows(), QStringLiteral("RESULTADO"), FrameCliMatrizUnit::Ticked, true).toDouble();
}

int TfrmCliMatriz::GetSelCount() const
{
    return hasRows() ? CountFiltered(&rows(), FrameCliMatrizUnit::Ticked) : 0;
}

bool TfrmCliMatriz::IsModified() const
{
    // ChangeCount covers posted changes; the dsEdit test adds a row still being edited, such as a
    // tick whose queued post has not run yet.
    return rows().Active() && (rows().ChangeCount() > 0 || rows().State() == dsEdit);
}

int TfrmCliMatriz::CurrentCliMatrizID() const
{
    if (!hasRows())
        return 0;
    return rows().FieldByName(QStringLiteral("CLI_MATRIZ_ID"))->AsInteger();
}

// Keeps at most one tick per classification. If options 7 and 9 share one and 9 is posted as
// ticked, 7 is set to N. Posting an unticked row changes nothing else.
void TfrmCliMatriz::untickOthers()
{
    TFBClientDataSet& options = rows();
    if (options.FieldByName(QStringLiteral("SELEC"))->AsString() != u"S")
        return;
    // Both ids are read before the loop moves the cursor away from the posted row.
    const int option = options.FieldByName(QStringLiteral("UIF_FAC_RIESGO_ID"))->AsInteger();
    const int classification = options.FieldByName(QStringLiteral("UIF_FAC_CLASIF_ID"))->AsInteger();
    m_unticking = true;
    options.DisableControls();
    // Runs even if a post throws. The cursor returns to the clerk's row before the controls are
    // enabled, so the grid does not show the walk through the rows.
    const auto restore = qScopeGuard([&options, option, this] {
        options.Locate(QStringLiteral("UIF_FAC_RIESGO_ID"), option);
        options.EnableControls();
        m_unticking = false;
    });
    for (options.First(); !options.Eof(); options.Next()) {
        if (options.FieldByName(QStringLiteral("UIF_FAC_CLASIF_ID"))->AsInteger() != classification ||
            options.FieldByName(QStringLiteral("UIF_FAC_RIESGO_ID"))->AsInteger() == option ||
            options.FieldByName(QStringLiteral("SELEC"))->AsString() != u"S")
            continue;
        options.Edit();
        // Fires the OnChange handler, which clears RESULTADO; with m_unticking set it queues no
        // further post, so the row is posted here.
        options.FieldByName(QStringLiteral("SELEC"))->SetAsString(QStringLiteral("N"));
        options.Post();
    }
}

void TfrmCliMatriz::paintLevel(const QColor& Color)
{
    for (TTextEdit* box : {edTotal, edNivelRgo}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, Color);
        box->setPalette(palette);
    }
}

void TfrmCliMatriz::refreshTotal()
{
    const double total = GetTotal();
    edTotal->setText(FormatFloat(QStringLiteral("#,##0.00"), total));
    // Stored even when the list of levels is closed or lacks this id, so Save can work although
    // the boxes then show no level.
    m_nivelRgoID = m_uifMatrizID > 0 && hasRows() ? FrameCliMatrizUnit::mdp().GetUifNivelRgo(m_uifMatrizID, total) : 0;
    if (m_nivelRgoID > 0 && tbUifMatrizNivelRgo->Active() &&
        tbUifMatrizNivelRgo->Locate(QStringLiteral("UIF_NIVEL_RIESGO_ID"), m_nivelRgoID)) {
        edNivelRgo->setText(tbUifMatrizNivelRgo->FieldByName(QStringLiteral("NIVEL_RIESGO"))->AsString());
        const QString color = tbUifMatrizNivelRgo->FieldByName(QStringLiteral("COLOR"))->AsString();
        // A text that names no colour leaves the boxes as they are by default.
        paintLevel(ColorToQColor(StrToColorDef(color, clDefault)).value_or(m_defaultColor));
        return;
    }
    edNivelRgo->clear();
    paintLevel(m_defaultColor);
}

void PrintUifMatriz(int RepSysID, int CliMatrizID)
{
    // A matrix without a report has no layout to print, and the call ends silently.
    if (RepSysID <= 0)
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("CLI_MATRIZ_ID"), CliMatrizID);
    MDR().PrintCliUifMatriz(RepSysID, variables);
}

void TfrmCliMatriz::Print(int CliMatrizID) { PrintUifMatriz(m_repSysID, CliMatrizID); }

// A failed check ends in RaiseCliError before anything is sent. Returns what the module's save
// gave back, after passing the same value to OnAfterSave.
int TfrmCliMatriz::Save(TDateTime Fecha)
{
    using namespace FrameCliMatrizUnit;
    if (OnBeforeSave)
        OnBeforeSave(*this);
    TFBClientDataSet& options = rows();
    // Posting first matters: AfterPost may untick other options and recompute m_nivelRgoID, and
    // the checks below need the final values.
    if (options.Active() && (options.State() == dsEdit || options.State() == dsInsert))
        options.Post();
    const int required = mdp().GetUifMatrizOpcReq(m_uifMatrizID);
    const int selected = GetSelCount();
    // The match must be exact: 4 ticks where 5 are required are refused, and so are 6.
    if (selected != required)
        RaiseCliError(QStringLiteral("El total de opciones seleccionadas [%1] no coincide con la cantidad de opciones "
                                     "requeridas [%2].")
                          .arg(selected)
                          .arg(required));
    if (m_nivelRgoID <= 0)
        RaiseCliError(QStringLiteral("La información seleccionada no es suficiente para determinar el nivel de riesgo."));
    // The whole option dataset goes along, unticked rows included, while the total is computed
    // afresh from the ticked ones.
    const int saved = mdp().SaveCliUifMatriz(m_cliID, m_uifMatrizID, m_nivelRgoID, GetTotal(), Fecha,
                                             mmNota->toPlainText(), options.Data());
    if (OnAfterSave)
        OnAfterSave(*this, saved);
    return saved;
}

#include "moc_uFrameCliMatriz.cpp"
