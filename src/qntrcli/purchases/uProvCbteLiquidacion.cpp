/*
 * Dialog that gathers the open balances of a provider agreement, lets the user impute an amount to
 * each voucher and saves the outcome as a liquidation, either draft or final. Picking an agreement
 * sets the provider, the account and the commission terms; QuerySaldos then fills the balances,
 * and changes to the imputed amounts end in imputationsChanged, which redoes the total and the
 * commission. PostData turns the imputed balances into liquidation rows and ApplyData sends them
 * with the voucher. The datasets belong to the MDC module and not to the dialog, so BeforeShow
 * resets them and AfterShow closes them. Saldos, which runs the query, exists only from InitForm
 * to AfterShow.
 */
#include "qntrcli/purchases/uProvCbteLiquidacion.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/purchases/ProvLiqRecargos.h"
#include "qntrcli/purchases/uProvLiqComision.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/LiqImputation.h"
#include "qntrcli/services/uFrameConvenio.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCbteSaldosImput.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSet>
#include <QToolBar>

namespace ProvCbteLiquidacionUnit {

using namespace BoundControls;
using LiqDialogParts::Column;

// Stands in for PrcID when the parameters bring none, and is the process passed to the count of
// unapproved vouchers.
constexpr int LiquidationProcess = 54;
constexpr int Providers = 2;
// Draft and Final are also written as the literals 11 and 12 in the state filter of InitForm, so
// both places must change together.
constexpr int Draft = 11;
constexpr int Final = 12;
// FormCreate copies these entries one by one by index; a type added here has to be added there
// too.
constexpr int ProviderAgreementTypes[] = {2, 4, 5};

// Callers use the result without testing it, so this is for fields the dataset must have. For a
// field that may be missing use integer or amount, which look it up with FindField.
TField* fieldOf(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// A missing field and a null one both give 0, so callers test for "> 0" and cannot tell either
// from a stored zero.
int integer(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QLatin1String(Name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// Follows the same rule as integer: a missing or null field counts as a zero amount.
Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QLatin1String(Name));
    return field && !field->IsNull() ? field->AsCurrency() : Currency();
}

// One dataset shared by the grid, the query, the imputation helpers and the edit dialog, so they
// all act on the same current row.
TFBClientDataSet& balances() { return *MDC().tbCbteSaldos; }

// Goes back to the first row before each delete until none is left; a closed dataset is passed
// over. The guard turns the controls on again even when a delete throws.
void deleteAll(TClientDataSet& Rows)
{
    if (!Rows.Active())
        return;
    Rows.DisableControls();
    const auto enable = qScopeGuard([&Rows] { Rows.EnableControls(); });
    while (!Rows.IsEmpty()) {
        Rows.First();
        Rows.Delete();
    }
}

} // namespace ProvCbteLiquidacionUnit

TdlgProvCbteLiquidacion::TdlgProvCbteLiquidacion(QWidget* owner) : TdlgCustomCbteProv(owner)
{
    // The actions come first because the header and the grid attach them to their buttons; a
    // button set up earlier would receive a null action. The footer has to wait for FormCreate.
    createActions();
    createHeader();
    createGrid();
}

TdlgProvCbteLiquidacion::~TdlgProvCbteLiquidacion() = default;

// The process goes in the third position, which is where SetParams reads it.
int TdlgProvCbteLiquidacion::NewCbte(int PRC_ID) { return Execute<TdlgProvCbteLiquidacion>({int(dmInsert), 0, PRC_ID}); }

// ---- creation ---------------------------------------------------------------------

void TdlgProvCbteLiquidacion::createActions()
{
    using namespace ProvCbteLiquidacionUnit;
    // Builds an action that is enabled while the balances have rows. An action with another rule
    // replaces the update handler after it is made, as acQuery does.
    const auto make = [this](const char* name, const QString& caption, QKeySequence key, std::function<void()> run) {
        TAction* action = ShortcutAction(*this, QString::fromLatin1(name), caption, key);
        action->SetOnExecute([run](TAction&) { run(); });
        action->SetOnUpdate([this](TAction& a) { a.SetEnabled(hasBalances()); });
        return action;
    };
    acQuery = make("acQuery", QStringLiteral("Obtener comprobantes"), QKeySequence(), [this] {
        QuerySaldos();
    });
    // Needs only a provider, since this is the action that fills the list the others wait for.
    acQuery->SetOnUpdate([this](TAction& a) { a.SetEnabled(frmProveedor && !frmProveedor->IsEmpty()); });
    acImputAll = make("acImputAll", QStringLiteral("Imputar todo"), QKeySequence(Qt::CTRL | Qt::Key_A),
                      [this] { ImputAll(true); });
    acDesImputAll = make("acDesImputAll", QStringLiteral("Desimputar todo"),
                         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A), [this] { ImputAll(false); });
    acImputSelec = make("acImputSelec", QStringLiteral("Imputar sólo los comprobantes seleccionados"),
                        QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ImputSelected(true); });
    acDesImputSelec = make("acDesImputSelec", QStringLiteral("Desimputar sólo los comprobantes seleccionados"),
                           QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_I), [this] { ImputSelected(false); });
    acDelRecargos = make("acDelRecargos", QStringLiteral("Borrar recargo en comprobantes seleccionados"),
                         QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DelRecargosSelected(); });
    // Looks at the surcharge of the whole list and not of the selected rows, so it stays enabled
    // while there is a surcharge anywhere in it.
    acDelRecargos->SetOnUpdate([this](TAction& a) { a.SetEnabled(hasBalances() && GetTotalRgo() > Currency()); });
    acEditImput = make("acEditImput", QString(), QKeySequence(Qt::Key_F8), [this] { acEditImputExecute(); });
    // A row that carries a surcharge cannot have its amount edited by hand; acEditImputExecute
    // repeats the test before it opens the dialog.
    acEditImput->SetOnUpdate(
        [this](TAction& a) { a.SetEnabled(hasBalances() && amount(ProvCbteLiquidacionUnit::balances(), "IMP_RGO") <= Currency()); });
    acSearch = make("acSearch", QStringLiteral("Buscar e Imputar"), QKeySequence(Qt::Key_F9), [this] {
        acSearchExecute();
    });
    acSearchFocus = ShortcutAction(*this, QStringLiteral("acSearchFocus"), QString(), QKeySequence(Qt::CTRL | Qt::Key_B));
    acSearchFocus->SetOnExecute([this](TAction&) { edSearch->setFocus(); });
    acNextItemCombo = ShortcutAction(*this, QStringLiteral("acNextItemCombo"), QString(), QKeySequence(Qt::Key_F4));
    acNextItemCombo->SetOnExecute([this](TAction&) { acNextItemComboExecute(); });
    acComision = ShortcutAction(*this, QStringLiteral("acComision"), QStringLiteral("Modificar"), QKeySequence());
    acComision->SetOnExecute([this](TAction&) { acComisionExecute(); });
    // Only a final liquidation carries a commission; for a draft PostData stores zero, so there
    // would be nothing to modify.
    acComision->SetOnUpdate([this](TAction& a) { a.SetEnabled(balancesOpen() && chosenState() == Final); });
    // Accepting needs a positive imputed total in either state. PostData repeats the test for the
    // final state alone.
    acOk()->SetOnUpdate([this](TAction& a) { a.SetEnabled(balancesOpen() && GetTotalImput() > Currency()); });
}

