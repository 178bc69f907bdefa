/*
 * Enters one new liquidation voucher. Choosing an agreement stores it in the shared voucher table
 * and sets the filter and surcharge flags. The query then fills MDC().tbCbteSaldos, and its rows
 * are copied into tbCbteSaldosAux, the dialog's own list, where the clerk imputes amounts. OK
 * turns the imputed rows into tbCbteLiquidacion rows in PostData, and ApplyData saves them with
 * the voucher. The tables live in shared modules, so BeforeShow opens them empty and AfterShow
 * closes them again. Whatever changes an imputation must call UpdateTotales, or the voucher's
 * total and the footer go stale.
 */
#include "qntrcli/services/uCliCbteLiquidacion.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/LiqImputation.h"
#include "qntrcli/services/uCliLiqFiltro.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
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
#include <QTabBar>
#include <QToolBar>

#include <utility>
#include <vector>

namespace CliCbteLiquidacionUnit {

// The voucher columns, which show their texts whole (the number last).
QStringList FittedColumns() { return {QStringLiteral("CbteParentDscr"), QStringLiteral("CbteDscr")}; }

using namespace BoundControls;
using LiqDialogParts::Column;

// The process used when the caller passes no third parameter; see SetParams.
constexpr int LiquidationProcess = 53;
// Goes out as BZO_ID, both for the list of voucher definitions and for the balances query, so the
// two must keep the same value.
constexpr int Members = 1;
// Read together with BzoCbteDef in GetCuotaCbteDefID: the two name the property that links a loan
// definition to its instalment definition.
constexpr int LoanDefinitionProperty = 31;
constexpr int BzoCbteDef = 6;
// The loans' voucher type: an economic aid and each of its variants.
constexpr int LoanVoucherType = 6;
// LoadSaldosAux appends in the order received, so this also sets the order of the working list: by
// ID, then by parent voucher, then by definition, due date and balance.
const QString BalanceOrder = QStringLiteral("CBTES_SALDOS.ID, CBTES_SALDOS.CBTE_PARENT_DEF_ID, "
                                            "CBTES_SALDOS.CBTE_PARENT_ID, CBTES_SALDOS.CBTEDEF_ID, "
                                            "CBTES_SALDOS.FEC_VENC, CBTES_SALDOS.SALDO");

// The agreements list belongs to TMDL and is shared. InitForm takes a reference with OpenRef and
// AfterShow gives it back with CloseRef; between the two, locateConvenio moves its cursor.
TFBClientDataSet& convenios() { return *RequireModule<TMDL>().List(QStringLiteral("tbConvenioCli")); }

// For columns that must exist: callers use the result without a null check. Where a column may be
// absent, integer() and text() look it up with FindField instead.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QLatin1String(name));
}

// A missing column and a Null both read as 0, so a caller can't tell them from a stored 0. The ids
// read this way count as "none" when they are not positive.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// A missing column reads as an empty text, so a flag test such as == "S" simply fails.
QString text(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

// Empties a table row by row, and does nothing when it is closed.
void deleteAll(TClientDataSet& rows)
{
    if (!rows.Active())
        return;
    rows.DisableControls();
    // Also runs when a Delete throws, so the bound controls don't stay frozen.
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    while (!rows.IsEmpty()) {
        // Going back to the first row makes the loop independent of where the cursor stood and of
        // where a deletion leaves it.
        rows.First();
        rows.Delete();
    }
}


// Shared by the three converters below; each of them decides what counts as "left empty" for its
// kind of value.
Variant nullWhen(const Variant& value, bool none) { return none ? Variant::null() : value; }

// The filter table keeps Null where the filter left a value empty.
Variant idOrNull(const Variant& value) { return nullWhen(value, !value.isNumeric() || value.toInt64() == -1); }
Variant textOrNull(const Variant& value) { return nullWhen(value, value.toString().isEmpty()); }
// The filter marks an empty amount with -1, so -1 becomes Null while 0 stays 0 as a real limit. A
// value that is not numeric becomes Null too.
Variant amountOrNull(const Variant& value)
{
    return nullWhen(value, !value.isNumeric() || value.toCurrency() == Currency::fromInt(-1));
}

// Answers an empty Variant for something that is not an array or is too short, so nested reads
// such as item(item(Filtros, 7), 1) need no checks. The index must not be negative; it is not
// tested.
Variant item(const Variant& array, int index)
{
    return array.isArray() && array.count() > index ? array[index] : Variant();
}

} // namespace CliCbteLiquidacionUnit

