/*
 * Shows a provider's account over a period: the balance before it, the vouchers with a running
 * balance, and the final total. Choosing a provider runs OpenData, CalcSaldoFin and ApplyFilter in
 * that order, because the total starts from the opening balance OpenData sets. The rows sit in
 * tbCbteSaldosAux, a dataset of the data module that the grid displays and that OpenData also uses
 * to work out the opening balance. Running balances are cached by shown row, and the cache is
 * marked stale when the rows, their order or the filter change.
 */
#include "qntrcli/purchases/uFrameProvCtaCte.h"

#include "common/Conversions.h"
#include "common/Format.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "midas/DataLink.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QScopeGuard>

namespace FrameProvCtaCteUnit {

// Passed in both FillCbteSaldosAux calls; they must use the same value, or the opening balance
// would not belong to the listed vouchers.
constexpr int ProvidersBzoId = 2;
// The first section groups thousands and keeps two decimals, and the second puts a minus before
// negative amounts: -1234.5 shows as -1,234.50, with the separators of the format settings.
const QString TotalFormat = QStringLiteral(",0.00;-,0.00");

// The result of Find is dereferenced at once, so the data module must exist before the frame is
// built and for as long as its methods are called.
TMDQ& mdq() { return *TCustomDM::Find<TMDQ>(); }

GridColumn column(const char* field, const char* caption = "", bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = QString::fromUtf8(caption);
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

// Adding a widget to the layout makes the panel its parent, whatever parent it was created with,
// so the panel then owns the labels and boxes passed in. The final stretch keeps them at the left.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return panel;
}

} // namespace FrameProvCtaCteUnit

using namespace FrameProvCtaCteUnit;

// C++ initialises members in the order the class declares them, not the order written here. The
// page control has to be declared before its sheet, and the sheet before the grid, since each is
// the parent of the next.
TfrmProvCtaCte::TfrmProvCtaCte(QWidget* parent)
    : TFrame(parent)
    , frmProv(CreateComponent<TfrmProveedor>(QStringLiteral("frmProv"), this))
    , edFechaIni(CreateComponent<TDateEdit>(QStringLiteral("edFechaIni")))
    , edFechaFin(CreateComponent<TDateEdit>(QStringLiteral("edFechaFin")))
    , chkFilter(CreateComponent<TCheckBox>(QStringLiteral("chkFilter")))
    , edSaldoIni(CreateComponent<TTextEdit>(QStringLiteral("edSaldoIni")))
    , pcCtaCte(CreateComponent<TPageControl>(QStringLiteral("pcCtaCte"), this))
    , tsCbtes(CreateComponent<TTabSheet>(QStringLiteral("tsCbtes"), pcCtaCte, QStringLiteral("Comprobantes  ")))
    , tvProvCbtes(CreateComponent<GridTableView>(QStringLiteral("tvProvCbtes"), tsCbtes))
    , edSaldoFin(CreateComponent<TTextEdit>(QStringLiteral("edSaldoFin")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmProv);
    layout->addWidget(row(this, {new QLabel(QStringLiteral("Desde :"), this), edFechaIni,
                                 new QLabel(QStringLiteral("Hasta :"), this), edFechaFin}));
    layout->addWidget(new QLabel(QStringLiteral("NOTA : Los saldos aquí expresados son NETOS."), this));
    chkFilter->setText(QStringLiteral("Sólo deuda al día de consulta"));
    auto* page = new QVBoxLayout(tsCbtes);
    page->setContentsMargins(2, 2, 2, 2);
    page->addWidget(row(tsCbtes, {new QLabel(QStringLiteral("Saldo anterior:"), tsCbtes), edSaldoIni, chkFilter}));

    auto* source = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldosAux"));
    source->SetDataSet(mdq().tbCbteSaldosAux);
    tvProvCbtes->SetDataSource(source);
    QList<GridColumn> columns{column("CbteDscr"), column("FEC_VENC"),
                              column("DEBITO", "Débitos", true, TcxSummaryKind::skSum),
                              column("CREDITO", "Créditos", true, TcxSummaryKind::skSum), column("SALDO_CBTE")};
    GridColumn running;
    running.caption = QStringLiteral("Saldo Acum.");
    running.alignment = Qt::AlignRight;
    // The running balance is no field of the dataset, so it is computed when a cell is drawn. A
    // row without a position in the data gets an empty cell.
    running.unboundText = [this](int Row) -> QString {
        if (tvProvCbtes->DataController()->PositionOfRow(Row) < 0)
            return {};
        return Format(QStringLiteral("%m"), {Variant(GetSaldoAcum(Row))});
    };
    // Hidden columns. SALDO here is the field ApplyFilter compares, while the visible list shows
    // SALDO_CBTE.
    columns << running << column("CBTESALDOSAUX_ID", "Aux ID.", false) << column("FEC_EMISION", "", false)
            << column("CBTE_TIPO_AUX", "", false) << column("CbteParentDscr", "", false)
            << column("SALDO", "", false);
    tvProvCbtes->SetColumns(columns);
    tvProvCbtes->SetFooterVisible(true);
    // Rows whose CBTE_TIPO_AUX is 0 stand out in bold; the field is read from the row, so its
    // column can stay hidden.
    tvProvCbtes->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (Row.FieldByName(QStringLiteral("CBTE_TIPO_AUX"))->AsInteger() == 0)
            Style.bold = true;
    });
    auto* model = tvProvCbtes->DataController();
    // The cached balances are indexed by shown row. Sorting or editing can change what they should
    // be without changing the row count, which the size test in GetSaldoAcum would miss, so each
    // of these signals marks them stale.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { m_saldoAcumValid = false; });
    page->addWidget(tvProvCbtes, 1);
    layout->addWidget(pcCtaCte, 1);
    layout->addWidget(row(this, {new QLabel(QStringLiteral("Total Adedudado :"), this), edSaldoFin}));
    for (TTextEdit* total : {edSaldoIni, edSaldoFin}) {
        total->SetReadOnly(true);
        total->setAlignment(Qt::AlignRight);
    }
    frmProv->OnChange = [this](TfrmPicker&, bool Found) { ProveedorChanged(Found); };
    connect(chkFilter, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
}