void TdlgProvCbteLiquidacion::createHeader()
{
    using namespace ProvCbteLiquidacionUnit;
    auto* header = qobject_cast<QGridLayout*>(pnlHeader->layout());
    // Taken before anything is added, because adding widgets raises the row count. The dialog's
    // own rows go below those of the base, at row and row + 1.
    const int row = header->rowCount();
    frmConvProv = CreateComponent<TfrmConvenio>(QStringLiteral("frmConvProv"), pnlHeader);
    frmConvProv->lbConvenio()->setText(QStringLiteral("Convenio :"));
    cbMeses = CreateComponent<TComboBox>(QStringLiteral("cbMeses"), pnlHeader);
    seAnos = CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), pnlHeader);
    LiqDialogParts::SetUpPeriodo(*cbMeses, *seAnos);
    btnSearchCbtes = CreateComponent<TButton>(QStringLiteral("btnSearchCbtes"), pnlHeader);
    btnSearchCbtes->SetAction(acQuery);
    // The dialog's own list of the two states it offers.
    tbCbteEstados =
        LiqDialogParts::OwnDataSet(*this, "tbCbteEstados", RequireModule<TMDL>().shcMDL(), "prCbteEstados", false);
    cbCbteEst = BoundLookup(*this, QStringLiteral("cbCbteEst"), pnlHeader, dsHeader(), "CBTE_EST_ID",
                            SourceOf(*this, QStringLiteral("dsCbteEstados"), tbCbteEstados),
                            QStringLiteral("CBTE_EST_ID"), QStringLiteral("CBTE_ESTADO"));
    edFecPagos = Bound<TDBDateEdit>(*this, QStringLiteral("edFecPagos"), pnlHeader, dsHeader(), "FEC_PAGOS");
    pnlConvCbtes = new QWidget(pnlHeader);
    pnlConvCbtes->setObjectName(QStringLiteral("pnlConvCbtes"));
    auto* choice = new QHBoxLayout(pnlConvCbtes);
    choice->setContentsMargins(0, 0, 0, 0);
    rgComprobantes = CreateComponent<TComboBox>(QStringLiteral("rgComprobantes"), pnlConvCbtes);
    // The order matters: QuerySaldos takes index 1 as any agreement, and ConvenioChanged picks the
    // entry by index.
    rgComprobantes->addItems({QStringLiteral("Del convenio seleccionado"), QStringLiteral("De cualquier convenio")});
    choice->addWidget(BuddyLabel(pnlConvCbtes, QStringLiteral("Comprobantes :"), rgComprobantes));
    choice->addWidget(rgComprobantes, 1);

    header->addWidget(frmConvProv, row, 0, 1, 2);
    auto* period = new QHBoxLayout;
    period->addWidget(cbMeses);
    period->addWidget(seAnos);
    period->addWidget(btnSearchCbtes);
    header->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Período :"), cbMeses), row, 2);
    header->addLayout(period, row, 3);
    header->addWidget(pnlConvCbtes, row + 1, 0, 1, 2);
    auto* state = new QHBoxLayout;
    state->addWidget(cbCbteEst, 1);
    state->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Fec. Pagos :"), edFecPagos));
    state->addWidget(edFecPagos);
    header->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Estado :"), cbCbteEst), row + 1, 2);
    header->addLayout(state, row + 1, 3);

    // The provider and its account follow the agreement; the purchase
    // condition is set on save and the period feeds the imputation date.
    frmProveedor->setEnabled(false);
    // The account frame may be absent, so each use of frmCta in this class tests it first.
    if (frmCta)
        frmCta->setEnabled(false);
    cbCondVta->setEnabled(false);
    edFecImput->setVisible(false);
    // The label of the hidden date is found by its cell, row 3 and column 2, which ties this line
    // to the header layout of the base. An empty cell, or one that holds a layout, is passed over.
    if (QLayoutItem* label = header->itemAtPosition(3, 2); label && label->widget())
        label->widget()->setVisible(false);
    // The activated signal comes only from a choice made by the user. Code that sets the state
    // itself must also set what depends on it, as BeforeShow does with edFecPagos.
    QObject::connect(cbCbteEst, &QComboBox::activated, this, [this] { cbCbteEstPropertiesEditValueChanged(); });
}

