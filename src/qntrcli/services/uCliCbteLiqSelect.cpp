/*
 * Lets the clerk choose which of a customer's vouchers with a balance enter a liquidation, and for
 * what amount. QuerySaldos fills the data module's balances for the chosen period, the keys and
 * actions change the amounts in those rows through LiqImputation, and accepting copies the rows
 * that have an amount into the liquidation's voucher rows. BeforeShow closes balances left open
 * earlier, so the list stays empty until a query runs. The query object is created in InitForm and
 * dropped in AfterShow, and queries are possible only between the two. The result tells the caller
 * whether a row was added.
 */
#include "qntrcli/services/uCliCbteLiqSelect.h"

#include "common/Conversions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/LiqImputation.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

namespace CliCbteLiqSelectUnit {

constexpr int LiquidationProcess = 53;
constexpr int Members = 1;
// Balances due up to the period's end.
constexpr int DueDateField = 2;

TFBClientDataSet& balances() { return *MDC().tbCbteSaldos; }

TField* fieldOf(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

} // namespace CliCbteLiqSelectUnit

TdlgCliCbteLiqSelect::TdlgCliCbteLiqSelect(QWidget* owner)
    : TBaseDialog(owner)
    , frmCliente(CreateComponent<TfrmCliente>(QStringLiteral("frmCliente"), ClientArea()))
    , edFecEmision(CreateComponent<TDateEdit>(QStringLiteral("edFecEmision"), ClientArea()))
    , cbMeses(CreateComponent<TComboBox>(QStringLiteral("cbMeses"), ClientArea()))
    , seAnos(CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), ClientArea()))
    , btnQuery(CreateComponent<TButton>(QStringLiteral("btnQuery"), ClientArea()))
    , tvCbtes(CreateComponent<GridTableView>(QStringLiteral("tvCbtes")))
    , acQuery(CreateAction(QStringLiteral("acQuery"), QStringLiteral("Consultar comprobantes")))
    , acImputAll(CreateAction(QStringLiteral("acImputAll"), QStringLiteral("Imputar todo")))
    , acDesImputAll(CreateAction(QStringLiteral("acDesImputAll"), QStringLiteral("Desimputar todo")))
    , acDelRecargos(CreateAction(QStringLiteral("acDelRecargos"), QStringLiteral("Borrar recargo en comprobantes seleccionados")))
{
    using namespace BoundControls;
    using namespace CliCbteLiqSelectUnit;
    using LiqDialogParts::Column;
    LiqDialogParts::SetUpPeriodo(*cbMeses, *seAnos);
    // The date is shown but not typed: BeforeShow fills it in, and a change of its text moves the
    // period through edFecEmisionChanged.
    edFecEmision->setEnabled(false);
    edFecEmision->SetReadOnly(true);
    btnQuery->SetAction(acQuery);

    auto* header = new QGridLayout;
    header->addWidget(frmCliente, 0, 0, 1, 4);
    header->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Fecha :"), edFecEmision), 1, 0);
    header->addWidget(edFecEmision, 1, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(cbMeses);
    period->addWidget(seAnos);
    period->addWidget(btnQuery);
    header->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Período :"), cbMeses), 1, 2);
    header->addLayout(period, 1, 3);

    auto* pages = CreateComponent<TPageControl>(QStringLiteral("pcCbtes"), ClientArea());
    auto* tsCbtes = new TTabSheet(pages, QStringLiteral("Comprobantes"));
    tsCbtes->setObjectName(QStringLiteral("tsCbtes"));
    // The grid is created in the initializer list, before its page exists, so it gets its parent
    // here.
    tvCbtes->setParent(tsCbtes);
    tvCbtes->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteSaldos"), &balances()));
    tvCbtes->SetColumns({
        Column("CBTE_ID", QStringLiteral("CID"), true, TcxSummaryKind::skCount),
        Column("FEC_EMISION", QStringLiteral("Emisión")),
        Column("CbteDscr", QStringLiteral("Comprobante")),
        Column("FEC_VENC", QStringLiteral("Vencimiento")),
        Column("IMPORTE", QStringLiteral("Importe")),
        Column("SALDO", QStringLiteral("Saldo"), true, TcxSummaryKind::skSum),
        Column("IMP_RGO", QStringLiteral("Recargo"), true, TcxSummaryKind::skSum),
        Column("SALDO_FINAL", QStringLiteral("Saldo Final"), true, TcxSummaryKind::skSum),
        Column("MONTO_IMPUT", QStringLiteral("Monto Imput."), true, TcxSummaryKind::skSum),
        Column("CONV_DSCR", QStringLiteral("Convenio")),
        Column("RZ_SOC", QStringLiteral("Razón Social"), false),
        Column("CUENTA", QStringLiteral("Cuenta"), false),
    });
    // The voucher's number shows whole; the grid scrolls sideways for the rest.
    tvCbtes->SetFitToRows({QStringLiteral("CbteDscr")});
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetMultiSelect(true);
    tvCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    LiqDialogParts::SetImputStyle(*tvCbtes);
    WireGridMouse(*tvCbtes, [this] {
        // Without this test the view would be asked to open a voucher from a closed or empty list.
        if (hasRows())
            ShowCbteFromDataSet(balances());
    });
    // Lets eventFilter take the imputation keys before the grid does.
    tvCbtes->installEventFilter(this);
    auto* bar = new QToolBar(tsCbtes);
    bar->setObjectName(QStringLiteral("barSaldos"));
    for (TAction* action : {acImputAll, acDesImputAll, acDelRecargos})
        bar->addAction(action);
    auto* page = new QVBoxLayout(tsCbtes);
    page->addWidget(bar);
    page->addWidget(tvCbtes, 1);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addLayout(header);
    layout->addWidget(pages, 1);
    createActions();
    QObject::connect(edFecEmision, &QLineEdit::textChanged, this, [this] { edFecEmisionChanged(); });
    resize(900, 560);
}

// Defined here, where TCbteSaldos is a complete type, because destroying the pointer that owns it
// needs the full definition.
TdlgCliCbteLiqSelect::~TdlgCliCbteLiqSelect() = default;

void TdlgCliCbteLiqSelect::createActions()
{
    acQuery->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    acQuery->SetOnExecute([this](TAction&) { QuerySaldos(); });
    // Without a customer there is nothing to query by, since QuerySaldos passes the frame's id
    // straight on.
    acQuery->SetOnUpdate([this](TAction& action) { action.SetEnabled(frmCliente->CliID() > 0); });
    const auto withRows = [this](TAction& action) { action.SetEnabled(hasRows()); };
    acImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acImputAll->SetOnExecute([this](TAction&) { ImputAll(true); });
    acImputAll->SetOnUpdate(withRows);
    acDesImputAll->SetShortCut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
    acDesImputAll->SetOnExecute([this](TAction&) { ImputAll(false); });
    acDesImputAll->SetOnUpdate(withRows);
    acDelRecargos->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDelRecargos->SetOnExecute([this](TAction&) { DelRecargosSelected(); });
    // Needs a surcharge left somewhere in the list. Whether rows are selected is only checked when
    // the action runs.
    acDelRecargos->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows() && GetTotalRgo() > Currency()); });
    // The rows are copied before the dialog is given its result, so an exception while copying
    // leaves it open.
    acOk()->SetOnExecute([this](TAction&) {
        AddCbtesLiquidacion();
        SetModalResult(OkResult());
    });
    // One marked amount is enough. If every marked voucher is already in the liquidation,
    // accepting adds nothing and the result stays false.
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows() && GetTotalImput() > Currency()); });
}