// The data sets are made in the initializer list because createControls configures them and binds
// controls to them. The footer has to wait for FormCreate.
TdlgCliCbteLiquidacion::TdlgCliCbteLiquidacion(QWidget* owner)
    : TdlgCustomCbteCli(owner)
    , tbCbteSaldosAux(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteSaldosAux")))
    , tbCbteLiqConvFilter(CreateComponent<TClientDataSet>(QStringLiteral("tbCbteLiqConvFilter")))
    , tbCbteDefOblig(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefOblig")))
    , tbCbteDefAec(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefAec")))
{
    createControls();
}

TdlgCliCbteLiquidacion::~TdlgCliCbteLiquidacion() = default;

int TdlgCliCbteLiquidacion::NewCbte(int PRC_ID)
{
    // The order of the values is a contract with SetParams: mode first, then 0 for a voucher that
    // doesn't exist yet, then the process at index 2.
    return Execute<TdlgCliCbteLiquidacion>({int(dmInsert), 0, PRC_ID});
}

// ---- creation ---------------------------------------------------------------------

void TdlgCliCbteLiquidacion::createControls()
{
    using namespace CliCbteLiquidacionUnit;
    TMDL& mdl = RequireModule<TMDL>();
    // Made without a data set; FormCreate connects it to the shared voucher table.
    m_dsCbte = SourceOf(*this, QStringLiteral("dsCbteLiq"), nullptr);
    tbCbteSaldosAux->SetRemoteServer(&MDC().shcMDC());
    tbCbteSaldosAux->SetProviderName(QStringLiteral("prCbteSaldosAux"));
    tbCbteSaldosAux->SetFetchOnDemand(false);
    for (TFBClientDataSet* list : {tbCbteDefOblig, tbCbteDefAec}) {
        list->SetRemoteServer(&mdl.shcMDL());
        list->SetFetchOnDemand(false);
    }
    tbCbteDefOblig->SetProviderName(QStringLiteral("prCbteDefOblig"));
    // The parameter is created once here and gets its value in InitForm, before the list is
    // opened.
    tbCbteDefOblig->Params().CreateParam(ftInteger, QStringLiteral("BZO_ID"), TParamType::Input);
    tbCbteDefAec->SetProviderName(QStringLiteral("prCbteDef"));

    // The agreement and the period beside the client's frame.
    auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    // Taken before anything is added, so the agreement and the period land in a new row below
    // those of the base header.
    const int row = header->rowCount();
    cbConvCli = CreateComponent<TLookupComboBox>(QStringLiteral("cbConvCli"), pnlCbteHeader);
    cbConvCli->SetListSource(SourceOf(*this, QStringLiteral("dsConvenioCli"), &convenios()));
    cbConvCli->SetKeyFieldNames(QStringLiteral("CONV_ID"));
    cbConvCli->SetListFieldNames(QStringLiteral("CONV_DSCR"));
    cbMeses = CreateComponent<TComboBox>(QStringLiteral("cbMeses"), pnlCbteHeader);
    seAnos = CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), pnlCbteHeader);
    LiqDialogParts::SetUpPeriodo(*cbMeses, *seAnos);
    auto* btnQuery = CreateComponent<TButton>(QStringLiteral("btnQuery"), pnlCbteHeader);
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Convenio :"), cbConvCli), row, 0);
    header->addWidget(cbConvCli, row, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(cbMeses);
    period->addWidget(seAnos);
    period->addWidget(btnQuery);
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Período :"), cbMeses), row, 2);
    header->addLayout(period, row, 3);
    // The sale condition is set on save; party and account follow the agreement.
    cbCondVta->setVisible(false);
    // The label is found by its place in the base's grid, row 3, column 0. If the base header's
    // rows are rearranged, this position must follow.
    if (QLayoutItem* label = header->itemAtPosition(3, 0); label && label->widget())
        label->widget()->setVisible(false);
    frmCliente->setEnabled(false);
    // The account frame may be absent, hence the test at each use in this dialog.
    if (frmCta)
        frmCta->setEnabled(false);
    edDatos->setEnabled(false);

    // Must come before the button and the grid's toolbar are set up, since both take the action
    // pointers made here.
    createActions();
    btnQuery->SetAction(acQuery);
    createSaldosGrid();
    // The activated signal comes from the user's choice and not from SetEditValue. The handler can
    // therefore put the old agreement back, and BeforeShow can clear the box, without running the
    // handler again.
    QObject::connect(cbConvCli, &QComboBox::activated, this, [this] { cbConvCliPropertiesEditValueChanged(); });
}

void TdlgCliCbteLiquidacion::createActions()
{
    using namespace CliCbteLiquidacionUnit;
    acQuery = ShortcutAction(*this, QStringLiteral("acQuery"), QStringLiteral("Consultar"), QKeySequence());
    acQuery->SetOnExecute([this](TAction&) { acQueryExecute(); });
    acQuery->SetOnUpdate([this](TAction& action) {
        const Variant chosen = cbConvCli->EditValue();
        action.SetEnabled(!chosen.isEmptyOrNull() && chosen.toInt() > 0);
    });
    acQueryFilter = ShortcutAction(*this, QStringLiteral("acQueryFilter"), QStringLiteral("Filtro"), QKeySequence());
    acQueryFilter->SetHint(QStringLiteral("Aplicar un nuevo filtro a la grilla"));
    acQueryFilter->SetOnExecute([this](TAction&) { acQueryFilterExecute(); });
    // The extra filter adds to what is listed, so it needs an agreement that allows filters and a
    // list that already has rows.
    acQueryFilter->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(LiqFilterEnabled && balancesOpen() && !tbCbteSaldosAux->IsEmpty());
    });

    // The default condition for the actions built by make. Two of them, acDelRecargos and
    // acFilter, replace it afterwards with a stricter one.
    const auto withRows = [this](TAction& action) { action.SetEnabled(balancesOpen() && !tbCbteSaldosAux->IsEmpty()); };
    const auto make = [&](const char* name, const QString& caption, QKeySequence key, std::function<void()> run) {
        TAction* action = ShortcutAction(*this, QString::fromLatin1(name), caption, key);
        action->SetOnExecute([run](TAction&) { run(); });
        action->SetOnUpdate(withRows);
        return action;
    };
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
    // Disabled once the total surcharge is zero, as there is nothing left to remove.
    acDelRecargos->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(balancesOpen() && !tbCbteSaldosAux->IsEmpty() && GetTotalRgo() > Currency());
    });
    acFilter = make("acFilter", QStringLiteral(" Imputar"), QKeySequence(), [this] { acFilterExecute(); });
    acFilter->SetHint(QStringLiteral("Imputar según filtro"));
    // The order of the tests matters: cbFilter doesn't exist until createFooter has run, and the
    // list is not open before BeforeShow, so balancesOpen() guards the pointer.
    acFilter->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(balancesOpen() && !tbCbteSaldosAux->IsEmpty() && cbFilter->currentIndex() > 0);
    });
    // OK while the working list is open, also when it is empty.
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(balancesOpen()); });
}

void TdlgCliCbteLiquidacion::createSaldosGrid()
{
    using namespace CliCbteLiquidacionUnit;
    // The toolbar and then the grid are inserted at positions 1 and 2 of the base's layout, right
    // after its first item. Only the grid gets a stretch factor.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* barSaldos = new QToolBar(ClientArea());
    barSaldos->setObjectName(QStringLiteral("barSaldos"));
    for (TAction* action : {acQueryFilter, acImputAll, acDesImputAll, acImputSelec, acDesImputSelec, acDelRecargos})
        barSaldos->addAction(action);
    area->insertWidget(1, barSaldos);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), ClientArea());
    tvCbtes->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteSaldosAux"), tbCbteSaldosAux));
    // The names must match fields of tbCbteSaldosAux. The sums shown under the amounts come from
    // the grid; the voucher's own total is worked out separately in UpdateTotales.
    tvCbtes->SetColumns({
        Column("CBTE_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("FEC_EMISION", QStringLiteral("Emisión")),
        Column("CbteParentDscr", QStringLiteral("Cbte. Principal")),
        Column("CbteDscr", QStringLiteral("Comprobante")),
        Column("RZ_SOC", QStringLiteral("Razón Social")),
        Column("FEC_VENC", QStringLiteral("Vencimiento")),
        Column("IMPORTE", QStringLiteral("Importe")),
        Column("SALDO", QStringLiteral("Saldo"), true, TcxSummaryKind::skSum),
        Column("IMP_RGO", QStringLiteral("Recargo"), true, TcxSummaryKind::skSum),
        Column("SALDO_FINAL", QStringLiteral("Saldo Final"), true, TcxSummaryKind::skSum),
        Column("MONTO_IMPUT", QStringLiteral("Monto Imput."), true, TcxSummaryKind::skSum),
        Column("CUENTA", QStringLiteral("Cuenta"), false),
        Column("CBTE_PARENT_DEF_ID", QString(), false),
        Column("CBTE_PARENT_ID", QString(), false),
        Column("ID", QString(), false),
        Column("CONV_DSCR", QStringLiteral("Convenio"), false),
        Column("CbteStr", QStringLiteral("Cbte. Descripción"), false),
    });
    // The voucher's number shows whole; the grid scrolls sideways for the rest.
    tvCbtes->SetFitToRows(FittedColumns());
    tvCbtes->SetFooterVisible(true);
    // GetSelectedCbtes works on this selection, so the "selected" actions depend on it.
    tvCbtes->SetMultiSelect(true);
    LiqDialogParts::SetImputStyle(*tvCbtes);
    // Opens the voucher of the working list's current row, and does nothing when there is none.
    WireGridMouse(*tvCbtes, [this] {
        if (balancesOpen() && !tbCbteSaldosAux->IsEmpty())
            ShowCbteFromDataSet(*tbCbteSaldosAux);
    });
    // Lets eventFilter see the grid's key presses before the grid does, which is how the
    // imputation keys work.
    tvCbtes->installEventFilter(this);
    area->insertWidget(2, tvCbtes, 1);
}

