/*
 * Shows savings accounts on one tab and the movements of the current account on two others, and
 * starts vouchers, annulments, interest runs and reports from them. The constructor binds the
 * datasets to their remote providers and builds the controls and actions; FormCreate then sets the
 * dates and opens the lookups. A new current account closes both movement datasets, and entering a
 * movement tab loads that tab's rows for the id CtaID gives. Simulations read the current account,
 * while generating vouchers and assigning a rate work on the selected rows that SelectedCtaIDs
 * gathers.
 */
#include "qntrcli/credit/uCliCtasMovCA.h"

#include "qntrcli/credit/SavingsControls.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/uCliCbteCtaCA.h"
#include "qntrcli/credit/uCliCbteCtaLiq.h"
#include "qntrcli/credit/uSimuladorCA.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>

namespace CliCtasMovCAUnit {

using SavingsControls::Column;

// The first four values choose the voucher that the operation actions open: 20 and 21 go to
// TdlgCliCbteCtaCA, 28 and 29 to TdlgCliCbteCtaLiq.
constexpr int DepositPrc = 20;
constexpr int WithdrawalPrc = 21;
constexpr int DebitNotePrc = 28;
constexpr int CreditNotePrc = 29;
// This one is not tied to a single voucher; openLookups uses it to fetch both the reports and the
// voucher definitions offered.
constexpr int SavingsPrc = 27;
constexpr int SavingsType = 302;
// tasaCuenta chooses which of an account's two rates to use by these two definitions, so they must
// match the CBTEDEF_ID values that cbCbtesTipos lists.
constexpr int StimulusDefinition = 22;
constexpr int OverdraftDefinition = 73;
constexpr int SavingsVouchersClass = 17;
constexpr int ClosedAccount = 2;
// The two movement tabs divide the rows by this state: OpenCtasMov leaves it out and
// OpenCtasMovPend asks for it alone, so a movement appears on one tab or the other.
constexpr int PendingCrediting = 4;
constexpr int Annulled = 0;
// This is compared with the voucher's own state, CBTE_EST_ID, whereas the two values above it are
// movement states. The numbers belong to different fields and cannot be exchanged.
constexpr int Rejected = 9;

// Ties a dataset to its remote module and provider, and the data source to the dataset. It opens
// nothing, so the constructor can still create the input parameters afterwards.
void bind(TFBClientDataSet& DataSet, TDataSource& Source, TSharedConnection& Module, const char* Provider)
{
    DataSet.SetRemoteServer(&Module);
    DataSet.SetProviderName(QString::fromLatin1(Provider));
    Source.SetDataSet(&DataSet);
}

// Active is tested first, so a closed dataset is never asked whether it is empty. A true result
// means there is a current row to read, which is why handlers call this before using FieldByName.
bool listed(const TFBClientDataSet* Rows) { return Rows->Active() && !Rows->IsEmpty(); }

// Used by both movement grids. Annulled rows reach the grid of tbCtasMov only when chkAnulados is
// ticked, and the strike-out then tells them from the rest.
void movementStyle(TClientDataSet& Row, GridCellStyle& Style)
{
    const int state = Row.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->AsInteger();
    Style.bold = state == PendingCrediting;
    Style.strikeOut = state == Annulled;
}

// The pending list shows one amount and both dates. Only the other list has a SALDO column,
// because CalcSaldos works out a running balance for tbCtasMov alone.
QList<GridColumn> movementColumns(bool Pending)
{
    if (Pending)
        return {Column("FEC_MOV", QStringLiteral("Fecha")), Column("FEC_CD", QStringLiteral("Fec. C/D")),
                Column("Concepto", QStringLiteral("Concepto")), Column("IMPORTE", QStringLiteral("Importe"))};
    return {Column("FEC_CD", QStringLiteral("Fecha")), Column("Concepto", QStringLiteral("Concepto")),
            Column("ImpDebito", QStringLiteral("Débito")), Column("ImpCredito", QStringLiteral("Crédito")),
            Column("SALDO", QStringLiteral("Saldo"))};
}

// The provider sends the movements' amounts as its database sums them: a
// movement reads its money in and out as amounts, a blank where there is none.
void showAmounts(TFBClientDataSet& Movements)
{
    for (const char* name : {"ImpDebito", "ImpCredito"})
        if (TField* amount = Movements.FindField(QString::fromLatin1(name)))
            amount->SetDisplayFormat(QStringLiteral("$ #,##0.00;- $ #,##0.00; "));
    SavingsControls::ShowAmounts(Movements, {"IMPORTE"});
}

} // namespace CliCtasMovCAUnit