void TdlgProvCbteLiquidacion::createGrid()
{
    using namespace ProvCbteLiquidacionUnit;
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* search = new QWidget(ClientArea());
    search->setObjectName(QStringLiteral("pnlSearch"));
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    cbSearch = CreateComponent<TComboBox>(QStringLiteral("cbSearch"), search);
    cbSearch->addItem(QStringLiteral("CID"));
    edSearch = CreateComponent<TTextEdit>(QStringLiteral("edSearch"), search);
    edSearch->setMaxLength(10);
    auto* btnSearch = CreateComponent<TButton>(QStringLiteral("btnSearch"), search);
    btnSearch->SetAction(acSearch);
    lbLocate = CreateComponent<TLabel>(QStringLiteral("lbLocate"), QString(), search);
    QFont bold = lbLocate->font();
    bold.setBold(true);
    lbLocate->setFont(bold);
    searchLayout->addWidget(cbSearch);
    searchLayout->addWidget(edSearch);
    searchLayout->addWidget(btnSearch);
    searchLayout->addWidget(lbLocate, 1);
    auto* bar = new QToolBar(search);
    bar->setObjectName(QStringLiteral("barSaldos"));
    for (TAction* action : {acImputAll, acDesImputAll, acImputSelec, acDesImputSelec, acDelRecargos})
        bar->addAction(action);
    // On a row of its own, every action in sight, none behind the bar's
    // extension button on a screen 1366 wide.
    bar->setMinimumWidth(bar->sizeHint().width());
    QObject::connect(edSearch, &QLineEdit::returnPressed, this, [this] { acSearchExecute(); });

    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), ClientArea());
    tvCbtes->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteSaldos"), &ProvCbteLiquidacionUnit::balances()));
    QList<GridColumn> columns{
        Column("CBTE_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("FEC_EMISION", QStringLiteral("Emisión")),
        Column("CbteParentDscr", QStringLiteral("Cbte. Principal")),
        Column("CbteDscr", QStringLiteral("Comprobante")),
    };
    // What the balance query tells of each member's instalment, when it does.
    const auto optional = [&](const char* field, const QString& caption, bool visible) {
        // Tested once, while the grid is built: a field the dataset gains later gets no column.
        // Code that looks for one of these columns must allow for its absence, as ConvenioChanged
        // does.
        if (ProvCbteLiquidacionUnit::balances().FindField(QLatin1String(field)))
            columns.append(Column(field, caption, visible));
    };
    optional("ORG_RZ_SOC", QStringLiteral("Razón Social"), true);
    optional("CBTE_PARENT_CONV_PROV", QStringLiteral("Proveedor"), false);
    columns.append({Column("FEC_VENC", QStringLiteral("Vencimiento")),
                    Column("SALDO", QStringLiteral("Saldo Cbte."), true, TcxSummaryKind::skSum),
                    Column("IMP_RGO", QStringLiteral("Recargo"), true, TcxSummaryKind::skSum),
                    Column("SALDO_FINAL", QStringLiteral("Saldo"), true, TcxSummaryKind::skSum),
                    Column("MONTO_IMPUT", QStringLiteral("Monto Imput."), true, TcxSummaryKind::skSum),
                    Column("Periodo", QStringLiteral("Período"), false),
                    Column("CBTE_ESTADO", QStringLiteral("Estado"), false),
                    Column("CUENTA", QStringLiteral("Cuenta"), false)});
    optional("CUOTA_FEC_PAGO", QStringLiteral("Fec. Pago Cuota AEC"), false);
    optional("CUOTA_SALDO", QStringLiteral("Saldo Cuota AEC"), false);
    optional("CUOTA_FORMA_PAGO", QStringLiteral("FPago Cuota AEC"), false);
    tvCbtes->SetColumns(columns);
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetMultiSelect(true);
    LiqDialogParts::SetImputStyle(*tvCbtes);
    WireGridMouse(*tvCbtes, [this] {
        if (hasBalances())
            ShowCbteFromDataSet(ProvCbteLiquidacionUnit::balances());
    });
    // Lets eventFilter see the imputation keys before the grid handles them.
    tvCbtes->installEventFilter(this);
    // Each widget is placed by the position of the one before, giving header, search, bar and grid
    // from top to bottom. Only the grid has a stretch factor, so it takes the spare height.
    area->insertWidget(area->indexOf(pnlHeader) + 1, search);
    area->insertWidget(area->indexOf(search) + 1, bar);
    area->insertWidget(area->indexOf(bar) + 1, tvCbtes, 1);
}

void TdlgProvCbteLiquidacion::createFooter()
{
    using namespace ProvCbteLiquidacionUnit;
    // The page is found by how its caption ends, so that text and the caption given by the base
    // must change together. With several matches the last one wins.
    for (TTabSheet* page : pcCbteFooter()->Pages())
        if (page->Caption().endsWith(QStringLiteral("Totales")))
            tsTotales = page;
    auto* totals = new QHBoxLayout(tsTotales);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), tsTotales);
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie));
    tvCbtePie->SetColumns({Column("TEXTO", QStringLiteral("Concepto")), Column("IMPORTE", QStringLiteral("Importe"))});
    totals->addWidget(tvCbtePie, 1);
    auto* panel = new QWidget(tsTotales);
    auto* grid = new QGridLayout(panel);
    edComision = CreateComponent<TTextEdit>(QStringLiteral("edComision"), panel);
    // The amount is changed only through acComision; the text is display and is not read back on
    // saving.
    edComision->SetReadOnly(true);
    btnEditComision = CreateComponent<TButton>(QStringLiteral("btnEditComision"), panel);
    btnEditComision->SetAction(acComision);
    grid->addWidget(BuddyLabel(panel, QStringLiteral("Comisión :"), edComision), 0, 0);
    grid->addWidget(edComision, 0, 1);
    grid->addWidget(btnEditComision, 0, 2);
    grid->setRowStretch(1, 1);
    totals->addWidget(panel);
}