void TdlgCliCbteLiquidacion::createFooter()
{
    using namespace CliCbteLiquidacionUnit;
    // The first page comes from the base, so its FormCreate must have run. The totals grid and the
    // imputation filter go side by side in it.
    tsTotales = qobject_cast<TTabSheet*>(pcCbteFooter()->widget(0));
    auto* totals = new QHBoxLayout(tsTotales);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), tsTotales);
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie));
    tvCbtePie->SetColumns({Column("TEXTO", QStringLiteral("Concepto")), Column("IMPORTE", QStringLiteral("Importe"))});
    totals->addWidget(tvCbtePie, 1);

    auto* panel = new QWidget(tsTotales);
    auto* grid = new QGridLayout(panel);
    cbFilter = CreateComponent<TComboBox>(QStringLiteral("cbFilter"), panel);
    cbFilter->addItems({QStringLiteral("Ninguno"), QStringLiteral("Imputar por tipo de comprobante"),
                        QStringLiteral("Imputación de cuotas según tipo de préstamo")});
    grid->addWidget(BuddyLabel(panel, QStringLiteral("Opción de filtro :"), cbFilter), 0, 0);
    grid->addWidget(cbFilter, 0, 1);
    pcFiltroImput = CreateComponent<TPageControl>(QStringLiteral("pcFiltroImput"), panel);
    tsNinguno = new TTabSheet(pcFiltroImput, QString());
    tsCbteDef = new TTabSheet(pcFiltroImput, QString());
    tsCuotasAec = new TTabSheet(pcFiltroImput, QString());
    // Builds the two filter pages alike. The control pointers are passed by reference because the
    // lambda fills in the dialog's members, which acFilterExecute and ResetFiltroImput read later.
    const auto filterPage = [this](TTabSheet* page, TLookupComboBox*& definition, const char* definitionName,
                                   TFBClientDataSet* list, const QString& definitionCaption, TComboBox*& order,
                                   const char* orderName, TTextEdit*& quantity, const char* quantityName) {
        auto* layout = new QGridLayout(page);
        definition = CreateComponent<TLookupComboBox>(QString::fromLatin1(definitionName), page);
        // The source takes its name from the list without the "tb" prefix: tbCbteDefOblig gives
        // dsCbteDefOblig.
        definition->SetListSource(SourceOf(*this, QStringLiteral("ds%1").arg(list->objectName().mid(2)), list));
        definition->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
        definition->SetListFieldNames(QStringLiteral("CBTE_DSCR"));
        order = CreateComponent<TComboBox>(QString::fromLatin1(orderName), page);
        // The position is the value: 0 for oldest first and 1 for newest first go as they are to
        // the imputation methods as Orden. Reordering the texts would change what gets imputed.
        order->addItems({QStringLiteral("Más antiguo"), QStringLiteral("Más reciente")});
        quantity = CreateComponent<TTextEdit>(QString::fromLatin1(quantityName), page);
        layout->addWidget(BuddyLabel(page, definitionCaption, definition), 0, 0);
        layout->addWidget(definition, 0, 1);
        layout->addWidget(BuddyLabel(page, QStringLiteral("Vencimiento :"), order), 1, 0);
        layout->addWidget(order, 1, 1);
        layout->addWidget(BuddyLabel(page, QStringLiteral("Cantidad :"), quantity), 2, 0);
        layout->addWidget(quantity, 2, 1);
    };
    filterPage(tsCbteDef, cbCbteDef, "cbCbteDef", tbCbteDefOblig, QStringLiteral("Comprobante :"), rgVencimiento,
               "rgVencimiento", edCant, "edCant");
    filterPage(tsCuotasAec, cbCbteDefAec, "cbCbteDefAec", tbCbteDefAec, QStringLiteral("Tipo Préstamo :"),
               rgVencCuota, "rgVencCuota", edCantAEC, "edCantAEC");
    grid->addWidget(pcFiltroImput, 1, 0, 1, 2);
    auto* btnImputByFilter = CreateComponent<TButton>(QStringLiteral("btnImputByFilter"), panel);
    btnImputByFilter->SetAction(acFilter);
    grid->addWidget(btnImputByFilter, 2, 1);
    totals->addWidget(panel);
    // A page control without tabs: the option chosen shows its page.
    pcFiltroImput->tabBar()->hide();
    // Index 1 shows the voucher page and 2 the loan page; anything else, including -1 for no
    // choice, shows the empty page.
    QObject::connect(cbFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        pcFiltroImput->SetActivePage(index == 1 ? tsCbteDef : index == 2 ? tsCuotasAec : tsNinguno);
    });
}

void TdlgCliCbteLiquidacion::createFilterTable()
{
    using namespace CliCbteLiquidacionUnit;
    // One table declares both the data set's fields and the grid's columns, so they can't drift
    // apart. AddFiltro writes the fields by these names, so a renamed field has to change there as
    // well.
    const struct
    {
        const char* name;
        TFieldType type;
        int size;
        const char* caption;
        bool visible;
    } fields[] = {
        {"CONV_ID", ftSmallint, 0, "ConvID", false},
        {"CONV_DSCR", ftString, 50, "Convenio", true},
        {"EMP_ID", ftInteger, 0, "EmpID", false},
        {"EMPRESA", ftString, 170, "Empresa", true},
        {"REPARTICION", ftString, 70, "Repartición", true},
        {"CONV_CATEG_ID", ftInteger, 0, "ConvCategID", false},
        {"CATEGORIA", ftString, 50, "Categoría", true},
        {"ING_NETO_INI", ftCurrency, 0, "Ing. neto ini", true},
        {"ING_NETO_FIN", ftCurrency, 0, "Ing. neto fin", true},
        {"ING_BRUTO_INI", ftCurrency, 0, "Ing. bruto ini", true},
        {"ING_BRUTO_FIN", ftCurrency, 0, "Ing. bruto fin", true},
        {"DNI_INI", ftInteger, 0, "DNI ini", true},
        {"DNI_FIN", ftInteger, 0, "DNI fin", true},
    };
    QList<GridColumn> columns;
    for (const auto& declared : fields) {
        // The captions hold accented letters and are decoded as UTF-8; the field names are plain
        // ASCII.
        tbCbteLiqConvFilter->AddField(QString::fromLatin1(declared.name), declared.type, declared.size)
            ->SetDisplayLabel(QString::fromUtf8(declared.caption));
        columns.append(Column(declared.name, QString::fromUtf8(declared.caption), declared.visible));
    }
    tsFiltros = new TTabSheet(pcCbteFooter(), QStringLiteral("Filtros"));
    tvFiltros = CreateComponent<GridTableView>(QStringLiteral("tvFiltros"), tsFiltros);
    tvFiltros->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqConvFilter"), tbCbteLiqConvFilter));
    tvFiltros->SetColumns(columns);
    (new QVBoxLayout(tsFiltros))->addWidget(tvFiltros);
    WireGridMouse(*tvFiltros);
}