TwndCliCtasMovCA::TwndCliCtasMovCA(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtas")))
    , dsCliCtas(CreateComponent<TDataSource>(QStringLiteral("dsCliCtas")))
    , tbCtasMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMov")))
    , dsCtasMov(CreateComponent<TDataSource>(QStringLiteral("dsCtasMov")))
    , tbCtasMovPend(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMovPend")))
    , dsCtasMovPend(CreateComponent<TDataSource>(QStringLiteral("dsCtasMovPend")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , tbCbtesClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesClasif")))
    , dsCbtesClasif(CreateComponent<TDataSource>(QStringLiteral("dsCbtesClasif")))
    , tbTasasInt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTasasInt")))
    , dsTasasInt(CreateComponent<TDataSource>(QStringLiteral("dsTasasInt")))
    , tbCbteDefPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefPrc")))
    , dsCbteDefPrc(CreateComponent<TDataSource>(QStringLiteral("dsCbteDefPrc")))
    , acCliCbteCtaDeposito(CreateAction(QStringLiteral("acCliCbteCtaDeposito"), QStringLiteral("Depósito")))
    , acCliCbteCtaExtraccion(CreateAction(QStringLiteral("acCliCbteCtaExtraccion"), QStringLiteral("Extracción")))
    , acCliCbteCtaDebito(CreateAction(QStringLiteral("acCliCbteCtaDebito"), QStringLiteral("Nota de Débito")))
    , acCliCbteCtaCredito(CreateAction(QStringLiteral("acCliCbteCtaCredito"), QStringLiteral("Nota de Crédito")))
    , acQryExec(CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar")))
    , acMovAnular(CreateAction(QStringLiteral("acMovAnular"), QStringLiteral("Anular Movimiento")))
    , acViewCbte(CreateAction(QStringLiteral("acViewCbte"), QStringLiteral("Ver Comprobante")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Vista Previa")))
    , acGenCtaEstimulo(CreateAction(QStringLiteral("acGenCtaEstimulo"), QStringLiteral("Generar")))
    , acCalcEstimulo(CreateAction(QStringLiteral("acCalcEstimulo"), QStringLiteral("Simular")))
    , acSimularCalc(CreateAction(QStringLiteral("acSimularCalc"), QStringLiteral("Ver detalle")))
    , acAsignarTasa(CreateAction(QStringLiteral("acAsignarTasa"), QStringLiteral("Asignar Tasa")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDR(MD().SharedConnectionParent(), QStringLiteral("rdmMDR"))
{
    using namespace CliCtasMovCAUnit;
    bind(*tbCliCtas, *dsCliCtas, m_shcMDQ, "prCliCtas");
    // Unset: the members' savings accounts, found by the search's conditions.
    tbCliCtas->Params().CreateParam(ftSmallint, QStringLiteral("CTA_TIPO_ID"), TParamType::Input);
    // The two lists read different providers, though both take the account in CTA_ID. tbCtasMov
    // needs the one whose rows carry ImpDebito, ImpCredito and SALDO, since CalcSaldos works on
    // those fields.
    bind(*tbCtasMov, *dsCtasMov, m_shcMDQ, "prCtasMovDet");
    bind(*tbCtasMovPend, *dsCtasMovPend, m_shcMDQ, "prCtasMov");
    for (TFBClientDataSet* movements : {tbCtasMov, tbCtasMovPend}) {
        movements->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
        // CalcRunningBalance runs through the movements from an opening amount, so the rows must
        // not arrive piecemeal as the grid scrolls.
        movements->SetFetchOnDemand(false);
    }
    bind(*tbReportes, *dsReportes, m_shcMDR, "prReportes");
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    bind(*tbCbtesClasif, *dsCbtesClasif, m_shcMDL, "prCbtesClasif");
    bind(*tbTasasInt, *dsTasasInt, m_shcMDL, "prTasasInt");
    tbTasasInt->Params().CreateParam(ftSmallint, QStringLiteral("TASASCATEG_ID"), TParamType::Input);
    bind(*tbCbteDefPrc, *dsCbteDefPrc, m_shcMDL, "prCbteDefPrc");
    tbCbteDefPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    // openLookups decides by RecordCount whether there is a choice of voucher, and with rows
    // fetched on demand that count could cover only those already received.
    for (TFBClientDataSet* lookup : {tbReportes, tbCbtesClasif, tbTasasInt, tbCbteDefPrc})
        lookup->SetFetchOnDemand(false);

    grdBrowser()->SetDataSource(dsCliCtas);
    // Selecting several rows is what lets one run generate vouchers, or assign a rate, for many
    // accounts.
    grdBrowser()->SetMultiSelect(true);
    GridColumn saldo = Column("SALDO", QStringLiteral("Saldo"));
    GridColumn descubierto = Column("OPERA_DESCUBIERTO", QStringLiteral("Opera Descub."), false);
    descubierto.checkColumn = true;
    grdBrowser()->SetColumns(
        {Column("NRO_CTA", QStringLiteral("Nº Cuenta")), Column("CUENTA", QStringLiteral("Cuenta")),
         Column("CTA_TIPO", QStringLiteral("Tipo de Cta.")), Column("CTA_ESTADO", QStringLiteral("Estado")),
         Column("COD_CLI", QStringLiteral("Cód. Cli.")), Column("RZ_SOC", QStringLiteral("Razón Social")), saldo,
         Column("DESCRIPCION", QStringLiteral("Tasa de Interés")), Column("PORC_INTERES", QStringLiteral("Porc. Int.")),
         Column("CTA_ID", QStringLiteral("Id."), false), Column("COD_CTA", QStringLiteral("Cód. Cta."), false),
         descubierto, Column("IMP_DESCUBIERTO", QStringLiteral("Imp. Descub."), false),
         Column("FEC_HASTA_DESCUBIERTO", QStringLiteral("Fec. Hasta Descub."), false),
         Column("TASA_DESCUB_PORC", QStringLiteral("Porc. Tasa Descub."), false),
         Column("TASA_DESCUB_DESCRIPCION", QStringLiteral("Tasa Descub."), false)});
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn& Column, GridCellStyle& Style) {
        const TDateTime ended = Row.FieldByName(QStringLiteral("FEC_BAJA"))->AsDateTime();
        // A line is struck out when the account is in the closed state or its end date has come,
        // today included. The test for a value above zero keeps a date of zero, which would
        // compare as long past, from striking out an open account.
        Style.strikeOut = Row.FieldByName(QStringLiteral("CTA_EST_ID"))->AsInteger() == ClosedAccount
                          || (ended.value() > 0 && ended <= TDateTime::today());
        // Only the balance cell turns red, and only below zero: -0.01 is red and 0.00 is not. The
        // final balance on the movements tab differs, as it is red at zero too.
        if (Column.fieldName == u"SALDO" && Row.FieldByName(QStringLiteral("SALDO"))->AsCurrency() < Currency())
            Style.textColor = QColor(Qt::red);
    });
    createMovementTabs();
    createInterestPanel();
    createNavGroups();
    wireActions();
}

// The handler that FormCreate puts in the data module captures this window. If it stayed there, a
// later run reporting progress would call into a destroyed object. The module is looked up and
// tested for null, so closing works without one.
TwndCliCtasMovCA::~TwndCliCtasMovCA()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->OnCajaAhorroProgress = nullptr;
}

// Builds the two movement pages beside the accounts page. The running balance is shown only on the
// first, between the opening balance above the grid and the totals below it.
void TwndCliCtasMovCA::createMovementTabs()
{
    using namespace CliCtasMovCAUnit;
    tsData()->SetCaption(QStringLiteral("Cuentas"));
    pcData()->tabBar()->show();

    tsMovimientos = new TTabSheet(pcData(), QStringLiteral("Movimientos"));
    tsMovimientos->setObjectName(QStringLiteral("tsMovimientos"));
    auto* movements = new QVBoxLayout(tsMovimientos);
    auto* top = new QHBoxLayout();
    lbCuentaMov = new QLabel(tsMovimientos);
    lbSaldoIni = new QLabel(QStringLiteral("Saldo anterior:"), tsMovimientos);
    edSaldoIni = SavingsControls::BalanceBox(*this, "edSaldoIni", tsMovimientos);
    top->addWidget(lbCuentaMov, 1);
    top->addWidget(lbSaldoIni);
    top->addWidget(edSaldoIni);
    movements->addLayout(top);
    tvCtasMov = CreateComponent<GridTableView>(QStringLiteral("tvCtasMov"), tsMovimientos);
    tvCtasMov->SetDataSource(dsCtasMov);
    tvCtasMov->SetColumns(movementColumns(false));
    tvCtasMov->DataController()->SetCellStyle(
        [](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) { movementStyle(Row, Style); });
    movements->addWidget(tvCtasMov, 1);
    auto* bottom = new QFormLayout();
    edSaldoFin = SavingsControls::BalanceBox(*this, "edSaldoFin", tsMovimientos);
    edSaldoPend = SavingsControls::BalanceBox(*this, "edSaldoPend", tsMovimientos);
    edSaldoConfirm = SavingsControls::BalanceBox(*this, "edSaldoConfirm", tsMovimientos);
    bottom->addRow(QStringLiteral("Saldo final :"), edSaldoFin);
    bottom->addRow(QStringLiteral("Pend. acred. :"), edSaldoPend);
    bottom->addRow(QStringLiteral("Acreditado :"), edSaldoConfirm);
    movements->addLayout(bottom);

    tsPendientes = new TTabSheet(pcData(), QStringLiteral("Mov. Pend. Confirmar"));
    tsPendientes->setObjectName(QStringLiteral("tsPendientes"));
    auto* pending = new QVBoxLayout(tsPendientes);
    lbCuentaPend = new QLabel(tsPendientes);
    pending->addWidget(lbCuentaPend);
    tvCtasMovPend = CreateComponent<GridTableView>(QStringLiteral("tvCtasMovPend"), tsPendientes);
    tvCtasMovPend->SetDataSource(dsCtasMovPend);
    tvCtasMovPend->SetColumns(movementColumns(true));
    tvCtasMovPend->DataController()->SetCellStyle(
        [](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) { movementStyle(Row, Style); });
    pending->addWidget(tvCtasMovPend, 1);
    // Both grids share one action, and acViewCbteExecute works out from the page in front which
    // dataset holds the row to show.
    for (GridTableView* grid : {tvCtasMov, tvCtasMovPend})
        WireGridMouse(*grid, [this] { acViewCbte->Execute(); });
    // Connected after both pages are added, so building the tabs does not set off a query.
    QObject::connect(pcData(), &QTabWidget::currentChanged, this, [this] { pcDataChange(); });
}

// Builds the strip on the accounts page for generating or simulating interest vouchers. Both uses
// take the voucher definition and the date from the same two controls, so what is simulated
// matches what would be generated.
void TwndCliCtasMovCA::createInterestPanel()
{
    pnlGenerar = CreateComponent<QWidget>(QStringLiteral("pnlGenerar"), tsData());
    auto* panel = new QHBoxLayout(pnlGenerar);
    panel->setContentsMargins(0, 0, 0, 0);
    cbCbtesTipos = CreateComponent<TLookupComboBox>(QStringLiteral("cbCbtesTipos"), pnlGenerar);
    cbCbtesTipos->SetListSource(dsCbteDefPrc);
    cbCbtesTipos->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
    cbCbtesTipos->SetListFieldNames(QStringLiteral("CBTE_DSCR"));
    // Delete empties the choice; GetCbteDefID then gives -1, and both generating and simulating
    // stop with a warning.
    cbCbtesTipos->SetClearKey(Qt::Key_Delete);
    edFecImput = CreateComponent<TDateEdit>(QStringLiteral("edFecImput"), pnlGenerar);
    // The panel's stretching neighbours would squeeze the date to its year.
    edFecImput->setMinimumWidth(edFecImput->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    pgbGenerar = new QProgressBar(pnlGenerar);
    pgbGenerar->setObjectName(QStringLiteral("pgbGenerar"));
    auto* generate = new QPushButton(QStringLiteral("Generar"), pnlGenerar);
    generate->setObjectName(QStringLiteral("btnGenerar"));
    QObject::connect(generate, &QPushButton::clicked, this, [this] { acGenCtaEstimulo->Execute(); });
    panel->addWidget(new QLabel(QStringLiteral("Comprobante :"), pnlGenerar));
    panel->addWidget(cbCbtesTipos, 1);
    panel->addWidget(new QLabel(QStringLiteral("Fec. Imput. :"), pnlGenerar));
    panel->addWidget(edFecImput);
    panel->addWidget(pgbGenerar, 1);
    panel->addWidget(generate);
    auto* simulator = new QGroupBox(QStringLiteral("  Simulador  "), pnlGenerar);
    auto* simulation = new QHBoxLayout(simulator);
    edEstimulo = CreateComponent<TCurrencyEdit>(QStringLiteral("edEstimulo"), simulator);
    // The box only shows the last simulated amount, which acCalcEstimuloExecute writes; nothing
    // reads it back.
    edEstimulo->SetReadOnly(true);
    edEstimulo->setToolTip(QStringLiteral("Último importe simulado"));
    auto* simulate = new QPushButton(QStringLiteral("Simular"), simulator);
    auto* detail = new QPushButton(QStringLiteral("Ver detalle"), simulator);
    detail->setToolTip(QStringLiteral("Simulación detallada"));
    QObject::connect(simulate, &QPushButton::clicked, this, [this] { acCalcEstimulo->Execute(); });
    QObject::connect(detail, &QPushButton::clicked, this, [this] { acSimularCalc->Execute(); });
    simulation->addWidget(new QLabel(QStringLiteral("Última Simulación :"), simulator));
    simulation->addWidget(edEstimulo);
    simulation->addWidget(simulate);
    simulation->addWidget(detail);
    panel->addWidget(simulator);
    // Only a box layout takes a widget at a given position, and position 0 puts the panel above
    // the account list. With another kind of layout the panel is still a child of the page but is
    // not placed by it.
    if (auto* layout = qobject_cast<QBoxLayout*>(tsData()->layout()))
        layout->insertWidget(0, pnlGenerar);
}

// Adds the side bar groups. The dates under "Consulta" limit the movements shown, while those
// under "Reportes" go only to the printed report, so changing one pair leaves the other alone.
void TwndCliCtasMovCA::createNavGroups()
{
    TNavBarGroup* operations = nbNavBar()->AddGroup(QStringLiteral("Operaciones"));
    InsertComponent(operations, QStringLiteral("nbOperaciones"));
    for (TAction* action : {acCliCbteCtaDeposito, acCliCbteCtaExtraccion, acCliCbteCtaDebito, acCliCbteCtaCredito,
                            acMovAnular})
        operations->AddLink(action);

    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* dates = AddNavGroupFields(query);
    edFecIni = CreateComponent<TDateEdit>(QStringLiteral("edFecIni"), query);
    edFecFin = CreateComponent<TDateEdit>(QStringLiteral("edFecFin"), query);
    chkAnulados = CreateComponent<TCheckBox>(QStringLiteral("chkAnulados"), query);
    chkAnulados->setText(QStringLiteral(" Incluir Mov. Anulados"));
    dates->addRow(QStringLiteral("Desde :"), edFecIni);
    dates->addRow(QStringLiteral("Hasta :"), edFecFin);
    dates->addRow(chkAnulados);
    query->AddLink(acQryExec);

    TNavBarGroup* rates = nbNavBar()->AddGroup(QStringLiteral("Tasas de Interés"));
    InsertComponent(rates, QStringLiteral("nbTasasInt"));
    QFormLayout* rate = AddNavGroupFields(rates);
    cbTasaInt = CreateComponent<TLookupComboBox>(QStringLiteral("cbTasaInt"), rates);
    cbTasaInt->SetListSource(dsTasasInt);
    cbTasaInt->SetKeyFieldNames(QStringLiteral("TASAS_INT_ID"));
    cbTasaInt->SetListFieldNames(QStringLiteral("DESCRIPCION;PORC_INTERES"));
    edPorcInteres = CreateComponent<TTextEdit>(QStringLiteral("edPorcInteres"), rates);
    // The box is only for display: the percentage comes from the rate chosen above it and cannot
    // be typed.
    edPorcInteres->setEnabled(false);
    rate->addRow(cbTasaInt);
    rate->addRow(QStringLiteral("Porc. Interés :"), edPorcInteres);
    rates->AddLink(acAsignarTasa);
    rates->SetExpanded(false);
    acAsignarTasa->SetHint(QStringLiteral("Asignar tasa a las cuentas seleccionadas"));
    QObject::connect(cbTasaInt, &QComboBox::currentIndexChanged, this, [this] {
        // Locate moves tbTasasInt to the chosen rate, so the field read next belongs to that row.
        // A closed dataset or an id that is not found leaves the percentage empty instead of
        // showing the one before.
        const bool found = tbTasasInt->Active() && tbTasasInt->Locate(QStringLiteral("TASAS_INT_ID"), cbTasaInt->EditValue());
        edPorcInteres->setText(found ? tbTasasInt->FieldByName(QStringLiteral("PORC_INTERES"))->DisplayText() : QString());
    });

    TNavBarGroup* reports = nbNavBar()->AddGroup(QStringLiteral("Reportes"));
    InsertComponent(reports, QStringLiteral("nbReportes"));
    QFormLayout* report = AddNavGroupFields(reports);
    cbReportes = CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes"), reports);
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    edFecDesde = CreateComponent<TDateEdit>(QStringLiteral("edFecDesde"), reports);
    edFecHasta = CreateComponent<TDateEdit>(QStringLiteral("edFecHasta"), reports);
    cbCbteClasif = CreateComponent<TLookupComboBox>(QStringLiteral("cbCbteClasif"), reports);
    cbCbteClasif->SetListSource(dsCbtesClasif);
    cbCbteClasif->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
    cbCbteClasif->SetListFieldNames(QStringLiteral("CBTE_DSCR"));
    // Clearing this choice widens the report, since acPrintExecute then sends no CBTEDEF_ID.
    cbCbteClasif->SetClearKey(Qt::Key_Delete);
    report->addRow(cbReportes);
    report->addRow(QStringLiteral("Desde :"), edFecDesde);
    report->addRow(QStringLiteral("Hasta :"), edFecHasta);
    report->addRow(QStringLiteral("Comprobante :"), cbCbteClasif);
    reports->AddLink(acPrint);
}

// Gives the actions their shortcuts, handlers and enabling rules. The handlers read the account
// and the page in front when they run, so they follow the clerk's current place and nothing has to
// be wired again.
void TwndCliCtasMovCA::wireActions()
{
    using namespace CliCtasMovCAUnit;
    acCliCbteCtaDeposito->SetShortCut(QKeySequence(Qt::Key_Insert));
    acCliCbteCtaExtraccion->SetShortCut(QKeySequence(Qt::Key_F2));
    acViewCbte->SetShortCut(QKeySequence(Qt::ALT | Qt::Key_Return));
    // CtaID is read at the moment of the click, so the voucher is opened for the account then
    // current; with no account listed the dialog receives -1.
    acCliCbteCtaDeposito->SetOnExecute([this](TAction&) { TdlgCliCbteCtaCA::NewCbte(DepositPrc, CtaID()); });
    acCliCbteCtaExtraccion->SetOnExecute([this](TAction&) { TdlgCliCbteCtaCA::NewCbte(WithdrawalPrc, CtaID()); });
    acCliCbteCtaDebito->SetOnExecute([this](TAction&) { TdlgCliCbteCtaLiq::NewCbte(DebitNotePrc, CtaID()); });
    acCliCbteCtaCredito->SetOnExecute([this](TAction&) { TdlgCliCbteCtaLiq::NewCbte(CreditNotePrc, CtaID()); });
    // The query applies to the movements page alone. Elsewhere it does nothing, because the
    // accounts have their own search and the pending list takes no dates.
    acQryExec->SetOnExecute([this](TAction&) {
        if (pcData()->currentWidget() == tsMovimientos)
            OpenCtasMov(CtaID());
    });
    acQryExec->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(listed(tbCliCtas)); });
    acMovAnular->SetOnExecute([this](TAction&) { acMovAnularExecute(); });
    // Annulling needs a movement page in front and a user with the right to annul. Whether that
    // page has a row is left to acMovAnularExecute.
    acMovAnular->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(pcData()->currentWidget() != tsData() && ::UserSession().CanAnnul());
    });
    acViewCbte->SetOnExecute([this](TAction&) { acViewCbteExecute(); });
    acViewCbte->SetOnUpdate(
        [this](TAction& Sender) { Sender.SetEnabled(listed(tbCtasMov) || listed(tbCtasMovPend)); });
    acPrint->SetOnExecute([this](TAction&) { acPrintExecute(); });
    acGenCtaEstimulo->SetOnExecute([this](TAction&) { acGenCtaEstimuloExecute(); });
    acCalcEstimulo->SetOnExecute([this](TAction&) { acCalcEstimuloExecute(); });
    acSimularCalc->SetOnExecute([this](TAction&) { acSimularCalcExecute(); });
    // The three interest actions need a listed account, but not yet a voucher definition; a
    // missing one is answered with a message when the action runs.
    for (TAction* interest : {acGenCtaEstimulo, acCalcEstimulo, acSimularCalc})
        interest->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(listed(tbCliCtas)); });
    acAsignarTasa->SetOnExecute([this](TAction&) { acAsignarTasaExecute(); });
    // Assigning a rate is kept to user administrators, and needs both accounts to change and rates
    // to choose from.
    acAsignarTasa->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(listed(tbCliCtas) && ::UserSession().IsUserAdmin() && listed(tbTasasInt));
    });
    // A search brings accounts, so the accounts page comes to the front even if it was started
    // from a movement page.
    acSearch()->SetOnExecute([this](TAction&) {
        DoSearch(false);
        pcData()->setCurrentWidget(tsData());
    });
    // A new account shown empties the movement tabs until they are entered again.
    dsCliCtas->OnDataChange = [this](TDataSource&, TField* Field) {
        // A data source passes a field when one value changed and null when the row or the whole
        // dataset did. Only the second makes the movements belong to another account. Moving the
        // cursor in code counts as well, as SelectedCtaIDs does.
        if (!Field)
            CloseCtasMov();
    };
}