// ---- life cycle --------------------------------------------------------------------

void TdlgProvCbteLiquidacion::FormCreate()
{
    using namespace ProvCbteLiquidacionUnit;
    TdlgCustomCbteProv::FormCreate();
    // The footer's pages exist once the base has made them.
    createFooter();
    SetDataSet(MDC().tbCbte);
    // The period starts at the month of the session's work date, and the user may then pick
    // another.
    SetFecPeriodo(::UserSession().GetWorkDate());
    SetFullWorkArea(true);
    // -1 means that there is no commission article. CalcComision and acComisionExecute test for a
    // positive id before they work out or ask for a commission.
    ComisionArtID = -1;
    ComisionPorc = Currency();
    ComisionArtDscr.clear();
    frmConvProv->BzoID = Providers;
    frmConvProv->ConvTipos = Variant::arrayOf({ProviderAgreementTypes[0], ProviderAgreementTypes[1],
                                               ProviderAgreementTypes[2]});
    frmConvProv->OnChange = [this](TfrmPicker&, bool Found) { ConvenioChanged(Found); };
    cbSearch->setCurrentIndex(0);
    rgComprobantes->setCurrentIndex(0);
    edComision->setToolTip(QString());
    // Enter in the search box searches and stays there for the next number.
    if (KeyControl())
        KeyControl()->Exclude(edSearch);
}

void TdlgProvCbteLiquidacion::SetParams(const Variant& Params)
{
    TdlgCustomCbteProv::SetParams(Params);
    // Has to be set before InitForm, which hands PrcID to the TCbteSaldos it creates.
    PrcID = GetParam(Params, 2, ProvCbteLiquidacionUnit::LiquidationProcess).toInt();
}

void TdlgProvCbteLiquidacion::InitForm()
{
    TFBClientDataSet& states = *tbCbteEstados;
    // The set is closed and its conditions and order cleared before they are added again;
    // otherwise a second run of InitForm would pile them up on the first.
    states.Close();
    states.ClearConditions();
    states.ClearOrderBy();
    states.AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({11, 12}), coInList, false);
    states.AddOrderBy(QStringLiteral("CBTE_ESTADO"), false);
    TdlgCustomCbteProv::InitForm();
    states.Open();
    // The combo takes its entries from the dataset, so the list is refreshed after the states have
    // been opened.
    cbCbteEst->RefreshList();
    Saldos = std::make_unique<TCbteSaldos>(PrcID);
}