void TdlgCliCbteLiqSelect::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Selección de comprobantes a liquidar"));
    CbtesAgregados = false;
}

void TdlgCliCbteLiqSelect::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    CbteLiqID = GetParam(Params, 0, -1).toInt();
    CliID = GetParam(Params, 1, -1).toInt();
    const Variant date = GetParam(Params, 2, Variant());
    // An empty date, or one that arrives as a string, is dropped, and BeforeShow then displays the
    // work date instead.
    FecLiq = date.isEmptyOrNull() || date.isString() ? TDateTime() : date.toDateTime();
}

void TdlgCliCbteLiqSelect::InitForm()
{
    TBaseDialog::InitForm();
    Saldos = std::make_unique<TCbteSaldos>(CliCbteLiqSelectUnit::LiquidationProcess);
}

void TdlgCliCbteLiqSelect::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // The balances live in the data module and may still be open from an earlier use; closing them
    // keeps another customer's vouchers out of this list.
    if (CliCbteLiqSelectUnit::balances().Active())
        CliCbteLiqSelectUnit::balances().Close();
    // A customer given by the caller is fixed for the whole dialog; otherwise the clerk picks one
    // in the frame.
    if (CliID > 0) {
        frmCliente->SetCliID(CliID);
        frmCliente->setEnabled(false);
    }
    const TDateTime shown = FecLiq.value() > 0 ? FecLiq : ::UserSession().GetWorkDate();
    edFecEmision->setText(DateToStr(shown));
    // Called directly as well, because setText emits textChanged only when the text differs from
    // what was there, and the period must be set in either case.
    edFecEmisionChanged();
}