void TwndCliCtasMovCA::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Clientes - Caja de Ahorro"));
    SetReadOnly(true);
    acView()->SetVisible(false);
    acRefresh()->SetVisible(false);
    // The default dates come from the session's work date, not from the computer's clock.
    const TDateTime today = ::UserSession().GetWorkDate();
    // With a work date of 15 March, the query runs from 1 to 15 March, the report from 1 to 31
    // March, and the posting date is 31 March. Interest is thus proposed for the whole month even
    // while the month is still running.
    edFecIni->setText(DateToStr(FirstDayOfMonth(today)));
    edFecFin->setText(DateToStr(today));
    edFecDesde->setText(DateToStr(FirstDayOfMonth(today)));
    edFecHasta->setText(DateToStr(LastDayOfMonth(today)));
    edFecImput->setText(DateToStr(LastDayOfMonth(today)));
    // The module holds a single progress handler, so this takes the place of an earlier one. The
    // destructor removes it, because the lambda keeps a pointer to this window.
    MDC().OnCajaAhorroProgress = [this](QObject*, int Count) { GenProgress(Count); };
    openLookups();
    chkAnulados->setChecked(false);
    pgbGenerar->setValue(0);
}

// Loads the four lookup lists. Each is closed before its parameter or conditions change and then
// opened, so that the provider answers with the new values.
void TwndCliCtasMovCA::openLookups()
{
    using namespace CliCtasMovCAUnit;
    tbReportes->Close();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(SavingsPrc);
    tbReportes->Open();
    tbCbtesClasif->Close();
    // Conditions add up, so the old ones are cleared before the class filter is added; a second
    // call would otherwise send it twice.
    tbCbtesClasif->ClearConditions();
    tbCbtesClasif->AddCondition(QStringLiteral("CBTECLASIF_ID"), SavingsVouchersClass, coEqual, false);
    tbCbtesClasif->Open();
    tbTasasInt->Close();
    tbTasasInt->Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetValue(2);
    tbTasasInt->ClearConditions();
    // The rates offered for assignment are narrowed twice, by the category parameter and by this
    // flag.
    tbTasasInt->AddCondition(QStringLiteral("IS_FIXED"), QStringLiteral("S"), coEqual, false);
    tbTasasInt->Open();
    if (!tbTasasInt->IsEmpty()) {
        // Choosing the first rate here also lets the change handler from createNavGroups fill in
        // its percentage, so the group does not start empty.
        tbTasasInt->First();
        cbTasaInt->SetEditValue(tbTasasInt->FieldByName(QStringLiteral("TASAS_INT_ID"))->Value());
    }
    tbCbteDefPrc->Close();
    tbCbteDefPrc->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(SavingsPrc);
    tbCbteDefPrc->Open();
    // With several definitions the stimulus is proposed; with one it is the only choice.
    const bool several = tbCbteDefPrc->RecordCount() > 1;
    // If 73 and 22 are listed, 22 is proposed whatever their order. If several are listed without
    // 22, the first row is taken instead.
    if (several && tbCbteDefPrc->Locate(QStringLiteral("CBTEDEF_ID"), StimulusDefinition))
        cbCbtesTipos->SetEditValue(StimulusDefinition);
    else if (!tbCbteDefPrc->IsEmpty()) {
        tbCbteDefPrc->First();
        cbCbtesTipos->SetEditValue(tbCbteDefPrc->FieldByName(QStringLiteral("CBTEDEF_ID"))->Value());
    }
    // The box is locked with one definition and with none. With none it also stays blank, so
    // GetCbteDefID gives -1 and the interest actions refuse to go on.
    cbCbtesTipos->setEnabled(several);
}