void TdlgCliCbteLiquidacion::FormCreate()
{
    TdlgCustomCbteCli::FormCreate();
    // The footer's pages come with the base's footer.
    createFooter();
    createFilterTable();
    TMDC& mdc = MDC();
    // The voucher being edited is the shared table of TMDC, not a copy, so its state is visible
    // outside the dialog while it is open.
    SetDataSet(mdc.tbCbte);
    m_dsCbte->SetDataSet(mdc.tbCbte);
    SetFecPeriodo(::UserSession().GetWorkDate());
    SetFullWorkArea(true);
    // Stays hidden until an agreement that allows filters is chosen.
    tsFiltros->SetTabVisible(false);
}

void TdlgCliCbteLiquidacion::SetParams(const Variant& Params)
{
    TdlgCustomCbteCli::SetParams(Params);
    // InitForm builds the balances query with this process, so it must be set first. NewCbte
    // passes it at index 2, as in {dmInsert, 0, 53}.
    PrcID = GetParam(Params, 2, CliCbteLiquidacionUnit::LiquidationProcess).toInt();
}

void TdlgCliCbteLiquidacion::InitForm()
{
    using namespace CliCbteLiquidacionUnit;
    // The lists keep their conditions between uses, so they are cleared first; otherwise each
    // showing would add the same ones again.
    tbCbteDefOblig->ClearConditions();
    tbCbteDefOblig->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(Members);
    // Offers active definitions whose type is neither 21 nor 3 and whose classification is not 18.
    // The conditions must be in place before Open.
    tbCbteDefOblig->AddCondition(QStringLiteral("CBTETIPO_ID"), Variant::arrayOf({21, 3}), coNotInList, false);
    tbCbteDefOblig->AddCondition(QStringLiteral("CBTECLASIF_ID"), 18, coNotEqual, false);
    tbCbteDefOblig->AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), coEqual, false);
    tbCbteDefAec->ClearConditions();
    tbCbteDefAec->AddCondition(QStringLiteral("CBTETIPO_ID"), LoanVoucherType, coEqual, false);
    tbCbteDefAec->AddCondition(QStringLiteral("ENABLED"), QStringLiteral("S"), coEqual, false);
    TdlgCustomCbteCli::InitForm();
    // One query object per showing, released in AfterShow. QuerySaldos uses it without a check, so
    // it can't run outside that span.
    Saldos = std::make_unique<TCbteSaldos>(PrcID);
    tbCbteSaldosAux->SetNegativeKeys(false);
    tbCbteDefOblig->Open();
    tbCbteDefAec->Open();
    // The boxes are refreshed after their lists are open; the agreements box follows the same
    // order below.
    cbCbteDef->RefreshList();
    cbCbteDefAec->RefreshList();
    // Counts as one user of the shared list and must be matched by the CloseRef in AfterShow.
    convenios().OpenRef();
    cbConvCli->RefreshList();
}

void TdlgCliCbteLiquidacion::BeforeShow()
{
    using namespace CliCbteLiquidacionUnit;
    TMDC& mdc = MDC();
    LiqDialogParts::OpenEmptyCbte(*mdc.tbCbte);
    TdlgCustomCbteCli::BeforeShow();
    // Written after the base's BeforeShow and while the voucher table is open, so that the empty
    // voucher carries its definition.
    fieldOf(*mdc.tbCbte, "CBTEDEF_ID")->SetAsInteger(CbteDef->CbteDefID);
    mdc.tbCbteAux->Close();
    mdc.tbCbteLiquidacion->Close();
    // The liquidation has no id yet, so the table is opened for CBTE_ID -1, the same value
    // append() gives to its rows.
    mdc.tbCbteLiquidacion->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteLiquidacion->Open();
    cbConvCli->SetEditValue(Variant());
    // Both flags belong to the agreement. With the box just cleared, none is chosen and leftovers
    // from an earlier showing must not count.
    LiqFilterEnabled = false;
    CalcRecargos = false;
    tsFiltros->SetTabVisible(false);
    if (mdc.tbCbteSaldos->Active())
        mdc.tbCbteSaldos->Close();
    tbCbteSaldosAux->Close();
    // From here on balancesOpen() is true, which enables OK even with no rows.
    tbCbteSaldosAux->Open();
    // The working list is the dialog's own copy: it writes every column.
    for (int i = 0; i < tbCbteSaldosAux->FieldCount(); ++i)
        tbCbteSaldosAux->Fields(i)->SetReadOnly(false);
    // Its amounts read with thousands and cents (5.000,00), not as bare numbers.
    for (const char* amount : {"IMPORTE", "SALDO", "IMP_RGO", "SALDO_FINAL", "MONTO_IMPUT"})
        if (TField* column = tbCbteSaldosAux->FindField(QString::fromLatin1(amount)))
            column->SetDisplayFormat(QStringLiteral("#,##0.00"));
    tbCbteLiqConvFilter->Close();
    // Makes an empty table in memory from the fields declared in createFilterTable. It has to be
    // closed first.
    tbCbteLiqConvFilter->CreateDataSet();
    ResetFiltroImput();
}

void TdlgCliCbteLiquidacion::AfterShow()
{
    using namespace CliCbteLiquidacionUnit;
    TMDC& mdc = MDC();
    // Undoes what InitForm and BeforeShow opened. Once the working list is closed, balancesOpen()
    // turns false and the actions and the key handler stop acting on it.
    if (mdc.tbCbteAux->Active()) {
        deleteAll(*mdc.tbCbteAux);
        mdc.tbCbteAux->Close();
    }
    for (TClientDataSet* rows : std::initializer_list<TClientDataSet*>{mdc.tbCbte, mdc.tbCbteLiquidacion, mdc.tbCbteSaldos,
                                                                       tbCbteSaldosAux, tbCbteLiqConvFilter})
        rows->Close();
    Saldos.reset();
    for (TFBClientDataSet* list : {tbCbteDefOblig, tbCbteDefAec}) {
        list->ClearConditions();
        list->Close();
    }
    convenios().CloseRef();
    TdlgCustomCbteCli::AfterShow();
}

// ---- the period and the agreement ---------------------------------------------------

TDateTime TdlgCliCbteLiquidacion::GetFecPeriodo() const { return LiqDialogParts::GetFecPeriodo(*cbMeses, *seAnos); }

TDateTime TdlgCliCbteLiquidacion::GetFecPeriodoFin() const
{
    return LiqDialogParts::GetFecPeriodoFin(*cbMeses, *seAnos);
}