void TdlgCliCbteLiqSelect::AfterShow()
{
    // Once the balances are closed hasRows answers false, which also disables the actions that
    // depend on it.
    if (CliCbteLiqSelectUnit::balances().Active())
        CliCbteLiqSelectUnit::balances().Close();
    Saldos.reset();
    TBaseDialog::AfterShow();
}

// An array of one flag, which AddCbtesLiquidacion sets when it appends a row.
void TdlgCliCbteLiqSelect::GetResult(Variant& Result) { Result = Variant::arrayOf({CbtesAgregados}); }

void TdlgCliCbteLiqSelect::edFecEmisionChanged()
{
    // Text that yields no date falls back to the liquidation's date; when that is missing too, the
    // period stays as it was.
    TDateTime date = TypedDate(edFecEmision->text());
    if (date.value() <= 0)
        date = FecLiq;
    if (date.value() > 0)
        SetFecPeriodo(date);
}

TDateTime TdlgCliCbteLiqSelect::GetFecPeriodo() const { return LiqDialogParts::GetFecPeriodo(*cbMeses, *seAnos); }

TDateTime TdlgCliCbteLiqSelect::GetFecPeriodoFin() const { return LiqDialogParts::GetFecPeriodoFin(*cbMeses, *seAnos); }

void TdlgCliCbteLiqSelect::SetFecPeriodo(TDateTime Fecha) { LiqDialogParts::SetFecPeriodo(*cbMeses, *seAnos, Fecha); }

bool TdlgCliCbteLiqSelect::hasRows() const
{
    const TFBClientDataSet& rows = CliCbteLiqSelectUnit::balances();
    // Active is tested first so that a closed dataset is not asked for its rows.
    return rows.Active() && !rows.IsEmpty();
}

void TdlgCliCbteLiqSelect::QuerySaldos()
{
    using namespace CliCbteLiqSelectUnit;
    const auto busy = NewCursorSnapshot();
    TFBClientDataSet& rows = balances();
    rows.DisableControls();
    // The guard enables the controls again on every way out, including an exception from the
    // query.
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    // The same query object serves each query of the dialog, so the customer and period are
    // assigned afresh before Execute, in case the clerk has changed them.
    Saldos->BzoID = Members;
    Saldos->ID = frmCliente->CliID();
    Saldos->Fecha = FecLiq;
    Saldos->FecField = DueDateField;
    // The period goes in as its end, the limit for due dates, so unpaid vouchers from earlier
    // months are listed too and not just those of the chosen month.
    Saldos->Periodo = GetFecPeriodoFin();
    Saldos->ConvID = 0;
    Saldos->CalcRgoVto = true;
    Saldos->CalcDtoLinea = false;
    Saldos->CtaID = 0;
    Saldos->Execute();
    tvCbtes->ExpandAll(true);
}

void TdlgCliCbteLiqSelect::SetImput(bool Imputar) { LiqImputation::SetImput(CliCbteLiqSelectUnit::balances(), Imputar); }

void TdlgCliCbteLiqSelect::ImputAll(bool Imputar) { LiqImputation::ImputAll(CliCbteLiqSelectUnit::balances(), Imputar); }

void TdlgCliCbteLiqSelect::DelRecargo() { LiqImputation::DelRecargo(CliCbteLiqSelectUnit::balances()); }

void TdlgCliCbteLiqSelect::DelRecargosSelected()
{
    TFBClientDataSet& rows = CliCbteLiqSelectUnit::balances();
    // The selection is turned into voucher ids first, and the surcharges are then removed by id.
    // An empty selection gets a warning and changes nothing.
    const QList<int> ids = LiqDialogParts::SelectedCbtes(*tvCbtes, rows);
    if (ids.isEmpty()) {
        MsgWarning(QStringLiteral("No ha seleccionado ningún registro."));
        return;
    }
    LiqImputation::DelRecargos(rows, ids);
}

Currency TdlgCliCbteLiqSelect::GetTotalImput() { return LiqImputation::TotalImput(CliCbteLiqSelectUnit::balances()); }

Currency TdlgCliCbteLiqSelect::GetTotalRgo() { return LiqImputation::TotalRgo(CliCbteLiqSelectUnit::balances()); }

