/*
 * Shows one client's account on four tabs: statement, vouchers with their balances, vouchers in
 * favour and cheques. Choosing a client in frmCliente calls ClienteChanged, which loads the first
 * three tabs through OpenData, totals the whole statement, and only then filters the grids. The
 * rows live in datasets of the shared TMDQ module; the frame keeps the client id, the opening and
 * final balances and a cache of running balances. The cheques are read separately, by QueryCheques
 * with its own dates. m_cliID decides whether the actions are enabled, so OpenData has to succeed
 * once before they can be used.
 */
#include "qntrcli/vouchers/uFrameCliCtaCte.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/qnUtils.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsGridPrint.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/ClientDatos.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStringList>
#include <QToolButton>

namespace FrameCliCtaCteUnit {

constexpr int ClientsBzoId = 1;
constexpr int ClientAccountType = 301;
constexpr int InFavourSign = -1;
// The part after the semicolon is the form for negative amounts, so a balance in the client's
// favour keeps its minus sign.
const QString TotalFormat = QStringLiteral(",0.00;-,0.00");
const QString RunningFormat = QStringLiteral("$ #,##0.00;- $ #,##0.00");

// The data source is created under the frame, but it only points at a dataset the caller supplies;
// the rows stay with the data module.
TDataSource* sourceOf(TFrame& frame, const QString& name, TFBClientDataSet* dataSet)
{
    auto* source = frame.CreateComponent<TDataSource>(name);
    source->SetDataSet(dataSet);
    return source;
}

void addColumn(GridTableView* grid, const char* field, const char* caption = "", bool visible = true,
               TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(field);
    // Captions carry accented letters, as in "Débitos", so they are decoded as UTF-8, while field
    // names are plain ASCII and Latin-1 is enough for them.
    column.caption = QString::fromUtf8(caption);
    column.visible = visible;
    column.footerSummary = footer;
    grid->AddColumn(column);
}

// Amounts read as money, in the cells as in the group and footer sums.
void showAsMoney(TClientDataSet& dataSet, std::initializer_list<const char*> amounts)
{
    // A name the dataset does not have is skipped. The format is put on the dataset's fields and
    // not on a grid, so another view of the same dataset shows it too.
    for (const char* amount : amounts)
        if (TField* field = dataSet.FindField(QLatin1String(amount)))
            field->SetDisplayFormat(TotalFormat);
}

// Adding a widget to the layout moves it under the new panel, whatever its parent was before. That
// is how editors created without a parent, such as edSaldoIni, end up on their tab.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare width, so the widgets stay packed at the left at their own size.
    layout->addStretch();
    return panel;
}

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The result of Find is used directly, so the module must exist before the frame is built and for
// as long as the frame is in use.
TMDQ& mdq() { return *TCustomDM::Find<TMDQ>(); }

} // namespace FrameCliCtaCteUnit