void TfrmProvCtaCte::ProveedorChanged(bool Found)
{
    if (!Found)
        return;
    OpenData(frmProv->ProvID());
    CalcSaldoFin();
    // Ticking the box fires toggled, and so ApplyFilter, only if it was clear. The direct call
    // after it covers the case where it was already ticked.
    chkFilter->setChecked(true);
    ApplyFilter();
}

void TfrmProvCtaCte::OpenData(int ProvID)
{
    // Without a valid provider nothing is touched: the list, the balances and m_provID stay as
    // they were.
    if (ProvID <= 0)
        return;
    const TDateTime from = DateFromOrMin(TypedDate(*edFechaIni));
    const TDateTime to = DateToOrMax(TypedDate(*edFechaFin));
    // Runs before any state changes, so a period it rejects by raising leaves the previous
    // provider and list in place.
    CheckPeriodDates(from, to);
    m_provID = ProvID;
    TMDQ& queries = mdq();
    queries.tbCtaCteCbteImput->DisableControls();
    // The guard re-enables the controls on every way out, including an exception from one of the
    // fills.
    const auto enable = qScopeGuard([&queries] { queries.tbCtaCteCbteImput->EnableControls(); });
    // What the provider owed before the period, by the same rule as the total.
    Currency before;
    // The earlier range ends the day before the period, so no voucher counts twice: a start value
    // of 45000 sums up to 44999. A period that begins at the lowest date has nothing before it and
    // keeps the default amount.
    if (from.value() > LowestFilterDate) {
        queries.FillCbteSaldosAux(ProvidersBzoId, ProvID, TDateTime(LowestFilterDate), TDateTime(from.value() - 1));
        before = CalcRunningBalance(queries.tbCbteSaldosAux, QStringLiteral("DEBITO"), QStringLiteral("CREDITO"),
                                    Currency(), QStringLiteral("SALDO_ACUM"));
    }
    setSaldoIni(before);
    // Refills the dataset just used for the opening balance, so that sum has to be taken first.
    queries.FillCbteSaldosAux(ProvidersBzoId, ProvID, from, to);
    m_saldoAcumValid = false;
}