void TdlgCliCbteLiquidacion::SetFecPeriodo(TDateTime Fecha) { LiqDialogParts::SetFecPeriodo(*cbMeses, *seAnos, Fecha); }

bool TdlgCliCbteLiquidacion::locateConvenio(int ConvID)
{
    TFBClientDataSet& list = CliCbteLiquidacionUnit::convenios();
    // Moves the cursor of the shared list as a side effect: callers read the agreement's columns
    // from the current row straight after a true answer. An id of 0 or less, a closed list or an
    // unknown id answers false.
    return ConvID > 0 && list.Active() && list.Locate(QStringLiteral("CONV_ID"), ConvID);
}

bool TdlgCliCbteLiquidacion::balancesOpen() const { return tbCbteSaldosAux->Active(); }

void TdlgCliCbteLiquidacion::cbConvCliPropertiesEditValueChanged()
{
    using namespace CliCbteLiquidacionUnit;
    // Picking an agreement can throw away imputations, so the change goes in this order: write it
    // to the voucher, ask if something is imputed, then either put it all back or clear the
    // balances. Flags and frames are changed last.
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    const Variant chosen = cbConvCli->EditValue();
    // No choice and a Null agreement both count as 0, so moving between them is not a change.
    const int chosenID = chosen.isEmptyOrNull() ? 0 : chosen.toInt();
    TField* agreement = fieldOf(*cbte, "CONV_CLI_ID");
    const Variant previous = agreement->Value();
    const int previousID = previous.isEmptyOrNull() ? 0 : previous.toInt();
    // Picking the same agreement again keeps the list and its imputations; the code below still
    // refreshes the flags and the frames.
    if (chosenID != previousID) {
        if (!cbte->IsEditing())
            cbte->Edit();
        agreement->SetValue(chosenID > 0 ? Variant(chosenID) : Variant::null());
        if (balancesOpen()) {
            // The clerk is asked only when there is something to lose. Rows without imputations
            // are cleared silently, as they belong to the previous agreement.
            if (GetTotalImput() > Currency()) {
                if (AskWarning(QStringLiteral("Si cambia de convenio se borrarán las imputaciones realizadas.\r\r\n"
                                              "¿Desea continuar?"))
                    != mrYes) {
                    // The new agreement is already in the voucher, so a refusal restores both the
                    // field and the box. The early return leaves flags, frames and balances as
                    // they were.
                    agreement->SetValue(previous);
                    cbConvCli->SetEditValue(previousID > 0 ? Variant(previousID) : Variant());
                    return;
                }
                ClearSaldos();
            } else if (!tbCbteSaldosAux->IsEmpty()) {
                ClearSaldos();
            }
        }
    }
    // No agreement, or one that is not in the list: everything derived from it is emptied. On
    // success the shared list stands on the agreement, and the other branch reads from there.
    if (chosenID <= 0 || !locateConvenio(chosenID)) {
        frmCliente->Clear();
        if (frmCta)
            frmCta->Clear();
        edDatos->clear();
        LiqFilterEnabled = false;
        CalcRecargos = false;
        ClearSaldos();
    } else {
        TFBClientDataSet& list = convenios();
        const int ctaID = integer(list, "CTA_ID");
        LiqFilterEnabled = text(list, "LIQ_FILTER_ENABLED") == u"S";
        // Passed on by QuerySaldos, where it decides whether surcharges are calculated for overdue
        // vouchers.
        CalcRecargos = text(list, "CALC_RGOS") == u"S";
        frmCliente->SetCliID(integer(list, "ID"));
        if (frmCta && ctaID > 0)
            frmCta->SetCtaID(ctaID);
    }
    tsFiltros->SetTabVisible(LiqFilterEnabled);
    // Shown after the footer's pages were numbered, it takes the next number.
    int numbered = 0;
    // Counts the visible pages other than this one. With two of them the caption becomes "&3.
    // Filtros", which also makes 3 its shortcut key.
    for (TTabSheet* page : pcCbteFooter()->Pages())
        numbered += page != tsFiltros && page->TabVisible() ? 1 : 0;
    tsFiltros->SetCaption(QStringLiteral("&%1. Filtros").arg(numbered + 1));
}

// ---- loading the balances ---------------------------------------------------------

void TdlgCliCbteLiquidacion::acQueryExecute()
{
    using namespace CliCbteLiquidacionUnit;
    // The agreement is read from the voucher, where the box's handler stored it, and not from the
    // box.
    const int agreement = integer(*DataSet(), "CONV_CLI_ID");
    // An agreement that allows filters asks for them first; false means the result replaces the
    // list.
    if (LiqFilterEnabled) {
        queryWithFiltro(false);
        return;
    }
    const auto busy = NewCursorSnapshot();
    // A query without filters starts afresh, so the filters listed from earlier queries go
    // together with their rows.
    tbCbteLiqConvFilter->EmptyDataSet();
    tbCbteSaldosAux->EmptyDataSet();
    // The first -1 makes the query fall back on the voucher's agreement; the second says there is
    // no stored selection to narrow it.
    QuerySaldos(-1, -1);
    LoadSaldosAux(agreement);
}

void TdlgCliCbteLiquidacion::acQueryFilterExecute() { queryWithFiltro(true); }

void TdlgCliCbteLiquidacion::queryWithFiltro(bool Append)
{
    using namespace CliCbteLiquidacionUnit;
    const int agreement = integer(*DataSet(), "CONV_CLI_ID");
    // The filter dialog and HasFiltros both depend on the agreement's type; -1 stands for an
    // agreement that can't be found.
    const int type = locateConvenio(agreement) ? integer(convenios(), "CONV_TIPO_ID") : -1;
    Variant filtros;
    // Cancelling leaves the list untouched, since nothing has been emptied yet.
    if (ExecuteWithResult<TdlgCliLiqFiltro>({agreement, type}, filtros) != mrOk)
        return;
    const auto busy = NewCursorSnapshot();
    const Variant chosen = item(filtros, 0);
    // The agreement the filter dialog settled on, or -1 when it gave none, in which case
    // QuerySaldos takes the voucher's.
    const int filtered = chosen.isNumeric() ? chosen.toInt() : -1;
    if (!Append)
        tbCbteLiqConvFilter->EmptyDataSet();
    AddFiltro(filtros);
    // With no real filter there is nothing to select first, so the balances are asked for by
    // agreement alone.
    if (!HasFiltros(filtros, type)) {
        if (!Append)
            tbCbteSaldosAux->EmptyDataSet();
        QuerySaldos(filtered, -1);
        LoadSaldosAux(filtered);
        return;
    }
    VariantArray values = filtros.isArray() ? filtros.array() : VariantArray();
    // Stores the filter's result as a selection and answers its id. Below 1 means that nothing
    // matched, and there is then no selection to release.
    const int selection = RequireModule<TMDG>().CreateCbteLiqFiltro(values, cbConvCli->currentText());
    if (selection < 1) {
        MsgWarning(QStringLiteral("No se obtuvieron resultados con los filtros seleccionados"));
        return;
    }
    // The selection is released whatever happens to the load.
    const auto release = qScopeGuard([selection] { RequireModule<TMDG>().DeleteCbteLiqFiltro(selection); });
    if (!Append)
        tbCbteSaldosAux->EmptyDataSet();
    // The query refers to the selection by id, so it has to run before the guard above deletes it.
    QuerySaldos(filtered, selection);
    LoadSaldosAux(filtered);
}