// Members are initialized in the order the class declares them, whatever the order written here.
// The page control must stay declared before its tabs, and each tab before its grid, because each
// one is passed as the parent of the next.
TfrmCliCtaCte::TfrmCliCtaCte(QWidget* parent)
    : TFrame(parent)
    , frmCliente(CreateComponent<TfrmCliente>(QStringLiteral("frmCliente")))
    , edFechaIni(CreateComponent<TDateEdit>(QStringLiteral("edFechaIni")))
    , edFechaFin(CreateComponent<TDateEdit>(QStringLiteral("edFechaFin")))
    , edDatos(CreateComponent<TTextEdit>(QStringLiteral("edDatos")))
    , pcCtaCte(CreateComponent<TPageControl>(QStringLiteral("pcCtaCte"), this))
    , tsCbtes(CreateComponent<TTabSheet>(QStringLiteral("tsCbtes"), pcCtaCte, QStringLiteral("Comprobantes  ")))
    , tsCtaDet(CreateComponent<TTabSheet>(QStringLiteral("tsCtaDet"), pcCtaCte, QStringLiteral("Comprobantes")))
    , tsCbtesFavor(
          CreateComponent<TTabSheet>(QStringLiteral("tsCbtesFavor"), pcCtaCte, QStringLiteral("Comprobantes a Favor")))
    , tsCheques(CreateComponent<TTabSheet>(QStringLiteral("tsCheques"), pcCtaCte, QStringLiteral("Cheques")))
    , tvCliCbtes(CreateComponent<GridTableView>(QStringLiteral("tvCliCbtes"), tsCbtes))
    , tvCliCtaDet(CreateComponent<GridTableView>(QStringLiteral("tvCliCtaDet"), tsCtaDet))
    , tvCliCbtesFavor(CreateComponent<GridTableView>(QStringLiteral("tvCliCbtesFavor"), tsCbtesFavor))
    , tvChqs(CreateComponent<GridTableView>(QStringLiteral("tvChqs"), tsCheques))
    , edSaldoIni(CreateComponent<TTextEdit>(QStringLiteral("edSaldoIni")))
    , edSaldoFin(CreateComponent<TTextEdit>(QStringLiteral("edSaldoFin")))
    , edTotSaldo(CreateComponent<TTextEdit>(QStringLiteral("edTotSaldo")))
    , edTotSaldoFavor(CreateComponent<TTextEdit>(QStringLiteral("edTotSaldoFavor")))
    , chkFilter(CreateComponent<TCheckBox>(QStringLiteral("chkFilter")))
    , chkCbteSaldo(CreateComponent<TCheckBox>(QStringLiteral("chkCbteSaldo")))
    , edFecIniChqs(CreateComponent<TDateEdit>(QStringLiteral("edFecIniChqs")))
    , edFecFinChqs(CreateComponent<TDateEdit>(QStringLiteral("edFecFinChqs")))
    , acQuery(CreateComponent<TAction>(QStringLiteral("acQuery")))
    , acPreviewCbtes(CreateComponent<TAction>(QStringLiteral("acPreviewCbtes")))
    , acPreviewCbtesFavor(CreateComponent<TAction>(QStringLiteral("acPreviewCbtesFavor")))
    , acQryChqs(CreateComponent<TAction>(QStringLiteral("acQryChqs")))
    , acSetFilter(CreateComponent<TAction>(QStringLiteral("acSetFilter")))
    , tbCliCtaCteAux(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtaCteAux")))
    , tbCliCtaCteSaldos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtaCteSaldos")))
{
    using namespace FrameCliCtaCteUnit;
    tbCliCtaCteAux->SetRemoteServer(&mdq().shcMDQ());
    tbCliCtaCteAux->SetProviderName(QStringLiteral("prCliCtaCteAux"));
    tbCliCtaCteSaldos->SetRemoteServer(&mdq().shcMDQ());
    tbCliCtaCteSaldos->SetProviderName(QStringLiteral("prCliCtaCteSaldos"));
    // This layout must exist before buildHeader runs, since that method adds the header to it. The
    // header goes in first and so stands above the page control.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildHeader();
    layout->addWidget(pcCtaCte);
    buildStatementTab();
    buildPendingTab();
    buildFavourTab();
    buildChequesTab();
    // These four boxes show figures computed by OpenData and the balance setters, so typing in
    // them is not allowed.
    for (TTextEdit* total : {edSaldoIni, edSaldoFin, edTotSaldo, edTotSaldoFavor}) {
        total->SetReadOnly(true);
        total->setAlignment(Qt::AlignRight);
    }
    // An action is enabled once a client has been loaded. A later lookup that finds nobody leaves
    // m_cliID as it was, so the actions then still refer to the last client loaded.
    for (TAction* action : {acQuery, acPreviewCbtes, acPreviewCbtesFavor, acQryChqs})
        action->SetOnUpdate([this](TAction& Action) { Action.SetEnabled(m_cliID > 0); });
    acQuery->SetCaption(QStringLiteral("Consultar"));
    acPreviewCbtes->SetCaption(QStringLiteral(" Vista Previa"));
    acPreviewCbtes->SetHint(QStringLiteral("Vista Previa de los comprobantes de la grilla"));
    acPreviewCbtes->SetOnExecute([this](TAction&) { previewGrid(tvCliCtaDet, QStringLiteral("Cuenta Corriente")); });
    acPreviewCbtesFavor->SetCaption(QStringLiteral(" Vista Previa"));
    acPreviewCbtesFavor->SetHint(QStringLiteral("Vista Previa de los comprobantes a favor"));
    acPreviewCbtesFavor->SetOnExecute(
        [this](TAction&) { previewGrid(tvCliCbtesFavor, QStringLiteral("Comprobantes a Favor")); });
    acQryChqs->SetHint(QStringLiteral("Obtener cheques en período"));
    acQryChqs->SetOnExecute([this](TAction&) { QueryCheques(); });
    acSetFilter->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F));
    frmCliente->SetShowCtaCte(false);
    // The frame is driven from here: no other call in the constructor loads any client data.
    frmCliente->OnChange = [this](TfrmPicker&, bool Found) { ClienteChanged(Found); };
    connect(chkFilter, &QCheckBox::toggled, this, [this] { ApplyFilters(); });
    connect(chkCbteSaldo, &QCheckBox::toggled, this, [this] { ApplyFilters(); });
    // The cheques of the last year, to the end of this month.
    const TDateTime today = MD().GetServerDate();
    const QDate date = today.toQDate();
    // Starting from day 1 keeps the date valid in the previous year even when today is 29
    // February. For a server date in mid May the period runs from 1 May of last year to 31 May of
    // this one.
    edFecIniChqs->setText(DateToStr(TDateTime::fromQDate(QDate(date.year() - 1, date.month(), 1))));
    // The first of the month plus one month less one day gives the last day for months of 28 to 31
    // days, and it also works in December.
    edFecFinChqs->setText(
        DateToStr(TDateTime::fromQDate(QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1))));
}