void TdlgProvCbteLiquidacion::BeforeShow()
{
    using namespace ProvCbteLiquidacionUnit;
    TMDC& mdc = MDC();
    // The voucher has to be open before the base prepares it; the defaults below are written only
    // if it is in an editing state afterwards.
    LiqDialogParts::OpenEmptyCbte(*mdc.tbCbte);
    TdlgCustomCbteProv::BeforeShow();
    if (mdc.tbCbte->IsEditing() && CbteDef)
        fieldOf(*mdc.tbCbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    mdc.tbCbteAux->Close();
    mdc.tbCbteLiquidacion->Close();
    // -1 is the same placeholder AddCbteLiquidacion writes in its rows. The set opens with its
    // fields ready for appending and without the rows of a saved liquidation.
    mdc.tbCbteLiquidacion->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteLiquidacion->Open();
    frmConvProv->Clear();
    // The balances are shared, so rows left open by earlier work would otherwise show up in the
    // new liquidation.
    if (ProvCbteLiquidacionUnit::balances().Active())
        Saldos->Close();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    if (cbte.IsEditing()) {
        const int state = GetCbteEstId();
        // The initial state is written only when the lookup gives one; otherwise the field keeps
        // what the base left in it.
        if (state > 0)
            fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(state);
        // The payments date starts as the issue date. It can be changed only while the state is
        // final, because the editor is disabled for a draft.
        fieldOf(cbte, "FEC_PAGOS")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    }
    rgComprobantes->setCurrentIndex(0);
    pnlConvCbtes->setEnabled(false);
    edSearch->clear();
    lbLocate->setText(QString());
    SetImpComision(Currency());
    edComision->setToolTip(QString());
    // Done here because setting the state from code does not fire the combo's signal. It must
    // follow the assignment of CBTE_EST_ID, which chosenState reads.
    edFecPagos->setEnabled(chosenState() == Final);
}

void TdlgProvCbteLiquidacion::AfterShow()
{
    using namespace ProvCbteLiquidacionUnit;
    TMDC& mdc = MDC();
    if (mdc.tbCbteAux->Active()) {
        deleteAll(*mdc.tbCbteAux);
        mdc.tbCbteAux->Close();
    }
    mdc.tbCbte->Close();
    mdc.tbCbteLiquidacion->Close();
    // Saldos is null when InitForm did not get as far as creating it.
    if (Saldos)
        Saldos->Close();
    // QuerySaldos and ConvenioChanged use Saldos without testing it, so they must not run after
    // this point until InitForm has created it again.
    Saldos.reset();
    tbCbteEstados->Close();
    TdlgCustomCbteProv::AfterShow();
}

// ---- the agreement and the period -------------------------------------------------

TDateTime TdlgProvCbteLiquidacion::GetFecPeriodo() const { return LiqDialogParts::GetFecPeriodo(*cbMeses, *seAnos); }

TDateTime TdlgProvCbteLiquidacion::GetFecPeriodoFin() const
{
    return LiqDialogParts::GetFecPeriodoFin(*cbMeses, *seAnos);
}

void TdlgProvCbteLiquidacion::SetFecPeriodo(TDateTime Fecha) { LiqDialogParts::SetFecPeriodo(*cbMeses, *seAnos, Fecha); }

bool TdlgProvCbteLiquidacion::balancesOpen() const { return ProvCbteLiquidacionUnit::balances().Active(); }

// Used by the update handlers, which also run before the first query, when the balances are still
// closed; the open test therefore comes first.
bool TdlgProvCbteLiquidacion::hasBalances() const { return balancesOpen() && !ProvCbteLiquidacionUnit::balances().IsEmpty(); }

// Gives 0 when there is no open voucher or no state has been chosen. That is neither Draft nor
// Final: PostData refuses it and the other callers treat it as not final.
int TdlgProvCbteLiquidacion::chosenState() const
{
    TFBClientDataSet* cbte = DataSet();
    return cbte && cbte->Active() ? ProvCbteLiquidacionUnit::integer(*cbte, "CBTE_EST_ID") : 0;
}

void TdlgProvCbteLiquidacion::ConvenioChanged(bool Found)
{
    using namespace ProvCbteLiquidacionUnit;
    TFBClientDataSet* cbte = DataSet();
    // Without an agreement found and an open voucher to write to, nothing is touched.
    if (!Found || !cbte || !cbte->Active())
        return;
    // The rows on screen belong to the agreement chosen before. They are dropped together with the
    // totals, and the user has to query again.
    if (balancesOpen())
        Saldos->Close();
    deleteAll(*MDC().tbCbtePie);
    {
        TMDO& mdo = RequireModule<TMDO>();
        mdo.OpenConvenios(frmConvProv->ConvID);
        // The agreements stay open only inside this block, so what is needed later is copied to
        // members before the guard closes them, also when a read throws.
        const auto close = qScopeGuard([&mdo] { mdo.CloseConvenios(); });
        TClientDataSet& agreement = *mdo.tbConvenios;
        const bool found = agreement.Active() && !agreement.IsEmpty();
        // A missing agreement and an article id of 0 both become -1, the value for no commission
        // article.
        ComisionArtID = found && integer(agreement, "ART_ID") > 0 ? integer(agreement, "ART_ID") : -1;
        ComisionPorc = found ? amount(agreement, "PORC_DTO_RGO") : Currency();
        const TField* description = found ? agreement.FindField(QStringLiteral("ART_DESCRIPCION")) : nullptr;
        ComisionArtDscr = description ? description->AsString() : QString();
    }
    // The former commission was worked out with other terms. CalcComision fills it again after the
    // next query or imputation if the state is final.
    SetImpComision(Currency());
    edComision->setToolTip(ComisionArtID > 0 ? QStringLiteral("Artículo: %1\nPorcentaje: %2")
                                                   .arg(ComisionArtDscr, FormatCurr(QStringLiteral("#,##0.00 %"),
                                                                                    ComisionPorc))
                                             : QString());
    frmProveedor->SetProvID(frmConvProv->EntID);
    if (frmCta && frmConvProv->CtaID > 0)
        frmCta->SetCtaID(frmConvProv->CtaID);
    // An agreement with open orders unlocks the choice and starts it at index 1, any agreement.
    // Without them it goes back to index 0 and is locked.
    const bool openOrders = frmConvProv->OrdenAbiertaEnabled;
    pnlConvCbtes->setEnabled(openOrders);
    rgComprobantes->setCurrentIndex(openOrders ? 1 : 0);
    // The column is one of the optional ones of createGrid; a negative index means it was not
    // added.
    if (const int provider = tvCbtes->ColumnByFieldName(QStringLiteral("CBTE_PARENT_CONV_PROV")); provider >= 0)
        tvCbtes->SetColumnVisible(provider, openOrders);
    lbLocate->setText(QString());
    // The field can be written only in insert or edit state. PostData writes it again, so a pick
    // made outside those states still reaches the saved voucher.
    if (cbte->State() == dsInsert || cbte->State() == dsEdit)
        fieldOf(*cbte, "CONV_PROV_ID")->SetAsInteger(frmConvProv->ConvID);
}

// ---- the balances -----------------------------------------------------------------

void TdlgProvCbteLiquidacion::QuerySaldos()
{
    using namespace ProvCbteLiquidacionUnit;
    const auto busy = NewCursorSnapshot();
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& list = ProvCbteLiquidacionUnit::balances();
    // The controls stay off while the query and the surcharges change rows, so the grid does not
    // repaint for each. The inner block ends before First and setFocus, so the grid is live again
    // when the cursor is placed.
    list.DisableControls();
    {
        const auto after = qScopeGuard([&] { list.EnableControls(); });
        Saldos->BzoID = CbteDef ? CbteDef->BzoID : Providers;
        // The issue date of the voucher goes both here and into Periodo. The month and year boxes
        // take no part in the query; they serve FEC_IMPUT and the check for unapproved vouchers.
        Saldos->Fecha = fieldOf(cbte, "FEC_EMISION")->AsDateTime();
        Saldos->FecField = 1;
        Saldos->Periodo = fieldOf(cbte, "FEC_EMISION")->AsDateTime();
        // The query is told not to work out late surcharges; CalcRecargosMora does it afterwards,
        // and only when the agreement asks for them.
        Saldos->CalcRgoVto = false;
        Saldos->CalcDtoLinea = false;
        Saldos->ExcluirPorPrc = false;
        // With "De cualquier convenio" chosen, 0 goes out for both provider and agreement;
        // otherwise both are taken from the voucher being made.
        if (rgComprobantes->currentIndex() == 1) {
            Saldos->ID = 0;
            Saldos->ConvID = 0;
        } else {
            Saldos->ID = frmProveedor->ProvID();
            Saldos->ConvID = integer(cbte, "CONV_PROV_ID");
        }
        // Sorting by parent voucher first keeps the instalments of one voucher together, in the
        // order of their number.
        Saldos->OrderBy = QStringLiteral("CBTES_SALDOS.CBTE_PARENT_ID, CBTES_SALDOS.CBTE_NRO");
        // The totals follow whatever the query left, also after it failed.
        const auto totals = [&] {
            // Surcharges go first, because the total and the commission are then read from the
            // rows they may have changed.
            if (frmConvProv->CalcRgos && list.Active())
                CalcRecargosMora();
            UpdateTotales();
            CalcComision();
        };
        try {
            Saldos->Execute();
        } catch (...) {
            totals();
            // The query's own exception goes on to the caller, so the focus change and the check
            // below are skipped.
            throw;
        }
        totals();
    }
    lbLocate->setText(QString());
    if (list.Active())
        list.First();
    edSearch->setFocus();
    CheckCbtesSinAprobar();
}

void TdlgProvCbteLiquidacion::CheckCbtesSinAprobar()
{
    using namespace ProvCbteLiquidacionUnit;
    // Counts up to the end of the period chosen in the header. The result only warns: one and
    // several have their own wording, zero shows nothing, and the query result stays usable in
    // each case.
    const int count = GetCbteService().CountConvCbtesSinAprobar(LiquidationProcess, Providers, frmProveedor->ProvID(),
                                                               integer(*DataSet(), "CONV_PROV_ID"), GetFecPeriodoFin());
    if (count == 1)
        MsgWarning(QStringLiteral("Se encontró 1 comprobante asociado al convenio sin aprobar antes de la finalización "
                                  "del período."));
    else if (count > 1)
        MsgWarning(QStringLiteral("Se encontraron %1 comprobantes asociados al convenio sin aprobar antes de la "
                                  "finalización del período.")
                       .arg(count));
}

// Shares its name with the free function it calls. The leading :: is needed there, since the plain
// name would find this method, which takes no arguments.
void TdlgProvCbteLiquidacion::CalcRecargosMora()
{
    TMDC& mdc = MDC();
    mdc.OpenArtCptosByPrc(PrcID);
    // The concepts opened for this process are closed again even when the calculation throws.
    const auto close = qScopeGuard([&mdc] { mdc.CloseArtCptos(); });
    ::CalcRecargosMora(*mdc.tbCbteSaldos, *mdc.tbCbteImputDet, *mdc.tbArtCptos, ParamSys().CurrencyDecimals);
}

// ---- imputation -------------------------------------------------------------------

void TdlgProvCbteLiquidacion::imputationsChanged()
{
    // The methods that change imputed amounts end here. Total and commission are summed again from
    // the rows, so a new method that skips this call would leave old figures in the footer.
    UpdateTotales();
    CalcComision();
}

void TdlgProvCbteLiquidacion::SetImput(bool Imputar)
{
    // Works on the current row, so the caller must have placed the cursor first, as
    // acSearchExecute does with Locate.
    LiqImputation::SetImput(ProvCbteLiquidacionUnit::balances(), Imputar);
    imputationsChanged();
}

void TdlgProvCbteLiquidacion::ImputAll(bool Imputar)
{
    LiqImputation::ImputAll(ProvCbteLiquidacionUnit::balances(), Imputar);
    imputationsChanged();
}

QList<int> TdlgProvCbteLiquidacion::selectedCbtes(const QString& Warning)
{
    // The ids are collected before any row changes, and the helpers then work by id, so they do
    // not depend on the grid selection or the cursor.
    const QList<int> ids = LiqDialogParts::SelectedCbtes(*tvCbtes, ProvCbteLiquidacionUnit::balances());
    // Each action passes its own wording. The empty list returned after the warning is the
    // caller's sign to stop without recalculating.
    if (ids.isEmpty())
        MsgWarning(Warning);
    return ids;
}

void TdlgProvCbteLiquidacion::ImputSelected(bool Imputar)
{
    const QList<int> ids = selectedCbtes(QStringLiteral("No ha seleccionado ningún registro."));
    if (ids.isEmpty())
        return;
    LiqImputation::ImputCbtes(ProvCbteLiquidacionUnit::balances(), ids, Imputar);
    imputationsChanged();
}

void TdlgProvCbteLiquidacion::DelRecargosSelected()
{
    const QList<int> ids =
        selectedCbtes(QStringLiteral("Debe seleccionar al menos 1 comprobante para realizar esta acción."));
    if (ids.isEmpty())
        return;
    LiqImputation::DelRecargos(ProvCbteLiquidacionUnit::balances(), ids);
    imputationsChanged();
}

void TdlgProvCbteLiquidacion::DelRecargo()
{
    // Clears the surcharge of the current row, where DelRecargosSelected works on the ids of the
    // selection.
    LiqImputation::DelRecargo(ProvCbteLiquidacionUnit::balances());
    imputationsChanged();
}

Currency TdlgProvCbteLiquidacion::GetTotalImput() { return LiqImputation::TotalImput(ProvCbteLiquidacionUnit::balances()); }

Currency TdlgProvCbteLiquidacion::GetTotalRgo() { return LiqImputation::TotalRgo(ProvCbteLiquidacionUnit::balances()); }

void TdlgProvCbteLiquidacion::UpdateTotales()
{
    TFBClientDataSet* cbte = DataSet();
    // The total is written against the open voucher; once AfterShow has closed it there is nothing
    // to update.
    if (!cbte || !cbte->Active())
        return;
    LiqDialogParts::SetTotalPie(*cbte, *MDC().tbCbtePie, GetTotalImput());
}

void TdlgProvCbteLiquidacion::acSearchExecute()
{
    using namespace ProvCbteLiquidacionUnit;
    const QString typed = edSearch->text().trimmed();
    if (typed.isEmpty())
        return;
    bool ok = false;
    // Ten characters are enough for the largest int, 2147483647. A longer number such as
    // 9999999999 still fits the box but fails the conversion, becomes -1 and gets the same message
    // as text or 0.
    int id = typed.toInt(&ok);
    if (!ok)
        id = -1;
    if (id <= 0) {
        lbLocate->setText(QStringLiteral("Ingrese un valor numérico mayor a 0."));
    } else if (hasBalances() && balances().Locate(QStringLiteral("CBTE_ID"), id)) {
        // Locate has left the cursor on the voucher found, and SetImput acts on that row.
        SetImput(true);
        lbLocate->setText(QStringLiteral("La imputación se realizó correctamente."));
    } else {
        lbLocate->setText(QStringLiteral("No se encontró el comprobante."));
    }
    // Focus returns to the box so the next number can be typed at once.
    if (edSearch->isVisible())
        edSearch->setFocus();
}

void TdlgProvCbteLiquidacion::acNextItemComboExecute()
{
    // Steps to the next entry and wraps at the end. With the single entry "CID", 0 + 1 reaches the
    // count of 1 and the index goes back to 0.
    const int next = cbSearch->currentIndex() + 1;
    cbSearch->setCurrentIndex(next >= cbSearch->count() ? 0 : next);
    edSearch->setFocus();
}

void TdlgProvCbteLiquidacion::acEditImputExecute()
{
    // Repeats the rule of the action's update handler, so that a direct call cannot open the
    // dialog on an empty list or on a row with a surcharge.
    if (!hasBalances() || ProvCbteLiquidacionUnit::amount(ProvCbteLiquidacionUnit::balances(), "IMP_RGO") > Currency())
        return;
    auto dialog = CreateUnownedForm<TdlgCbteSaldosImput>();
    // The dialog edits the current row of the same balances dataset, so there is no result to copy
    // back; accepting it only requires new totals.
    dialog->SetDataSet(&ProvCbteLiquidacionUnit::balances());
    dialog->dsCbteSaldosImput->SetDataSet(&ProvCbteLiquidacionUnit::balances());
    dialog->SpreadImputDet = false;
    if (dialog->ShowWithParamsNoResult({int(dmEdit), 0}) == mrOk)
        imputationsChanged();
}

bool TdlgProvCbteLiquidacion::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == tvCbtes && Event->type() == QEvent::KeyPress) {
        // A positive value imputes, a negative one undoes it, and 0 stands for a key that does
        // neither.
        const int imput = LiqDialogParts::ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        if (imput != 0 && hasBalances()) {
            // Changing the row and moving on are shown as one step, without a repaint in between.
            ProvCbteLiquidacionUnit::balances().DisableControls();
            const auto enable = qScopeGuard([] { ProvCbteLiquidacionUnit::balances().EnableControls(); });
            LiqImputation::SetImput(ProvCbteLiquidacionUnit::balances(), imput > 0);
            // Moving down lets the user impute row after row by pressing the same key again.
            ProvCbteLiquidacionUnit::balances().Next();
            imputationsChanged();
            // The key ends here; passed on, the grid would act on it as well.
            return true;
        }
        // Other keys also refresh the figures and then go on to the base and the grid.
        imputationsChanged();
    }
    return TdlgCustomCbteProv::eventFilter(Watched, Event);
}