void TfrmProvCtaCte::CloseData()
{
    // The list belongs to the data module and outlives this grid: the due
    // filter the grid wrote on it would greet the next window as the list's
    // own, and clearing the box there would bring it back.
    tvProvCbtes->SetFilterCriteria({});
    TMDQ& queries = mdq();
    // The filter above is cleared while the list is still open; the datasets are closed only
    // afterwards.
    queries.tbCtaCteCbteImput->ClearConditions();
    queries.tbCtaCteCbteImput->Close();
    queries.tbCbteSaldosAux->Close();
    m_saldoAcumValid = false;
}

void TfrmProvCtaCte::setSaldoIni(Currency Value)
{
    m_saldoIni = Value;
    m_saldoAcumValid = false;
    edSaldoIni->setText(FormatCurr(TotalFormat, Value));
}

// Needs the m_saldoIni of the same period, so it must follow OpenData. It sums from that balance
// over the dataset, not from the grid's cached rows.
void TfrmProvCtaCte::CalcSaldoFin()
{
    m_saldoFin = CalcRunningBalance(mdq().tbCbteSaldosAux, QStringLiteral("DEBITO"), QStringLiteral("CREDITO"),
                                    m_saldoIni, QStringLiteral("SALDO_ACUM"));
    edSaldoFin->setText(FormatCurr(TotalFormat, m_saldoFin));
}

Currency TfrmProvCtaCte::GetSaldoAcum(int Row)
{
    const DataSetTableModel* model = tvProvCbtes->DataController();
    TClientDataSet* rows = model->DataSet();
    // With no open list or a row out of range, the opening balance is returned, the balance before
    // any movement.
    if (!rows || !rows->Active() || Row < 0 || Row >= model->rowCount())
        return m_saldoIni;
    // The size is compared as well as the flag, so the index below stays within the cache even if
    // the row count changed without a signal.
    if (!m_saldoAcumValid || m_saldoAcum.size() != size_t(model->rowCount())) {
        // Summed once for every row shown, not again from the top for each cell.
        m_saldoAcum = ShownRunningBalances(*model, QStringLiteral("DEBITO"), QStringLiteral("CREDITO"),
                                           QStringLiteral("CTAMOV_EST_ID"));
        m_saldoAcumValid = true;
    }
    // The cache holds sums without the opening balance, which is added here: with 100.00 before
    // the period and 20.00 summed up to this row, the cell shows 120.00.
    return m_saldoIni + m_saldoAcum[size_t(Row)];
}

void TfrmProvCtaCte::ApplyFilter()
{
    QList<GridFilterCriterion> due;
    if (chkFilter->isChecked()) {
        const QDate today = ::UserSession().GetWorkDate().toQDate();
        // The limit is the last day of the work date's month, not the work date itself. For 15
        // February 2024 it goes to 1 February, then 1 March, then back one day to 29 February, so
        // month lengths and leap years need no special case.
        const QDate monthEnd = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
        due = {{QStringLiteral("FEC_VENC"), TcxFilterOperatorKind::foLessEqual, Variant(TDateTime::fromQDate(monthEnd))},
               {QStringLiteral("SALDO"), TcxFilterOperatorKind::foGreater, Variant(Currency())}};
    }
    // With the box clear the list of criteria is empty, which removes the filter. A closed or
    // absent dataset is left alone, and OpenData's caller applies the filter once rows exist.
    if (tvProvCbtes->DataSet() && tvProvCbtes->DataSet()->Active())
        tvProvCbtes->SetFilterCriteria(due);
    m_saldoAcumValid = false;
}

#include "moc_uFrameProvCtaCte.cpp"