void TfrmCliCtaCte::buildHeader()
{
    using namespace FrameCliCtaCteUnit;
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(frmCliente);
    // Queries always take the whole range: the dates are only shown.
    edFechaIni->setEnabled(false);
    edFechaFin->setEnabled(false);
    auto* query = new QToolButton(header);
    query->setDefaultAction(acQuery);
    query->setEnabled(false);
    layout->addWidget(row(header, {label(QStringLiteral("Desde :"), header), edFechaIni,
                                   label(QStringLiteral("Hasta :"), header), edFechaFin, query}));
    edDatos->SetReadOnly(true);
    auto* datos = new QWidget(header);
    auto* datosLayout = new QHBoxLayout(datos);
    datosLayout->setContentsMargins(2, 2, 2, 2);
    datosLayout->addWidget(label(QStringLiteral("Datos :"), datos));
    datosLayout->addWidget(edDatos, 1);
    layout->addWidget(datos);
    layout->addWidget(label(QStringLiteral("Los saldos aquí expresados son NETOS. Para el detalle de los Descuentos y "
                                           "Recargos, consultar en la Vista del resumen de cuenta."),
                            header));
    // The cast relies on the constructor having installed a QVBoxLayout on the frame; another kind
    // of layout there would make this line invalid.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(header);
}