// ---- the commission and the state --------------------------------------------------

void TdlgProvCbteLiquidacion::SetImpComision(Currency Comision)
{
    // The full amount is kept in the member and the text shows two decimals. PostData saves the
    // member, so formatting does not alter what is stored.
    m_comision = Comision;
    edComision->setText(FormatCurr(QStringLiteral("#,##0.00"), Comision));
}

void TdlgProvCbteLiquidacion::CalcComision()
{
    // Outside the final state the commission is left as it is. In the final state the result
    // replaces whatever was there, so an amount chosen in acComisionExecute lasts until the next
    // change of imputation or state.
    if (chosenState() != ProvCbteLiquidacionUnit::Final)
        return;
    SetImpComision(ComisionArtID > 0 ? CalcComisionImporte(GetTotalImput(), ComisionPorc) : Currency());
}

void TdlgProvCbteLiquidacion::cbCbteEstPropertiesEditValueChanged()
{
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    // The word final is special to C++ only in class and virtual method declarations, so it is a
    // valid variable name here.
    const bool final = chosenState() == ProvCbteLiquidacionUnit::Final;
    edFecPagos->setEnabled(final);
    // Going back to draft drops the commission, including one chosen by hand; choosing final again
    // works it out from the agreement's percentage.
    if (final)
        CalcComision();
    else
        SetImpComision(Currency());
}