// Closes the lookups as well as the accounts and movements. In this class only FormCreate opens
// the lookups, so the window cannot be used again after this without that step.
void TwndCliCtasMovCA::FormClose(TCloseAction& action)
{
    for (TFBClientDataSet* dataSet : {tbCliCtas, tbCtasMov, tbCtasMovPend, tbReportes, tbCbtesClasif, tbTasasInt})
        dataSet->Close();
    tbCbteDefPrc->ClearConditions();
    tbCbteDefPrc->Close();
    TSearchBrowser::FormClose(action);
}

// ---- the current account and its movements ------------------------------------------------------

int TwndCliCtasMovCA::CtaID() const
{
    // The -1 stands for no account. It is passed on as it is to dialogs, queries and reports, so a
    // caller that needs a real account must check the list first, as simulationInputs does.
    if (!CliCtasMovCAUnit::listed(tbCliCtas))
        return -1;
    return tbCliCtas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger();
}

// Both limits are worked out from the text boxes on each call, so the movements, the opening
// balance and its label agree as long as the boxes are not changed between them.
TDateTime TwndCliCtasMovCA::GetFecIni() const { return DateFromOrMin(TypedDate(edFecIni->text())); }
TDateTime TwndCliCtasMovCA::GetFecFin() const { return DateToOrMax(TypedDate(edFecFin->text())); }