// Binds the statement grid to tbCbteSaldosAux and adds one column with no field, the accumulated
// balance, whose text is computed for the row being shown.
void TfrmCliCtaCte::buildStatementTab()
{
    using namespace FrameCliCtaCteUnit;
    tvCliCbtes->SetDataSource(sourceOf(*this, QStringLiteral("dsCbteSaldosAux"), mdq().tbCbteSaldosAux));
    addColumn(tvCliCbtes, "CbteDscr");
    addColumn(tvCliCbtes, "FEC_EMISION", "Fec. Emisión", false);
    addColumn(tvCliCbtes, "FEC_VENC", "Fec. Venc.");
    addColumn(tvCliCbtes, "DEBITO", "Débitos", true, TcxSummaryKind::skSum);
    addColumn(tvCliCbtes, "CREDITO", "Créditos", true, TcxSummaryKind::skSum);
    addColumn(tvCliCbtes, "SALDO_CBTE");
    GridColumn running;
    running.caption = QStringLiteral("Saldo Acum.");
    running.alignment = Qt::AlignRight;
    // The figure depends on which rows stand above this one in the grid, so it cannot come from a
    // field of the record. It is asked for row by row, which is why GetSaldoAcum works from a
    // cache.
    running.unboundText = [this](int Row) -> QString {
        const auto* model = tvCliCbtes->DataController();
        // A row with no position in the dataset carries no voucher of its own, so its accumulated
        // balance is left blank.
        if (model->PositionOfRow(Row) < 0)
            return {};
        return FormatCurr(RunningFormat, GetSaldoAcum(Row, m_saldoIni));
    };
    tvCliCbtes->AddColumn(running);
    addColumn(tvCliCbtes, "CbteParentDscr", "", false);
    // Hidden, although ApplyFilters uses this same field to narrow the statement to vouchers with
    // a balance above zero.
    addColumn(tvCliCbtes, "SALDO", "Saldo", false);
    addColumn(tvCliCbtes, "CBTE_EST_ID", "", false);
    addColumn(tvCliCbtes, "CBTE_ID", "CID", false);
    tvCliCbtes->SetFooterVisible(true);
    tvCliCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // The column is ignored, so the style covers the whole row. The two tests add up: a row with
    // CBTE_TIPO_AUX 0 is bold, and one whose CBTE_EST_ID is 14 is bold and gray whatever its type.
    tvCliCbtes->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (Row.FieldByName(QStringLiteral("CBTE_TIPO_AUX"))->AsInteger() == 0)
            Style.bold = true;
        if (Row.FieldByName(QStringLiteral("CBTE_EST_ID"))->AsInteger() == 14) {
            Style.bold = true;
            Style.textColor = QColor(Qt::gray);
        }
    });
    // The running balances follow whatever the grid shows.
    auto* model = tvCliCbtes->DataController();
    // The handlers only mark the cache as stale. The rebuild waits for the next GetSaldoAcum, so a
    // burst of signals during a load or a regrouping costs one pass over the rows and not one for
    // each signal.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_saldoAcumValid = false; });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { m_saldoAcumValid = false; });
    chkFilter->setText(QStringLiteral("Sólo deuda al día de consulta"));
    QVBoxLayout* page = pageLayout(tsCbtes);
    page->addWidget(row(tsCbtes, {label(QStringLiteral("Saldo anterior :"), tsCbtes), edSaldoIni, chkFilter}));
    page->addWidget(tvCliCbtes);
    page->addWidget(row(tsCbtes, {label(QStringLiteral("Total Adeudado :"), tsCbtes), edSaldoFin}));
}