void TdlgProvCbteLiquidacion::acComisionExecute()
{
    if (ComisionArtID <= 0)
        return;
    Variant result;
    if (ExecuteWithResult<TdlgProvLiqComision>({frmConvProv->ConvID, Variant(GetTotalImput())}, result) != mrOk)
        return;
    // The first element of the result is the commission. A result that is no array, is empty or is
    // not numeric counts as zero.
    const Currency chosen = result.isArray() && result.count() > 0 && result[0].isNumeric() ? result[0].toCurrency()
                                                                                              : Currency();
    // A negative answer is raised to zero: -5.00 is stored as 0.00, while 12.50 stays as it is.
    SetImpComision(chosen < Currency() ? Currency() : chosen);
}

// ---- saving -----------------------------------------------------------------------

void TdlgProvCbteLiquidacion::AddCbteLiquidacion()
{
    using namespace ProvCbteLiquidacionUnit;
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    // Reads the current row of the balances, so it is meant to be called from the walk in
    // BuildCbteLiquidacion, which stands on each imputed voucher in turn.
    const TClientDataSet& balance = ProvCbteLiquidacionUnit::balances();
    rows.Append();
    // The liquidation has no id of its own yet; the voucher being paid goes in CBTE_CANCEL_ID.
    fieldOf(rows, "CBTE_ID")->SetAsInteger(-1);
    fieldOf(rows, "CBTE_CANCEL_ID")->SetValue(fieldOf(balance, "CBTE_ID")->Value());
    fieldOf(rows, "SALDO_CBTE")->SetValue(fieldOf(balance, "SALDO")->Value());
    fieldOf(rows, "IMP_DTO")->SetValue(fieldOf(balance, "IMP_DTO")->Value());
    fieldOf(rows, "IMP_RGO")->SetValue(fieldOf(balance, "IMP_RGO")->Value());
    // Unlike a customer's, the row pays what is imputed at once.
    fieldOf(rows, "IMPORTE")->SetValue(fieldOf(balance, "MONTO_IMPUT")->Value());
    fieldOf(rows, "MONTO_IMPUT")->SetValue(fieldOf(balance, "MONTO_IMPUT")->Value());
    fieldOf(rows, "BZO_ID")->SetValue(fieldOf(balance, "BZO_ID")->Value());
    fieldOf(rows, "ID")->SetValue(fieldOf(balance, "ID")->Value());
    // The instalment number comes from the voucher number of the balance row.
    fieldOf(rows, "NRO_CUOTA")->SetValue(fieldOf(balance, "CBTE_NRO")->Value());
    rows.Post();
}