// False covers two cases, the pending page and the accounts page. A handler that changes data must
// tell them apart itself, as acMovAnularExecute does.
bool TwndCliCtasMovCA::movementsShown() const { return pcData()->currentWidget() == tsMovimientos; }

// Movements are loaded only when their page is entered, and loaded again on each entry, so
// browsing the accounts costs no movement queries. Returning to the accounts page loads nothing.
void TwndCliCtasMovCA::pcDataChange()
{
    if (pcData()->currentWidget() == tsMovimientos)
        acQryExec->Execute();
    else if (pcData()->currentWidget() == tsPendientes)
        OpenCtasMovPend(CtaID());
}

void TwndCliCtasMovCA::CloseCtasMov()
{
    tbCtasMov->Close();
    tbCtasMovPend->Close();
}

// Loads the movements of one account for the typed period. The order matters: parameter and
// conditions are set while the dataset is closed, and the formats and balances follow Open because
// they work on its fields and rows.
void TwndCliCtasMovCA::OpenCtasMov(int CTA_ID)
{
    using namespace CliCtasMovCAUnit;
    // The snapshot lives to the end of the method, so the wait cursor also covers the balance
    // calls to the server and is put back if one of them throws.
    const auto hourglass = NewCursorSnapshot();
    tbCtasMov->Close();
    tbCtasMov->Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CTA_ID);
    tbCtasMov->ClearConditions();
    tbCtasMov->AddCondition(QStringLiteral("FEC_CD"), Variant::arrayOf({GetFecIni(), GetFecFin()}), coBetween, false);
    // This condition holds whether or not annulled movements are wanted, so pending rows never
    // enter the running balance.
    tbCtasMov->AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"), PendingCrediting, coNotEqual, false);
    // A movement and its voucher each have a state, so both are tested. Unticked, a row is dropped
    // for movement state 0 or for voucher state 9; ticked, both kinds come back.
    if (!chkAnulados->isChecked()) {
        tbCtasMov->AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"), Annulled, coNotEqual, false);
        tbCtasMov->AddCondition(QStringLiteral("CBTE_EST_ID"), Rejected, coNotEqual, false);
    }
    tbCtasMov->Open();
    showAmounts(*tbCtasMov);
    lbCuentaMov->setText(listed(tbCliCtas) ? tbCliCtas->FieldByName(QStringLiteral("CUENTA"))->AsString() : QString());
    CalcSaldos(CTA_ID);
    SetSaldoIniCaption();
}