void TfrmCliCtaCte::buildPendingTab()
{
    using namespace FrameCliCtaCteUnit;
    // This grid and the edTotSaldo box below it read the same dataset, tbCliCtaCteDet, which
    // OpenData fills.
    tvCliCtaDet->SetDataSource(sourceOf(*this, QStringLiteral("dsCliCtaCteDet"), mdq().tbCliCtaCteDet));
    addColumn(tvCliCtaDet, "CBTE_ID", "CID");
    addColumn(tvCliCtaDet, "CBTE_DSCR", "Tipo Cbte.");
    addColumn(tvCliCtaDet, "CBTE_CLASIF", "Clasificación");
    addColumn(tvCliCtaDet, "FEC_VENC", "Fec. Venc.");
    addColumn(tvCliCtaDet, "CBTE_NRO", "Número");
    addColumn(tvCliCtaDet, "CUOTAS");
    addColumn(tvCliCtaDet, "IMPORTE", "Importe");
    addColumn(tvCliCtaDet, "SALDO", "Saldo", true, TcxSummaryKind::skSum);
    addColumn(tvCliCtaDet, "FEC_PAGO", "Fec. Pago");
    addColumn(tvCliCtaDet, "DiasAtraso", "Días de  Atraso");
    // These fields get columns that start hidden. Each pair is a field and its caption, and an
    // empty caption is handed on as it is.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"FEC_EMISION", ""}, {"FEC_IMPUT", ""}, {"CBTE_PTOVTA", ""}, {"CBTE_LETRA", ""}, {"CBTE_EST_ID", ""},
             {"CBTE_ESTADO", "Estado actual"}, {"IMP_DOCUMENTADO", "Imp. Documentado"},
             {"IMP_SOLICITADO", "Imp. Solicitado"}, {"CBTE_PARENT_SALDO", "Saldo Ppal."}, {"FecPeriodo", "Período"},
             {"TOT_REVERSIONES", "Reversiones"}, {"FEC_REVER", "Fec. Rever."}, {"GRP_DSCR", ""},
             {"CbteParentAux", "Comprobante Principal"}})
        addColumn(tvCliCtaDet, field, caption, false);
    showAsMoney(*mdq().tbCliCtaCteDet, {"IMPORTE", "SALDO", "IMP_DOCUMENTADO", "IMP_SOLICITADO", "CBTE_PARENT_SALDO"});
    tvCliCtaDet->SetMultiSelect(true);
    tvCliCtaDet->SetFooterVisible(true);
    // Rows are gathered under their main voucher, and with group footers on, the sum of SALDO
    // appears for each main voucher as well as for the whole grid.
    tvCliCtaDet->SetGroupFields({QStringLiteral("CbteParentAux")});
    tvCliCtaDet->SetGroupFootersVisible(true);
    chkCbteSaldo->setText(QStringLiteral(" Sólo comprobantes con saldo > 0 "));
    auto* preview = new QToolButton(tsCtaDet);
    preview->setDefaultAction(acPreviewCbtes);
    QVBoxLayout* page = pageLayout(tsCtaDet);
    page->addWidget(row(tsCtaDet, {chkCbteSaldo, preview}));
    page->addWidget(tvCliCtaDet);
    page->addWidget(row(tsCtaDet, {label(QStringLiteral("Total Saldo :"), tsCtaDet), edTotSaldo}));
}

// Unlike the two tabs before it, this one has no filter box, so its grid is not narrowed by
// ApplyFilters and its footer and total cover the same vouchers.
void TfrmCliCtaCte::buildFavourTab()
{
    using namespace FrameCliCtaCteUnit;
    tvCliCbtesFavor->SetDataSource(sourceOf(*this, QStringLiteral("dsBzoCbtesFavor"), mdq().tbBzoCbtesFavor));
    showAsMoney(*mdq().tbBzoCbtesFavor, {"IMPORTE", "SALDO"});
    addColumn(tvCliCbtesFavor, "CBTE_ID", "CID");
    addColumn(tvCliCbtesFavor, "CbteDscr");
    addColumn(tvCliCbtesFavor, "FEC_EMISION");
    addColumn(tvCliCbtesFavor, "FEC_VENC");
    addColumn(tvCliCbtesFavor, "CBTE_ESTADO", "Estado");
    addColumn(tvCliCbtesFavor, "IMPORTE", "", true, TcxSummaryKind::skSum);
    addColumn(tvCliCbtesFavor, "SALDO", "", true, TcxSummaryKind::skSum);
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CBTE_DSCR", ""}, {"CBTE_CLASIF", ""}, {"FEC_IMPUT", ""}, {"CBTE_PTOVTA", "Pto. Vta."},
             {"CBTE_NRO", "Número"}, {"CBTE_LETRA", "Letra"}, {"CBTE_EST_ID", ""}, {"CUENTA", ""}, {"GRP_DSCR", ""}})
        addColumn(tvCliCbtesFavor, field, caption, false);
    tvCliCbtesFavor->SetFooterVisible(true);
    auto* preview = new QToolButton(tsCbtesFavor);
    preview->setDefaultAction(acPreviewCbtesFavor);
    QVBoxLayout* page = pageLayout(tsCbtesFavor);
    page->addWidget(row(tsCbtesFavor, {preview}));
    page->addWidget(tvCliCbtesFavor);
    page->addWidget(
        row(tsCbtesFavor, {label(QStringLiteral("Total Saldo a Favor :"), tsCbtesFavor), edTotSaldoFavor}));
}