// The rows are made again from what is imputed now: a refused OK leaves
// nothing behind for the next.
void TdlgProvCbteLiquidacion::BuildCbteLiquidacion()
{
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    // Needs the set to be open already, which BeforeShow takes care of.
    rows.EmptyDataSet();
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    // The id handed to the callback is ignored, because AddCbteLiquidacion takes the whole current
    // row.
    LiqImputation::ForEachImputedCbte(ProvCbteLiquidacionUnit::balances(), [this](int) { AddCbteLiquidacion(); });
}

void TdlgProvCbteLiquidacion::PostData()
{
    using namespace ProvCbteLiquidacionUnit;
    TFBClientDataSet& cbte = *DataSet();
    // The fields written below need an editing state, and the voucher may have left it.
    if (!cbte.IsEditing())
        cbte.Edit();
    const int state = chosenState();
    // The checks come before the question, so the user is not asked to confirm something that
    // would then be refused.
    if (state <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el Estado en el que se guardará la liquidación."));
    if (state == Final) {
        if (GetTotalImput() <= Currency())
            RaiseCliError(QStringLiteral("El monto imputado debe ser mayor a 0 para confirmar la Liquidación."));
        // Both the field and the visible text must hold a date, because the field may still carry
        // the value set by BeforeShow after the box has been cleared.
        if (fieldOf(cbte, "FEC_PAGOS")->IsNull() || edFecPagos->text().trimmed().isEmpty())
            RaiseCliError(QStringLiteral("Debe ingresar la Fecha en la que impactarán los pagos."));
        fieldOf(cbte, "IMP_COMISION")->SetAsCurrency(GetImpComision());
    } else {
        // Written explicitly, so that a commission stored by an earlier attempt as final does not
        // stay in a draft.
        fieldOf(cbte, "IMP_COMISION")->SetAsCurrency(Currency());
    }
    // Any answer but yes aborts before the liquidation rows are made again.
    if (AskConfirm(QStringLiteral("El Comprobante de Liquidación se guardará como: %1").arg(cbCbteEst->currentText()))
        != mrYes)
        Abort();
    BuildCbteLiquidacion();
    // The editor for this date is hidden, so the chosen period is its source.
    fieldOf(cbte, "FEC_IMPUT")->SetAsDateTime(GetFecPeriodo());
    const int condicion = GetCondVtaId();
    // Only a valid condition replaces the field; otherwise it keeps its value. The account below
    // follows the same rule.
    if (condicion > 0)
        fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(condicion);
    if (frmCta && frmCta->CtaID() > 0)
        fieldOf(cbte, "CTA_ID")->SetAsInteger(frmCta->CtaID());
    fieldOf(cbte, "SALDO")->SetAsCurrency(Currency());
    fieldOf(cbte, "CONV_PROV_ID")->SetAsInteger(frmConvProv->ConvID);
    // Brings the footer in line with the imputed rows before the base completes the post.
    UpdateTotales();
    TdlgCustomCbteProv::PostData();
}

void TdlgProvCbteLiquidacion::ApplyData(bool& Handled)
{
    using namespace ProvCbteLiquidacionUnit;
    TMDC& mdc = MDC();
    // Set before anything can throw, since the saving is done here.
    Handled = true;
    try {
        const auto busy = NewCursorSnapshot();
        // The due dates are made from the voucher, so this must run before tbCbteVenc is packed
        // into the data.
        mdc.BuildCbteVenc(*mdc.tbCbte);
        TCbteData data;
        // The slots are fixed positions: 0 takes the voucher data, 8 the due dates and 6 the
        // liquidation rows, the last filled only for a final one.
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[8] = mdc.tbCbteVenc->DataWithRows();
        // A final liquidation's rows are the server's to confirm with the
        // voucher; a draft's are saved as they are, payments pending.
        if (chosenState() == Final) {
            data[6] = mdc.tbCbteLiquidacion->DataWithRows();
            // The rows already travel in slot 6, so their dataset is left out of the list; naming
            // it as well would send them twice.
            mdc.SaveCbte({mdc.tbCbte}, data);
        } else {
            mdc.SaveCbte({mdc.tbCbte, mdc.tbCbteLiquidacion}, data);
        }
        // Kept inside the try, so that a failure in the base also returns the voucher to editing.
        TdlgCustomCbteProv::ApplyData(Handled);
    } catch (...) {
        // A failed save can leave the voucher out of its editing state. It is put back so the user
        // can correct it and accept again, and the error still goes on to the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    // Printed by its book; the voucher is saved whatever the printer says.
    if (const int saved = CbteID(); saved > 0)
        if (IReportServices* reports = ReportServices()) {
            // Printing has its own try after the save. An exception let out of here would reach
            // the caller as a failed save although the voucher is already stored, so it is only
            // shown.
            try {
                reports->PrintCbteReports(saved, true);
            } catch (...) {
                MsgError(ExceptionMessage(std::current_exception()));
            }
        }
}

#include "moc_uProvCbteLiquidacion.cpp"