// Works out the four balances around the movements grid. It needs tbCtasMov open, because it
// writes into the rows, and it runs again after an annulment.
void TwndCliCtasMovCA::CalcSaldos(int CTA_ID)
{
    using namespace CliCtasMovCAUnit;
    // The opening balance is taken at the day before the period. For a period from 1 March it is
    // the balance at the end of February, since the movements of 1 March are in the rows and would
    // otherwise count twice.
    const Currency opening = CtasService().GetSaldoDisponible(CTA_ID, GetFecIni().addDays(-1));
    // Money in adds to the member's balance, money out takes from it.
    tbCtasMov->FieldByName(QStringLiteral("SALDO"))->SetReadOnly(false);
    // Each row's SALDO is filled in as the sum moves down the list. An opening balance of 100 with
    // a credit of 50 and then a debit of 30 gives rows of 150 and 120, and 120 is returned as the
    // closing balance. The field has to be writable for this, hence the change just before.
    const Currency closing = CalcRunningBalance(tbCtasMov, QStringLiteral("ImpCredito"), QStringLiteral("ImpDebito"),
                                                opening, QStringLiteral("SALDO"));
    // The pending amount is asked for up to the highest filter date, so it does not stop at the
    // end of the period shown.
    const Currency pending = CtasService().GetSaldoPendAcreditar(CTA_ID, TDateTime(HighestFilterDate));
    SavingsControls::ShowBalance(edSaldoIni, opening);
    SavingsControls::ShowBalance(edSaldoFin, closing);
    // Zero counts as red here. The empty style is needed as well, to take the colour off when the
    // next account has a positive balance.
    edSaldoFin->setStyleSheet(closing > Currency() ? QString() : QStringLiteral("color: red;"));
    if (pending >= Currency())
        SavingsControls::ShowBalance(edSaldoPend, pending);
    // Credited: what the final balance holds that is not waiting to be credited.
    if (closing - pending >= Currency())
        SavingsControls::ShowBalance(edSaldoConfirm, closing - pending);
}

void TwndCliCtasMovCA::SetSaldoIniCaption()
{
    const TDateTime from = GetFecIni();
    // A period from 1 March is labelled with the last day of February, the same day CalcSaldos
    // takes the opening balance at. Without a positive start date there is no day before to name,
    // so the general wording is used.
    lbSaldoIni->setText(from.value() > 0 ? QStringLiteral("Saldo al %1").arg(DateToStr(from.addDays(-1)))
                                         : QStringLiteral("Saldo anterior"));
}

// Loads the movements waiting to be credited. No date condition is added, so the list holds the
// account's pending movements of any date, whatever the query period says. There is no balance to
// work out here.
void TwndCliCtasMovCA::OpenCtasMovPend(int CTA_ID)
{
    using namespace CliCtasMovCAUnit;
    const auto hourglass = NewCursorSnapshot();
    tbCtasMovPend->ClearConditions();
    tbCtasMovPend->Close();
    tbCtasMovPend->Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CTA_ID);
    tbCtasMovPend->AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"), PendingCrediting, coEqual, false);
    tbCtasMovPend->Open();
    showAmounts(*tbCtasMovPend);
    lbCuentaPend->setText(listed(tbCliCtas) ? tbCliCtas->FieldByName(QStringLiteral("CUENTA"))->AsString() : QString());
}

void TwndCliCtasMovCA::acMovAnularExecute()
{
    TFBClientDataSet* rows = movementsShown() ? tbCtasMov : tbCtasMovPend;
    // The page is tested again because movementsShown is false on the accounts page too, and the
    // pending rows would then be picked although they are not in view.
    if (pcData()->currentWidget() == tsData() || !CliCtasMovCAUnit::listed(rows))
        return;
    const auto text = [rows](const char* name) { return rows->FieldByName(QString::fromLatin1(name))->AsString(); };
    // Giving the four texts in one call fills the places in a single pass, so a percent sign
    // inside a voucher's text is not taken for a place to fill.
    const QString voucher = QStringLiteral(" %1 %2-%3-%4 ")
                                .arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"), text("CBTE_LETRA"));
    AnularCbte(rows->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(),
               QStringLiteral("¿ Anula el comprobante: %1 ?").arg(voucher), *rows, false);
    // An annulled movement changes the running balance, so it is worked out again. Pending rows
    // have none, and CalcSaldos must not run on a dataset that the annulment left closed.
    if (rows == tbCtasMov && rows->Active())
        CalcSaldos(CtaID());
}

void TwndCliCtasMovCA::acViewCbteExecute()
{
    TFBClientDataSet* rows = movementsShown() ? tbCtasMov : tbCtasMovPend;
    // The action is enabled when either list has rows, so the list actually picked is tested once
    // more before its current row is read.
    if (CliCtasMovCAUnit::listed(rows))
        ShowCbteFromDataSet(*rows);
}