// Choosing a client does not read cheques. The rows arrive when acQryChqs runs, because this
// period is separate from the one in the header.
void TfrmCliCtaCte::buildChequesTab()
{
    using namespace FrameCliCtaCteUnit;
    tvChqs->SetDataSource(sourceOf(*this, QStringLiteral("dsCliChequesIng"), mdq().tbCliChequesIng));
    showAsMoney(*mdq().tbCliChequesIng, {"IMPORTE"});
    // The order of this list is the order of the columns. The footer counts cheques under NRO_CHQ
    // and adds up IMPORTE. The names are compared with qstrcmp because comparing the pointers
    // would not compare the text.
    for (const char* field : {"NRO_CHQ", "FEC_EMISION_VAL", "FECHA", "FEC_CD", "IMPORTE", "VAL_ESTADO", "CUIT_CHQ",
                              "BCO_NRO_CTA", "BCO_RZ_SOC", "BCO_NOM_SUC", "MONEDA", "VAL_NOTA", "CBTE_ID", "CBTE_DSCR",
                              "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION"})
        addColumn(tvChqs, field, "", true,
                  qstrcmp(field, "IMPORTE") == 0   ? TcxSummaryKind::skSum
                  : qstrcmp(field, "NRO_CHQ") == 0 ? TcxSummaryKind::skCount
                                                   : TcxSummaryKind::skNone);
    for (const char* field : {"VAL_ID", "VAL_TIPO", "VALOR_STR", "VAL_EST_ID", "BENEF_CHQ", "FEC_IMPUT", "FEC_ALTA",
                              "USR_NAME", "CBTE_NOTA"})
        addColumn(tvChqs, field, "", false);
    tvChqs->SetMultiSelect(true);
    tvChqs->SetFooterVisible(true);
    auto* query = new QToolButton(tsCheques);
    query->setDefaultAction(acQryChqs);
    QVBoxLayout* page = pageLayout(tsCheques);
    page->addWidget(row(tsCheques, {label(QStringLiteral("Desde : "), tsCheques), edFecIniChqs,
                                    label(QStringLiteral("Hasta : "), tsCheques), edFecFinChqs, query}));
    page->addWidget(tvChqs);
}

// The order matters: OpenData sets m_cliID and a zero opening balance, CalcSaldoFin starts from
// that balance, and fillDatos reads m_cliID. When no client is found, the previous client's data
// stays on screen.
void TfrmCliCtaCte::ClienteChanged(bool Found)
{
    if (!Found)
        return;
    OpenData(frmCliente->CliID());
    CalcSaldoFin();
    // The totals are taken; the filters narrow only what the grids show.
    chkFilter->setChecked(true);
    chkCbteSaldo->setChecked(true);
    // Checking a box signals only when its state changes. From the second client on both boxes are
    // usually checked already, so without this call the newly loaded rows would not get their
    // filters through the signals.
    ApplyFilters();
    fillDatos();
}