void TdlgCliCbteLiquidacion::QuerySaldos(int ConvID, int FiltroID)
{
    using namespace CliCbteLiquidacionUnit;
    // Runs the query into the shared MDC().tbCbteSaldos and leaves the working list as it is, so a
    // call to LoadSaldosAux has to follow to show the result.
    TFBClientDataSet& balances = *MDC().tbCbteSaldos;
    balances.DisableControls();
    // Runs on the way out even when Execute throws, so the shared table's controls are always
    // enabled again.
    const auto after = qScopeGuard([this, &balances] {
        UpdateTotales();
        balances.EnableControls();
        if (balancesOpen())
            tbCbteSaldosAux->First();
    });
    Saldos->BzoID = Members;
    Saldos->ID = 0;
    Saldos->Fecha = GetFecPeriodo();
    Saldos->FecField = 2;
    Saldos->Periodo = GetFecPeriodoFin();
    // A positive id wins; otherwise the voucher's agreement is used. Called with (-1, -1), it
    // queries CONV_CLI_ID.
    Saldos->ConvID = ConvID > 0 ? ConvID : integer(*DataSet(), "CONV_CLI_ID");
    Saldos->FilterID = FiltroID;
    Saldos->CalcRgoVto = CalcRecargos;
    Saldos->CalcDtoLinea = false;
    Saldos->CtaID = 0;
    Saldos->OrderBy = BalanceOrder;
    Saldos->Execute();
}

void TdlgCliCbteLiquidacion::LoadSaldosAux(int ConvCliID)
{
    using namespace CliCbteLiquidacionUnit;
    TFBClientDataSet& balances = *MDC().tbCbteSaldos;
    // With nothing to copy, or no list to copy into, the rows already listed stay as they are.
    if (!balances.Active() || balances.IsEmpty() || !balancesOpen())
        return;
    TClientDataSet& list = *tbCbteSaldosAux;
    // One lookup per row, and only when the list had rows already.
    QSet<int> listed;
    if (!list.IsEmpty()) {
        // Reading through a clone leaves the list's own cursor where it was.
        TClientDataSet clone;
        clone.CloneCursor(&list, true);
        for (clone.First(); !clone.Eof(); clone.Next())
            listed.insert(integer(clone, "CBTE_ID"));
    }
    // The fields both declare, matched once by name.
    QList<QPair<TField*, TField*>> copied;
    for (int i = 0; i < list.FieldCount(); ++i) {
        // A column that the query lacks is skipped here and keeps what Append gives it. Nested
        // data sets can't be copied as plain values and are left out.
        TField* target = list.Fields(i);
        TField* source = balances.FindField(target->FieldName());
        if (source && source->DataType() != ftDataSet)
            copied.append(qMakePair(target, source));
    }
    TField* str = fieldOf(list, "CbteStr");
    list.DisableControls();
    balances.DisableControls();
    // Restores both tables' controls even if a row fails halfway.
    const auto enable = qScopeGuard([&] {
        balances.EnableControls();
        list.EnableControls();
        // Rows appended, not opened: the voucher columns take their texts' width again.
        tvCbtes->SetFitToRows(FittedColumns());
    });
    for (balances.First(); !balances.Eof(); balances.Next()) {
        const int cbteID = integer(balances, "CBTE_ID");
        // A voucher already listed is skipped, which keeps its imputation when a further filter
        // brings it again. With 10 and 11 listed and a result of 11 and 12, only 12 is added.
        if (listed.contains(cbteID))
            continue;
        // Also guards against the same voucher coming twice in one result.
        listed.insert(cbteID);
        list.Append();
        for (const auto& [target, source] : copied)
            target->SetValue(source->Value());
        // Classification 1 shows the description alone; any other adds its own text, as in
        // "description - classification".
        str->SetAsString(integer(balances, "CBTECLASIF_ID") == 1
                             ? text(balances, "CBTE_DSCR")
                             : QStringLiteral("%1 - %2").arg(text(balances, "CBTE_DSCR"), text(balances, "CBTE_CLASIF")));
        // Comes after the copy so that it overrides the agreement brought by the query. Below 1
        // the copied value stays.
        if (ConvCliID >= 1)
            fieldOf(list, "CONV_CLI_ID")->SetAsInteger(ConvCliID);
        list.Post();
    }
}

void TdlgCliCbteLiquidacion::AddFiltro(const Variant& Filtros)
{
    using namespace CliCbteLiquidacionUnit;
    TClientDataSet& rows = *tbCbteLiqConvFilter;
    if (!rows.Active())
        return;
    // Items 7, 8 and 9 are pairs of from and to, unlike the single values before them. The
    // positions are those in which the filter dialog answers.
    const Variant net = item(Filtros, 7);
    const Variant gross = item(Filtros, 8);
    const Variant ending = item(Filtros, 9);
    rows.Append();
    // Each value passes through the converter for its kind, so the grid shows a blank instead of
    // the -1 used as a marker.
    const QList<QPair<const char*, Variant>> values{
        {"CONV_ID", idOrNull(item(Filtros, 0))},      {"CONV_DSCR", textOrNull(item(Filtros, 1))},
        {"EMP_ID", idOrNull(item(Filtros, 2))},       {"EMPRESA", textOrNull(item(Filtros, 3))},
        {"REPARTICION", textOrNull(item(Filtros, 4))}, {"CONV_CATEG_ID", idOrNull(item(Filtros, 5))},
        {"CATEGORIA", textOrNull(item(Filtros, 6))},  {"ING_NETO_INI", amountOrNull(item(net, 0))},
        {"ING_NETO_FIN", amountOrNull(item(net, 1))}, {"ING_BRUTO_INI", amountOrNull(item(gross, 0))},
        {"ING_BRUTO_FIN", amountOrNull(item(gross, 1))}, {"DNI_INI", idOrNull(item(ending, 0))},
        {"DNI_FIN", idOrNull(item(ending, 1))},
    };
    for (const auto& [name, value] : values)
        fieldOf(rows, name)->SetValue(value);
    rows.Post();
}

void TdlgCliCbteLiquidacion::ClearSaldos()
{
    using namespace CliCbteLiquidacionUnit;
    // Imputations live in the working list's rows, so they are lost here without a question; the
    // caller has to ask beforehand. It also works while the tables are closed.
    if (balancesOpen())
        tbCbteSaldosAux->EmptyDataSet();
    if (tbCbteLiqConvFilter->Active())
        tbCbteLiqConvFilter->EmptyDataSet();
    MDC().ResetCbteSaldos();
    // The footer's totals describe the rows just removed, so they go as well.
    deleteAll(*MDC().tbCbtePie);
}