void TwndCliCtasMovCA::acPrintExecute()
{
    using namespace CliCtasMovCAUnit;
    const Variant report = cbReportes->EditValue();
    // With no report chosen the action ends without a message.
    if (report.isEmptyOrNull())
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("CTA_ID"), CtaID());
    // The report gets the typed dates as they are, without the widening to a lowest or highest
    // date that the movement query applies to its own.
    variables.SetValue(QStringLiteral("FEC_INI"), TypedDate(edFecDesde->text()));
    variables.SetValue(QStringLiteral("FEC_FIN"), TypedDate(edFecHasta->text()));
    variables.SetValue(QStringLiteral("CTA_TIPO_ID"), SavingsType);
    const Variant definition = cbCbteClasif->EditValue();
    // The variable is left out when no voucher is chosen, not sent as null or -1, so the report
    // can tell that no filter was asked for.
    if (!definition.isEmptyOrNull())
        variables.SetValue(QStringLiteral("CBTEDEF_ID"), definition);
    MDR().RunSysReport(report.toInt(), variables);
}

// ---- interest -------------------------------------------------------------------------------------

int TwndCliCtasMovCA::GetCbteDefID() const
{
    // A blank choice becomes -1, which lets callers refuse it with one test for values not above
    // zero.
    const Variant chosen = cbCbtesTipos->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

TDateTime TwndCliCtasMovCA::GetFecImput() const
{
    return DateFromOrMin(TypedDate(edFecImput->text()));
}

QString TwndCliCtasMovCA::cbteDefCaption() const { return cbCbtesTipos->currentText(); }

// Finds the percentage to simulate with, from the current account row. The stimulus definition
// uses the account's interest rate and the overdraft definition its overdraft rate; another
// definition needs no rate and succeeds with zero. The caller must have checked that a row exists.
bool TwndCliCtasMovCA::tasaCuenta(int CbteDefID, TDateTime Fecha, Currency& Tasa) const
{
    using namespace CliCtasMovCAUnit;
    Tasa = Currency();
    if (CbteDefID == StimulusDefinition) {
        const TField* rate = tbCliCtas->FieldByName(QStringLiteral("TASA_INT_ID"));
        // A missing rate is caught before its id is read, so the clerk learns that the account has
        // none instead of simulating with a wrong id.
        if (rate->IsNull()) {
            MsgInfo(QStringLiteral("La cuenta seleccionada en la grilla no tiene una tasa asignada."));
            return false;
        }
        // The account stores only the id of its rate; the percentage is looked up for the posting
        // date, so the same account can give different values for different months.
        Tasa = GetCbteService().GetTasaPorc(rate->AsInteger(), Fecha);
    } else if (CbteDefID == OverdraftDefinition) {
        // Only an explicit "N" stops here. An account with another value goes on to the check for
        // an overdraft rate.
        if (tbCliCtas->FieldByName(QStringLiteral("OPERA_DESCUBIERTO"))->AsString() == u"N") {
            MsgInfo(QStringLiteral("La cuenta seleccionada en la grilla no opera en descubierto."));
            return false;
        }
        const TField* rate = tbCliCtas->FieldByName(QStringLiteral("TASA_INT_DESCUBIERTO_ID"));
        if (rate->IsNull()) {
            MsgInfo(QStringLiteral("La cuenta seleccionada en la grilla no tiene una tasa asignada para operar en "
                                   "descubierto."));
            return false;
        }
        Tasa = GetCbteService().GetTasaPorc(rate->AsInteger(), Fecha);
    }
    // Zero is accepted, as it is the result for definitions without a rate. A negative percentage
    // from the service fails without a message.
    return Tasa >= Currency();
}

// Gathers what both simulations need. The three outputs may be used only when the result is true,
// and by then the clerk has been told of a missing voucher or rate. The list is checked before
// tasaCuenta because that method reads the current row.
bool TwndCliCtasMovCA::simulationInputs(int& CbteDefID, TDateTime& Fecha, Currency& Tasa) const
{
    CbteDefID = GetCbteDefID();
    if (CbteDefID <= 0) {
        MsgWarning(QStringLiteral("Primero debe seleccionar el comprobante a simular."));
        return false;
    }
    if (!CliCtasMovCAUnit::listed(tbCliCtas))
        return false;
    Fecha = GetFecImput();
    return tasaCuenta(CbteDefID, Fecha, Tasa);
}

void TwndCliCtasMovCA::acCalcEstimuloExecute()
{
    int definition = -1;
    TDateTime fecha;
    Currency rate;
    if (!simulationInputs(definition, fecha, rate))
        return;
    const Currency interest = CtasService().CalcInteresCta(definition, CtaID(), fecha, rate);
    MsgInfo(FormatCurr(QStringLiteral("$ #,##0.00"), interest));
    // The second part of the format is for negative amounts: 1234.5 reads "$ 1,234.50" and -12.5
    // reads "$-12.50", with the separators of the locale.
    edEstimulo->setText(FormatCurr(QStringLiteral("$ ,0.00;$-,0.00"), interest));
    // The amount stays in the box when another account becomes current, so the tooltip records
    // which account, date and voucher it was worked out for.
    edEstimulo->setToolTip(QStringLiteral("%1 - Fec. Imput.: %2 [%3]")
                               .arg(tbCliCtas->FieldByName(QStringLiteral("CUENTA"))->AsString(),
                                    DateTimeToStr(fecha), cbteDefCaption()));
}

// Asks the service for the detailed simulation and shows it in its own window. The inputs are the
// same as for the quick simulation, so both work from the same account, date and rate.
void TwndCliCtasMovCA::acSimularCalcExecute()
{
    int definition = -1;
    TDateTime fecha;
    Currency rate;
    if (!simulationInputs(definition, fecha, rate))
        return;
    try {
        Variant reply;
        {
            // The inner block ends the wait cursor before the window appears; otherwise it would
            // remain while the clerk reads the result.
            const auto hourglass = NewCursorSnapshot();
            reply = CtasService().SimularInteresCta(definition, CtaID(), fecha, rate);
        }
        auto dialog = CreateUnownedForm<TdlgSimuladorCA>();
        // The window gets its data through these fields, not through parameters, so they must be
        // filled before ShowNoParams.
        dialog->CbteDefID = definition;
        dialog->CbteDscr = cbteDefCaption();
        dialog->FecImput = fecha;
        dialog->CtaID = CtaID();
        dialog->CtaText = QStringLiteral("%1 - %2").arg(tbCliCtas->FieldByName(QStringLiteral("NRO_CTA"))->AsString(),
                                                        tbCliCtas->FieldByName(QStringLiteral("CUENTA"))->AsString());
        dialog->TasaPorc = rate;
        dialog->Simulacion = reply;
        dialog->ShowNoParams();
    } catch (const EAbort&) {
        // EAbort is a silent cancellation. It is passed on untouched, because the general handler
        // below would turn it into an error message.
        throw;
    } catch (const Exception& error) {
        RaiseCliError(error.message());
    }
}

// Gives the account ids of the selected rows. It has to move the dataset's cursor to read them, so
// it remembers the current row and returns to it at the end.
QList<int> TwndCliCtasMovCA::SelectedCtaIDs() const
{
    QList<int> ids;
    GridTableView& grid = *grdBrowser();
    // An empty result means nothing to work on; both callers answer it with a warning.
    if (!CliCtasMovCAUnit::listed(tbCliCtas) || !grid.selectionModel())
        return ids;
    const TBookmark current = tbCliCtas->GetBookmark();
    // Row numbers are collected once each, so an account cannot get two vouchers when ranges
    // overlap. Choosing rows 4 to 5 and then row 1 gives 4, 5, 1. Rows for which the controller
    // has no position are skipped.
    QList<int> rows;
    // The selection keeps the order the clerk chose the rows in.
    for (const QItemSelectionRange& range : grid.selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (!rows.contains(row) && grid.DataController()->PositionOfRow(row) >= 0)
                rows.append(row);
    // The ids are read in a second pass, after the selection has been walked, so moving the cursor
    // cannot disturb the ranges being read.
    for (int row : rows) {
        tbCliCtas->GotoBookmark(grid.DataController()->BookmarkAt(row));
        ids.append(tbCliCtas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
    }
    // The bookmark is checked first, as it may no longer be valid, for example when it was taken
    // without a current row.
    if (tbCliCtas->BookmarkValid(current))
        tbCliCtas->GotoBookmark(current);
    return ids;
}

// Locks the window during a run: the panel holds the generate and simulate buttons, and a search
// would replace the accounts the run was started for. The action is switched off as well, since it
// can be started without its button.
void TwndCliCtasMovCA::setGenerating(bool Generating)
{
    pnlGenerar->setEnabled(!Generating);
    pnlSearch()->setEnabled(!Generating);
    acGenCtaEstimulo->SetEnabled(!Generating);
}

// Only the bar is painted: what the clerk types or clicks meanwhile waits for
// the run's end, since a window opened halfway would share its datasets.
void TwndCliCtasMovCA::GenProgress(int Count)
{
    pgbGenerar->setValue(Count);
    // repaint draws at once. A plain update would only queue the painting, and the bar would stand
    // still until the run returned to the event loop.
    pgbGenerar->repaint();
}

// Generates one kind of voucher for the selected accounts. Everything that can stop the run, a
// missing voucher, no accounts or a refusal, is settled before the window is locked.
void TwndCliCtasMovCA::acGenCtaEstimuloExecute()
{
    const int definition = GetCbteDefID();
    if (definition <= 0) {
        MsgWarning(QStringLiteral("Primero debe seleccionar el comprobante a generar."));
        return;
    }
    const TDateTime fecha = GetFecImput();
    // The ids are taken before the question is asked, so the number the clerk confirms is the
    // number of accounts sent.
    const QList<int> accounts = SelectedCtaIDs();
    if (accounts.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos una cuenta para generar comprobantes."));
        return;
    }
    const QString caption = cbteDefCaption().toUpper();
    if (AskConfirm(QStringLiteral("Se generarán %1 comprobante/s [%2] para el período: %3.\r\r\n¿Confirma?")
                       .arg(accounts.size())
                       .arg(caption, DateTimeToStr(fecha)))
        != mrYes)
        return;
    // The bar counts accounts: with three selected it runs from 0 to 3. The check for an empty
    // selection matters here too, since Qt shows a range of 0 to 0 as a busy bar without progress.
    pgbGenerar->setRange(0, int(accounts.size()));
    pgbGenerar->show();
    setGenerating(true);
    int generated = 0;
    {
        // The guard runs however the block is left, so an exception from the run cannot leave the
        // window locked. The messages come after the block, when the controls are usable again.
        const auto restore = qScopeGuard([this] {
            pgbGenerar->setValue(0);
            setGenerating(false);
        });
        VariantArray ids;
        for (int account : accounts)
            ids.append(account);
        // When GenCbtes is set it is called in place of the data module, with the same arguments
        // and the same meaning of the result.
        generated = GenCbtes ? GenCbtes(definition, Variant(ids), fecha)
                             : MDC().GenCbtesCtaCA(definition, Variant(ids), fecha);
    }
    // The result counts vouchers, not accounts, and the two can differ: three vouchers for five
    // accounts are reported as 3 over 5. A single account gets the short message, as there is no
    // count worth giving.
    if (generated < 1)
        MsgWarning(QStringLiteral("No se generaron comprobantes [%1] para el período indicado.\r\nPosiblemente ya "
                                  "estén generados. Consulte el archivo log para más información.")
                       .arg(caption));
    else if (accounts.size() == 1)
        MsgInfo(QStringLiteral("El comprobante [%1] fue generado correctamente.").arg(caption));
    else
        MsgInfo(QStringLiteral("Se generaron %1 comprobantes [%2] sobre %3 cuentas seleccionadas.\r\nConsulte el "
                               "archivo log para más información.")
                    .arg(generated)
                    .arg(caption)
                    .arg(accounts.size()));
}

void TwndCliCtasMovCA::acAsignarTasaExecute()
{
    const Variant rate = cbTasaInt->EditValue();
    // A missing rate is raised as an error, which ends the action here, while an empty selection
    // further on only warns and returns.
    if (rate.isEmptyOrNull() || rate.toInt() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una Tasa de Interés."));
    const QList<int> accounts = SelectedCtaIDs();
    if (accounts.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos una cuenta para realizar esta acción."));
        return;
    }
    VariantArray ids;
    for (int account : accounts)
        ids.append(account);
    // The list is read again only when accounts were changed, so that the new rate and percentage
    // show in the grid. A result of zero leaves the list and the clerk's place in it as they were.
    if (RequireModule<TMDP>().SetCtasTasaInt(rate.toInt(), Variant(ids)) > 0)
        tbCliCtas->Reopen(true);
}

#include "moc_uCliCtasMovCA.cpp"