// Appends one liquidation row for each voucher with a positive amount that the liquidation does
// not have yet. Existing rows are left as they are, even if the clerk marked a different amount
// for their voucher now.
void TdlgCliCbteLiqSelect::AddCbtesLiquidacion()
{
    using namespace CliCbteLiqSelectUnit;
    TFBClientDataSet& list = balances();
    if (!list.Active())
        return;
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    // The loop walks the list itself, not a clone, so the clerk's row is remembered here and
    // restored by the guard.
    const TBookmark place = list.GetBookmark();
    list.DisableControls();
    rows.DisableControls();
    // Runs on an exception as well. The list returns to its row before its controls are enabled,
    // so the grid does not show the walk.
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && list.BookmarkValid(place))
            list.GotoBookmark(place);
        rows.EnableControls();
        list.EnableControls();
    });
    // The fields copied as they are, by name on both sides.
    static const char* const copied[] = {"CBTE_EST_ID", "CBTE_ESTADO", "CBTETIPO_ID", "CBTEDEF_ID", "CBTE_DSCR",
                                         "CBTE_CLASIF", "FEC_EMISION", "FEC_VENC",    "CBTE_PTOVTA", "CBTE_LETRA",
                                         "CBTE_NRO",    "IMP_DTO",     "IMP_RGO",     "RZ_SOC",      "BZO_ID",
                                         "ID"};
    // The liquidation's vouchers, read once.
    QSet<int> liquidated;
    {
        // A clone reads every voucher without moving the liquidation's cursor, and the block
        // releases it before rows are appended.
        TClientDataSet clone;
        clone.CloneCursor(&rows, true);
        for (clone.First(); !clone.Eof(); clone.Next())
            liquidated.insert(fieldOf(clone, "CBTE_CANCEL_ID")->AsInteger());
    }
    for (list.First(); !list.Eof(); list.Next()) {
        // Rows never marked (null) and rows cleared to zero are both left out.
        const TField* imputed = fieldOf(list, "MONTO_IMPUT");
        if (imputed->IsNull() || imputed->AsCurrency() <= Currency())
            continue;
        const int cbteID = fieldOf(list, "CBTE_ID")->AsInteger();
        // A voucher already in the liquidation is not added twice.
        if (liquidated.contains(cbteID))
            continue;
        // Recorded at once, so a voucher listed twice in the balances is added only the first
        // time.
        liquidated.insert(cbteID);
        rows.Append();
        // CBTE_ID means different things on the two sides: here it is the liquidation, while the
        // listed voucher's own CBTE_ID goes to CBTE_CANCEL_ID. That is why it is not among the
        // fields copied by name.
        fieldOf(rows, "CBTE_ID")->SetAsInteger(CbteLiqID);
        fieldOf(rows, "CBTE_CANCEL_ID")->SetAsInteger(cbteID);
        for (const char* name : copied)
            fieldOf(rows, name)->SetValue(fieldOf(list, name)->Value());
        fieldOf(rows, "SALDO_CBTE")->SetValue(fieldOf(list, "SALDO")->Value());
        // The amount marked in the list becomes the amount sent, and the new row starts with
        // nothing imputed. A voucher with a balance of 1000 marked for 400 gets SALDO_CBTE 1000,
        // IMPORTE 400 and MONTO_IMPUT 0.
        fieldOf(rows, "IMPORTE")->SetValue(imputed->Value());
        for (const char* zero : {"MONTO_IMPUT", "MONTO_APLIC", "IMPUT_GUARDADA"})
            fieldOf(rows, zero)->SetAsCurrency(Currency());
        // The voucher's number is stored a second time as the instalment number, besides its copy
        // in CBTE_NRO.
        fieldOf(rows, "NRO_CUOTA")->SetValue(fieldOf(list, "CBTE_NRO")->Value());
        // This code and the request number below are written only when the list has them;
        // otherwise the new row's fields are not touched.
        if (!fieldOf(list, "COD_EXT_CBTE")->IsNull())
            fieldOf(rows, "COD_EXT_CBTE")->SetValue(fieldOf(list, "COD_EXT_CBTE")->Value());
        if (!fieldOf(list, "CBTE_PARENT_NRO_SOLIC")->IsNull())
            fieldOf(rows, "NRO_SOLIC")->SetValue(fieldOf(list, "CBTE_PARENT_NRO_SOLIC")->Value());
        CbtesAgregados = true;
        rows.Post();
    }
}

bool TdlgCliCbteLiqSelect::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == tvCbtes && Event->type() == QEvent::KeyPress) {
        const int imput = LiqDialogParts::ImputKeyOf(*static_cast<QKeyEvent*>(Event));
        // With no rows the key is not consumed and goes on to the base dialog.
        if (imput != 0 && hasRows()) {
            SetImput(imput > 0);
            // Moves on after each key, so holding plus or minus works down the list.
            CliCbteLiqSelectUnit::balances().Next();
            return true;
        }
    }
    return TBaseDialog::eventFilter(Watched, Event);
}

#include "moc_uCliCbteLiqSelect.cpp"