// ---- imputation -------------------------------------------------------------------

void TdlgCliCbteLiquidacion::SetImput(bool Imputar) { LiqImputation::SetImput(*tbCbteSaldosAux, Imputar); }

void TdlgCliCbteLiquidacion::ImputAll(bool Imputar)
{
    // The helpers in LiqImputation change the rows, not the voucher's total, which is why this and
    // the methods below finish with UpdateTotales.
    LiqImputation::ImputAll(*tbCbteSaldosAux, Imputar);
    UpdateTotales();
}

QList<int> TdlgCliCbteLiquidacion::GetSelectedCbtes()
{
    // Shows the warning itself when nothing is selected, so callers just return on an empty list.
    const QList<int> ids = LiqDialogParts::SelectedCbtes(*tvCbtes, *tbCbteSaldosAux);
    if (ids.isEmpty())
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 comprobante para realizar esta acción."));
    return ids;
}

void TdlgCliCbteLiquidacion::ImputSelected(bool Imputar)
{
    const QList<int> ids = GetSelectedCbtes();
    if (ids.isEmpty())
        return;
    LiqImputation::ImputCbtes(*tbCbteSaldosAux, ids, Imputar);
    UpdateTotales();
}

void TdlgCliCbteLiquidacion::DelRecargosSelected()
{
    const QList<int> ids = GetSelectedCbtes();
    if (ids.isEmpty())
        return;
    LiqImputation::DelRecargos(*tbCbteSaldosAux, ids);
    UpdateTotales();
}

void TdlgCliCbteLiquidacion::ImputByCbteDef(int CbteDefID, int Orden, int Cantidad)
{
    LiqImputation::ImputByCbteDef(*tbCbteSaldosAux, CbteDefID, Orden, Cantidad);
    UpdateTotales();
}

void TdlgCliCbteLiquidacion::ImputByPrestamo(int CbteDefID, int CuotaCbteDefID, int Cantidad, int Orden)
{
    // Quantity comes before order here, the reverse of ImputByCbteDef. All the arguments are ints,
    // so the compiler won't notice a swap.
    LiqImputation::ImputByPrestamo(*tbCbteSaldosAux, CbteDefID, CuotaCbteDefID, Cantidad, Orden);
    UpdateTotales();
}

int TdlgCliCbteLiquidacion::GetCuotaCbteDefID(int CbteDefID)
{
    using namespace CliCbteLiquidacionUnit;
    if (CbteDefID <= 0)
        return -1;
    bool ok = false;
    // The property is stored as text. " 42 " gives 42, while an empty or non-numeric text gives
    // -1. A stored 0 comes back as 0, so callers must reject anything below 1.
    const int value =
        RequireModule<TMDO>().GetBzoPropValue(BzoCbteDef, LoanDefinitionProperty, CbteDefID, false).trimmed().toInt(&ok);
    return ok ? value : -1;
}

void TdlgCliCbteLiquidacion::acFilterExecute()
{
    // Answers 0 when nothing is chosen, so one test for a positive key covers both cases.
    const auto chosen = [](const TLookupComboBox* box) {
        const Variant key = box->EditValue();
        return key.isEmptyOrNull() ? 0 : key.toInt();
    };
    // Raises an error for an empty text, letters or 0, so a value that comes back is at least 1.
    const auto quantity = [](const TTextEdit* box) {
        bool ok = false;
        const int value = box->text().trimmed().toInt(&ok);
        if (!ok || value < 1)
            RaiseCliError(QStringLiteral("Debe ingresar una cantidad mayor o igual a 1."));
        return value;
    };
    switch (cbFilter->currentIndex()) {
    case 0:
        return;
    case 1: {
        if (chosen(cbCbteDef) <= 0)
            RaiseCliError(QStringLiteral("Debe seleccionar un tipo de comprobante."));
        // The arguments are evaluated before the call, so a bad quantity stops here with no row
        // changed.
        ImputByCbteDef(chosen(cbCbteDef), rgVencimiento->currentIndex(), quantity(edCant));
        return;
    }
    case 2: {
        if (chosen(cbCbteDefAec) <= 0)
            RaiseCliError(QStringLiteral("Debe seleccionar un tipo de préstamo."));
        // The quantity is checked before the instalment's definition is looked up, and both before
        // anything is imputed.
        const int cantidad = quantity(edCantAEC);
        const int cuota = GetCuotaCbteDefID(chosen(cbCbteDefAec));
        if (cuota < 1)
            RaiseCliError(QStringLiteral("No se pudo determinar el comprobante cuota para este tipo de préstamo."));
        ImputByPrestamo(chosen(cbCbteDefAec), cuota, cantidad, rgVencCuota->currentIndex());
        return;
    }
    default:
        RaiseCliError(QStringLiteral("Debe seleccionar una opción de filtro para realizar esta acción."));
    }
}

Currency TdlgCliCbteLiquidacion::GetTotalImput() { return LiqImputation::TotalImput(*tbCbteSaldosAux); }

Currency TdlgCliCbteLiquidacion::GetTotalRgo() { return LiqImputation::TotalRgo(*tbCbteSaldosAux); }

void TdlgCliCbteLiquidacion::UpdateTotales()
{
    TFBClientDataSet* cbte = DataSet();
    // The total is written to the voucher as well as to the footer, so without an open voucher
    // there is nowhere to put it.
    if (!cbte || !cbte->Active())
        return;
    LiqDialogParts::SetTotalPie(*cbte, *MDC().tbCbtePie, GetTotalImput());
}

void TdlgCliCbteLiquidacion::ResetFiltroImput()
{
    cbFilter->setCurrentIndex(0);
    // Set explicitly because currentIndexChanged is not emitted when the index was already 0.
    pcFiltroImput->SetActivePage(tsNinguno);
    cbCbteDef->SetEditValue(Variant());
    cbCbteDefAec->SetEditValue(Variant());
    rgVencimiento->setCurrentIndex(0);
    rgVencCuota->setCurrentIndex(0);
    // 1 is the smallest quantity that acFilterExecute accepts.
    edCant->setText(QStringLiteral("1"));
    edCantAEC->setText(QStringLiteral("1"));
}

bool TdlgCliCbteLiquidacion::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == tvCbtes && Event->type() == QEvent::KeyPress) {
        // The sign carries the meaning: positive imputes, negative removes the imputation, and 0
        // is any other key.
        const int imput = LiqDialogParts::ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        if (imput != 0 && balancesOpen() && !tbCbteSaldosAux->IsEmpty()) {
            SetImput(imput > 0);
            // Stepping to the next row lets the clerk go down the list by pressing the same key
            // again.
            tbCbteSaldosAux->Next();
            UpdateTotales();
            // The key has been used up here; the grid must not handle it too.
            return true;
        }
        // Every key the grid takes leaves the totals current.
        UpdateTotales();
    }
    return TdlgCustomCbteCli::eventFilter(Watched, Event);
}