// Replaces the data of the previous client in three datasets and refreshes two of the totals. The
// final balance is not among them: the caller runs CalcSaldoFin afterwards, as ClienteChanged
// does.
void TfrmCliCtaCte::OpenData(int CliID)
{
    using namespace FrameCliCtaCteUnit;
    if (CliID <= 0)
        return;
    const TDateTime from = DateFromOrMin(TypedDate(edFechaIni->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFechaFin->text()));
    // Checked before anything is changed, so a rejected period leaves the previous client, its
    // rows and its totals in place.
    CheckPeriodDates(from, to);
    m_cliID = CliID;
    // Each load starts from an opening balance of zero. A caller that wants another one must set
    // it after OpenData and then run CalcSaldoFin.
    SetSaldoIni(Currency());
    TMDQ& queries = mdq();
    {
        // Filling the statement works through tbCtaCteCbteImput, so its controls are paused
        // meanwhile. The guard turns them on again even if the fill raises, and the inner block
        // ends the pause before the next queries start.
        queries.tbCtaCteCbteImput->DisableControls();
        const auto enable = qScopeGuard([&queries] { queries.tbCtaCteCbteImput->EnableControls(); });
        queries.FillCbteSaldosAux(ClientsBzoId, CliID, from, to);
    }
    m_saldoAcumValid = false;
    queries.OpenCliCtaCteDet(CliID, from, to);
    // This sum is written once for each load. ApplyFilters does not touch it, so it can differ
    // from the grid's own footer while the filter is on.
    edTotSaldo->setText(FormatCurr(TotalFormat, queries.tbCliCtaCteDet->SumField(QStringLiteral("SALDO"))));
    queries.OpenBzoCbtesFavor(ClientsBzoId, CliID, ClientAccountType, InFavourSign);
    edTotSaldoFavor->setText(FormatCurr(TotalFormat, queries.tbBzoCbtesFavor->SumField(QStringLiteral("SALDO"))));
}

// Closes the rows but keeps m_cliID, the balances and the texts. Most of these datasets belong to
// the shared module, so closing them also empties any other view bound to them.
void TfrmCliCtaCte::CloseData()
{
    TMDQ& queries = FrameCliCtaCteUnit::mdq();
    // The conditions are cleared before closing, so the next opening does not start with those of
    // the last one.
    for (TFBClientDataSet* dataSet : {queries.tbCtaCteCbteImput, tbCliCtaCteSaldos}) {
        dataSet->ClearConditions();
        dataSet->Close();
    }
    queries.tbCbteSaldosAux->Close();
    tbCliCtaCteAux->Close();
    queries.CloseCliCtaCteDet();
    queries.CloseBzoCbtesFavor();
    queries.CloseCliChequesIng();
    m_saldoAcumValid = false;
}

// Changes the opening balance only. The final balance keeps its old value until CalcSaldoFin runs
// again.
void TfrmCliCtaCte::SetSaldoIni(Currency Value)
{
    m_saldoIni = Value;
    m_saldoAcumValid = false;
    edSaldoIni->setText(FormatCurr(FrameCliCtaCteUnit::TotalFormat, Value));
}

void TfrmCliCtaCte::SetSaldoFin(Currency Value)
{
    m_saldoFin = Value;
    edSaldoFin->setText(FormatCurr(FrameCliCtaCteUnit::TotalFormat, Value));
}

// Walks the dataset and not the grid, so group headings and filters play no part. With an opening
// balance of 100, a debit of 50 and a credit of 30, the total is 120.
void TfrmCliCtaCte::CalcSaldoFin()
{
    SetSaldoFin(CalcRunningBalance(FrameCliCtaCteUnit::mdq().tbCbteSaldosAux, QStringLiteral("DEBITO"),
                                   QStringLiteral("CREDITO"), m_saldoIni, QStringLiteral("SALDO_ACUM")));
}

// The cache holds the balances without the opening one, which is added on return. If the grid
// shows a debit of 100 and then a credit of 40, the cache is 100 and 60; with an opening balance
// of 10 the rows read 110 and 70.
Currency TfrmCliCtaCte::GetSaldoAcum(int Row, Currency Opening)
{
    const DataSetTableModel* model = tvCliCbtes->DataController();
    TClientDataSet* statement = model->DataSet();
    // With a closed dataset or a row out of range there is nothing to add up, so the answer is the
    // opening balance. The test also makes the later cast of Row to an unsigned index valid.
    if (!statement || !statement->Active() || Row < 0 || Row >= model->rowCount())
        return Opening;
    // The size test backs up the flag when the row count has changed. ShownRunningBalances has to
    // return one entry for each grid row, headings included, because Row is used directly as the
    // index.
    if (!m_saldoAcumValid || m_saldoAcum.size() != size_t(model->rowCount())) {
        m_saldoAcum = ShownRunningBalances(*model, QStringLiteral("DEBITO"), QStringLiteral("CREDITO"));
        m_saldoAcumValid = true;
    }
    return Opening + m_saldoAcum[size_t(Row)];
}

// Builds both filters again from the state of the boxes, so it can be called at any time and
// repeated. An unchecked box gives an empty list, which shows every row.
void TfrmCliCtaCte::ApplyFilters()
{
    QList<GridFilterCriterion> statement;
    if (chkFilter->isChecked()) {
        const QDate today = ::UserSession().GetWorkDate().toQDate();
        // The limit is the last day of the working date's month, not the working date. In mid
        // April a voucher due on 30 April is still shown and one due on 1 May is hidden.
        const QDate monthEnd = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
        // Hiding rows also changes the accumulated column, which adds up only the rows shown,
        // while edSaldoFin keeps the total of the whole statement.
        statement = {{QStringLiteral("FEC_VENC"), TcxFilterOperatorKind::foLessEqual,
                      Variant(TDateTime::fromQDate(monthEnd))},
                     {QStringLiteral("SALDO"), TcxFilterOperatorKind::foGreater, Variant(Currency())}};
    }
    // The boxes can be toggled before any client is chosen; with no open dataset there is nothing
    // to filter.
    if (tvCliCbtes->DataSet() && tvCliCbtes->DataSet()->Active())
        tvCliCbtes->SetFilterCriteria(statement);
    QList<GridFilterCriterion> pending;
    // The test is on the main voucher's balance and not on the row's own SALDO, so a settled row
    // stays visible while its main voucher is still owed.
    if (chkCbteSaldo->isChecked())
        pending = {{QStringLiteral("CBTE_PARENT_SALDO"), TcxFilterOperatorKind::foGreater, Variant(Currency())}};
    if (tvCliCtaDet->DataSet() && tvCliCtaDet->DataSet()->Active())
        tvCliCtaDet->SetFilterCriteria(pending);
    m_saldoAcumValid = false;
}

// Uses the client of the last load, whatever is being typed in frmCliente. A reversed period
// raises before the query, so the cheques already shown remain.
void TfrmCliCtaCte::QueryCheques()
{
    using namespace FrameCliCtaCteUnit;
    if (m_cliID <= 0)
        return;
    const TDateTime from = DateFromOrMin(TypedDate(edFecIniChqs->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFecFinChqs->text()));
    CheckPeriodDates(from, to);
    mdq().OpenCliChequesIng(m_cliID, from, to);
}

void TfrmCliCtaCte::fillDatos()
{
    // Combines the loaded client with the person now in frmCliente, so it must run while both
    // still refer to the same client, as they do right after OpenData.
    const TClienteDatos datos = GetClienteDatos(m_cliID, frmCliente->PerID());
    edDatos->setText(datos.Text);
    edDatos->setToolTip(datos.Hint);
}

void TfrmCliCtaCte::previewGrid(GridTableView* Grid, const QString& What)
{
    if (m_cliID <= 0)
        return;
    TcxGridPrint print(Grid);
    // All four texts go into one arg call, which replaces the markers in a single pass; with
    // chained calls, a "%1" inside a client's name would be taken for a marker.
    print.Title = QStringLiteral("[%1] %2 - %3 al %4")
                      .arg(frmCliente->CodCli(), frmCliente->GetRzSoc(), What,
                           DateToStr(::UserSession().GetWorkDate()));
    print.Execute();
}

#include "moc_uFrameCliCtaCte.cpp"