// ---- saving -----------------------------------------------------------------------

void TdlgCliCbteLiquidacion::AddCbteLiquidacion(int CbteID)
{
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    // A voucher can appear once in the liquidation; a second request for it is ignored.
    if (rows.Locate(QStringLiteral("CBTE_CANCEL_ID"), CbteID))
        return;
    // The values come from the working list's current row, not from a search by CbteID, so the
    // list must already stand on that voucher.
    appendCbteLiquidacion(CbteID);
}

namespace CliCbteLiquidacionUnit {

// The columns a liquidation row is made of, looked up once for all the rows
// of an agreement.
struct LiquidationRowColumns
{
    // Turns the names into field pointers once. The pointers belong to the two data sets, so an
    // instance must not outlive them; here it lives within one method call.
    LiquidationRowColumns(const TClientDataSet& Rows, const TClientDataSet& Balance)
        : liquidation(fieldOf(Rows, "CBTE_ID")), voucher(fieldOf(Rows, "CBTE_CANCEL_ID")),
          apply(fieldOf(Rows, "APLICAR"))
    {
        for (const auto& [to, from] : Copied)
            copied.push_back({fieldOf(Rows, to), fieldOf(Balance, from)});
        for (const auto& [to, from] : CopiedWhenGiven)
            copiedWhenGiven.push_back({fieldOf(Rows, to), fieldOf(Balance, from)});
        for (const char* name : Zero)
            zero.push_back(fieldOf(Rows, name));
    }

    void append(TClientDataSet& Rows, int CbteID) const
    {
        // Adds one row from the balance's current row. The caller has to place that cursor on the
        // voucher given as CbteID.
        Rows.Append();
        // The liquidation has no id until it is saved.
        liquidation->SetAsInteger(-1);
        voucher->SetAsInteger(CbteID);
        // The imputed amount goes to IMPORTE, while the row's own MONTO_IMPUT is set to zero just
        // below. A balance of 1000 with 400 imputed gives SALDO_CBTE 1000, IMPORTE 400 and
        // MONTO_IMPUT 0.
        for (const auto& [to, from] : copied)
            to->SetValue(from->Value());
        for (TField* to : zero)
            to->SetAsCurrency(Currency());
        apply->SetAsString(QStringLiteral("N"));
        // Optional columns are left untouched when the balance has no value, instead of being
        // assigned Null.
        for (const auto& [to, from] : copiedWhenGiven)
            if (!from->IsNull())
                to->SetValue(from->Value());
        Rows.Post();
    }

private:
    // Row column <- balance column.
    static constexpr std::pair<const char*, const char*> Copied[] = {
        {"SALDO_CBTE", "SALDO"}, {"IMP_DTO", "IMP_DTO"},   {"IMP_RGO", "IMP_RGO"},         {"IMPORTE", "MONTO_IMPUT"},
        {"BZO_ID", "BZO_ID"},    {"ID", "ID"},             {"NRO_CUOTA", "CBTE_NRO"},      {"CONV_CLI_ID", "CONV_CLI_ID"}};
    static constexpr std::pair<const char*, const char*> CopiedWhenGiven[] = {
        {"COD_EXT_CBTE", "COD_EXT_CBTE"}, {"NRO_SOLIC", "CBTE_PARENT_NRO_SOLIC"}};
    static constexpr const char* Zero[] = {"MONTO_IMPUT", "MONTO_APLIC", "IMPUT_GUARDADA"};

    std::vector<std::pair<TField*, const TField*>> copied;
    std::vector<std::pair<TField*, const TField*>> copiedWhenGiven;
    TField* liquidation;
    TField* voucher;
    TField* apply;
    std::vector<TField*> zero;
};

} // namespace CliCbteLiquidacionUnit

void TdlgCliCbteLiquidacion::appendCbteLiquidacion(int CbteID)
{
    using namespace CliCbteLiquidacionUnit;
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    // Looks the columns up for a single row; rebuildLiquidacion does it once for all its rows.
    LiquidationRowColumns(rows, *tbCbteSaldosAux).append(rows, CbteID);
}

// The rows are made again from what is imputed now: a refused OK leaves
// nothing behind for the next.
void TdlgCliCbteLiquidacion::rebuildLiquidacion()
{
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    rows.EmptyDataSet();
    // The number of rows is known beforehand, so room for them is made in one go.
    rows.ReserveRows(LiqImputation::ImputedCount(*tbCbteSaldosAux));
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    using namespace CliCbteLiquidacionUnit;
    const LiquidationRowColumns columns(rows, *tbCbteSaldosAux);
    // The columns read from the working list's current row, so this relies on the walk standing on
    // each voucher while it calls back.
    LiqImputation::ForEachImputedCbte(*tbCbteSaldosAux, [&](int CbteID) { columns.append(rows, CbteID); });
}

void TdlgCliCbteLiquidacion::PostData()
{
    using namespace CliCbteLiquidacionUnit;
    // Without a working list there is nothing to save, and the base's PostData is skipped as well.
    if (!balancesOpen())
        return;
    // Built before the voucher's own fields, from the imputations as they stand at this moment.
    rebuildLiquidacion();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The imputation date is the period chosen in the header, not the date of the voucher.
    fieldOf(cbte, "FEC_IMPUT")->SetAsDateTime(GetFecPeriodo());
    const int condicion = GetCondVtaId();
    // A condition or account that is not positive leaves the voucher's field as it is.
    if (condicion > 0)
        fieldOf(cbte, "COND_VTA_ID")->SetAsInteger(condicion);
    const int cuenta = frmCta ? frmCta->CtaID() : -1;
    if (cuenta > 0) {
        fieldOf(cbte, "CTA_ID")->SetAsInteger(cuenta);
        // Keeps the dialog's own account in step with the one written to the voucher.
        CtaID = cuenta;
    }
    fieldOf(cbte, "SALDO")->SetAsCurrency(Currency());
    // Brings the voucher's total up to date before the base posts it, so this must stay ahead of
    // the call below.
    UpdateTotales();
    TdlgCustomCbteCli::PostData();
}

void TdlgCliCbteLiquidacion::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    // Tells the caller that the saving is done here.
    Handled = true;
    try {
        // Derives the due dates from the finished voucher; it must come before their rows are
        // collected into the data below.
        mdc.BuildCbteVenc(*mdc.tbCbte);
        TCbteData data;
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[8] = mdc.tbCbteVenc->DataWithRows();
        // The voucher and its liquidation rows go in the same call, with the additional data in
        // slots 0 and 8.
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCbteLiquidacion}, data);
        TdlgCustomCbteCli::ApplyData(Handled);
    } catch (...) {
        // After a failed save the voucher returns to edit mode, so the clerk can correct it and
        // press OK again. The error still goes on to the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    // Outside the try block, so an error while printing doesn't put a saved voucher back into edit
    // mode. A positive id shows that the voucher was stored.
    if (CbteID() > 0)
        PrintSavedCbte(CbteID());
}

#include "moc_uCliCbteLiquidacion.cpp"
