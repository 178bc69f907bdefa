/*
 * Shows the fixed-term accounts found by a search and, on a second tab, the certificate statement
 * of the account on the current row, with its totals. Control runs through actions: the buttons
 * and the tab change execute acQryExec, which calls QryExec with CtaID(); that loads the statement
 * and then shows the totals. Rows travel from the server into tbCbtesPFOrigen and are appended
 * from there to tbCertSaldosAux, the set that the statement grid, the totals and the voucher
 * viewer share. The constructor binds data sets and builds controls, while FormCreate opens the
 * lookups and sets the starting values. A new search closes the statement, because it belongs to
 * the account chosen before.
 */
#include "qntrcli/credit/uCliCtasMovPF.h"

#include "common/Conversions.h"
#include "common/ToolBox.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uFrameOrderComboBox.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/SavingsControls.h"
#include "qntrcli/credit/uCliBoletaDeposito.h"
#include "qntrcli/credit/uCliBoletaExtraccion.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>

namespace CliCtasMovPFUnit {

// DepositPrc and PaymentPrc tell the voucher dialogs which process to start; printExecute also
// turns DepositPrc into the voucher definition it reports on. ReportsPrc selects the rows offered
// in the report list.
constexpr int DepositPrc = 23;
constexpr int PaymentPrc = 24;
constexpr int ReportsPrc = 26;
// Values of CTA_EST_ID: a closed account is struck out in the accounts grid, and the open value is
// what BeforeSearch filters by.
constexpr int ClosedAccount = 2;
constexpr int OpenAccount = 1;
// Only certificates with a balance; every certificate sends this floor instead.
constexpr int AnyBalance = -100000;

// Ties a data set to its server module and provider, which has to happen before it is first
// opened. Source may be null for a set that no control displays, as with tbCbtesPFOrigen.
void bind(TFBClientDataSet& DataSet, TDataSource* Source, TSharedConnection& Module, const char* Provider)
{
    DataSet.SetRemoteServer(&Module);
    DataSet.SetProviderName(QString::fromLatin1(Provider));
    if (Source)
        Source->SetDataSet(&DataSet);
}

// True when there is a current row to read. Active() is tested first, so IsEmpty() is not asked of
// a closed set; CtaID and the enabling of the actions rely on it.
bool listed(const TFBClientDataSet* Rows) { return Rows->Active() && !Rows->IsEmpty(); }

// Fills the grid column settings used in both grids. Columns made with visible false usually carry
// no caption, since the user sees none until they are shown.
GridColumn column(const char* field, const QString& caption, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

// Makes a read-only currency box, because the totals are derived from the statement rows and
// typing over them would have no effect on the data. The form creates the box under its object
// name, with Parent as the visual parent.
TCurrencyEdit* totalBox(TwndCliCtasMovPF& Form, const char* Name, QWidget* Parent)
{
    auto* box = Form.CreateComponent<TCurrencyEdit>(QString::fromLatin1(Name), Parent);
    box->SetReadOnly(true);
    return box;
}

} // namespace CliCtasMovPFUnit

// Creates the data sets and the form's own actions first, since the body binds them and hands
// their sources to the grids and lookups. Nothing is opened here: parameters are only declared,
// and their values arrive in FormCreate or LoadCertificados.
TwndCliCtasMovPF::TwndCliCtasMovPF(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliCtasPF(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtasPF")))
    , dsCliCtasPF(CreateComponent<TDataSource>(QStringLiteral("dsCliCtasPF")))
    , tbCbtesPFOrigen(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesPFOrigen")))
    , tbCertSaldosAux(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCertSaldosAux")))
    , dsCertSaldosAux(CreateComponent<TDataSource>(QStringLiteral("dsCertSaldosAux")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , tbCbteEstados(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteEstados")))
    , dsCbteEstados(CreateComponent<TDataSource>(QStringLiteral("dsCbteEstados")))
    , acQryExec(CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar")))
    , acViewCbte(CreateAction(QStringLiteral("acViewCbte"), QStringLiteral("Ver Comprobante")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("&Imprimir")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDR(MD().SharedConnectionParent(), QStringLiteral("rdmMDR"))
{
    using namespace CliCtasMovPFUnit;
    bind(*tbCliCtasPF, dsCliCtasPF, m_shcMDQ, "prCliCtasPF");
    // Unset: the server's fixed-term accounts.
    tbCliCtasPF->Params().CreateParam(ftSmallint, QStringLiteral("CTA_TIPO_ID"), TParamType::Input);
    // Holds the server's certificate rows just long enough for LoadCertificados to copy them, so
    // it gets no data source.
    bind(*tbCbtesPFOrigen, nullptr, m_shcMDQ, "prCertSaldos");
    tbCbtesPFOrigen->Params().CreateParam(ftSmallint, QStringLiteral("CBTEDEF_ID"), TParamType::Input);
    tbCbtesPFOrigen->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    tbCbtesPFOrigen->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    tbCbtesPFOrigen->Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    tbCbtesPFOrigen->Params().CreateParam(ftBCD, QStringLiteral("SALDO"), TParamType::Input);
    // The statement set needs its field list before its first Open, so defineStatement follows the
    // binding at once.
    bind(*tbCertSaldosAux, dsCertSaldosAux, m_shcMDQ, "prCertSaldosAux");
    defineStatement();
    bind(*tbReportes, dsReportes, m_shcMDR, "prReportes");
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    bind(*tbCbteEstados, dsCbteEstados, m_shcMDL, "prCbteEstados");
    // The accounts set is left out of this list and keeps its default fetching; these four are the
    // ones used as whole lists or walked from start to end.
    for (TFBClientDataSet* dataSet : {tbCbtesPFOrigen, tbCertSaldosAux, tbReportes, tbCbteEstados})
        dataSet->SetFetchOnDemand(false);

    grdBrowser()->SetDataSource(dsCliCtasPF);
    grdBrowser()->SetColumns({column("NRO_CTA", QStringLiteral("Nº Cuenta")), column("CUENTA", QStringLiteral("Cuenta")),
                              column("CTA_TIPO", QStringLiteral("Tipo de Cta.")),
                              column("CTA_ESTADO", QStringLiteral("Estado")),
                              column("COD_CLI", QStringLiteral("Cód. Cli.")),
                              column("RZ_SOC", QStringLiteral("Razón Social")), column("SALDO", QStringLiteral("Saldo")),
                              column("CTA_ID", QStringLiteral("Id."), false),
                              column("COD_CTA", QStringLiteral("Cód. Cta."), false),
                              column("CTA_TIPO_ID", QString(), false), column("CTA_EST_ID", QString(), false),
                              column("FEC_BAJA", QString(), false)});
    // Strikes out an account when its state is closed or when its FEC_BAJA has arrived. The test
    // for a value above 0 keeps an account without an end date from counting as ended long ago.
    // With state 1, a date of today strikes the row and a date of tomorrow does not. A balance
    // below zero is red, but just in its own cell; exactly zero keeps the normal colour.
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn& Column, GridCellStyle& Style) {
        const TDateTime ended = Row.FieldByName(QStringLiteral("FEC_BAJA"))->AsDateTime();
        Style.strikeOut = Row.FieldByName(QStringLiteral("CTA_EST_ID"))->AsInteger() == ClosedAccount
                          || (ended.value() > 0 && ended <= TDateTime::today());
        if (Column.fieldName == u"SALDO" && Row.FieldByName(QStringLiteral("SALDO"))->AsCurrency() < Currency())
            Style.textColor = QColor(Qt::red);
    });
    // Read by BeforeSearch, so a change takes effect at the next search and does not refilter the
    // rows already listed. It goes to the top of the accounts page when that page has a box
    // layout.
    chkCtasAbiertas = CreateComponent<TCheckBox>(QStringLiteral("chkCtasAbiertas"), tsData());
    chkCtasAbiertas->setText(QStringLiteral(" Sólo Cuentas Abiertas"));
    if (auto* layout = qobject_cast<QBoxLayout*>(tsData()->layout()))
        layout->insertWidget(0, chkCtasAbiertas);
    createStatementTab();
    createReports();
    wireActions();
}

TwndCliCtasMovPF::~TwndCliCtasMovPF() = default;

// Declares the statement's columns by hand, so that calculated ones can stand beside those of the
// provider. AppendCertificateStatement, the grids and the totals find them by name, so a renamed
// field must be changed in those places too.
void TwndCliCtasMovPF::defineStatement()
{
    using DataModuleFields::FieldSpec;
    // Each entry gives name, type, size for strings, and kind. The last four are of calculated
    // kinds: they get their values from the OnCalcFields handler and not from the provider. A
    // string size is a limit on the text, which is why the certificate caption has room for 400
    // characters.
    static const FieldSpec fields[] = {
        {"CBTESALDOSAUX_ID", ftInteger}, {"CBTE_TIPO_AUX", ftSmallint}, {"CBTEIMPUT_CBTE_ID", ftInteger},
        {"CBTE_CANCEL_ID", ftInteger}, {"CBTE_ID", ftInteger}, {"CBTE_EST_ID", ftSmallint},
        {"CBTE_ESTADO", ftString, 30}, {"BZO_ID", ftSmallint}, {"CBTEDEF_ID", ftSmallint},
        {"CBTETIPO_ID", ftSmallint}, {"CBTE_DSCR", ftString, 50}, {"CBTE_CLASIF", ftString, 50},
        {"CBTE_PTOVTA", ftSmallint}, {"CBTE_NRO", ftInteger}, {"CBTE_LETRA", ftString, 1},
        {"FEC_EMISION", ftDate}, {"FEC_IMPUT", ftDate}, {"FEC_VENC", ftDate}, {"NRO_CBTE", ftString, 30},
        {"IMPORTE", ftBCD}, {"CBTEPARENT_ID", ftInteger}, {"CBTEPARENT_CBTEDEF_ID", ftSmallint},
        {"CBTEPARENT_DSCR", ftString, 50}, {"CBTEPARENT_CLASIF", ftString, 50}, {"CBTEPARENT_PTOVTA", ftSmallint},
        {"CBTEPARENT_NRO", ftInteger}, {"CBTEPARENT_LETRA", ftString, 1}, {"CBTEPARENT_FEC_EMISION", ftDate},
        {"CBTEPARENT_FEC_VENC", ftDate}, {"CBTEPARENT_SALDO", ftBCD}, {"CBTEPARENT_IMPORTE", ftBCD},
        {"CBTEPARENT_PORC_INTERES", ftBCD}, {"CBTEPARENT_IMP_ESTIMULO", ftBCD}, {"CBTEPARENT_IMP_CAPITAL", ftBCD},
        {"CBTEPARENT_NROCERT_AUX", ftString, 5}, {"PORC_DR", ftBCD}, {"MONTO_DR", ftBCD}, {"IMP_RGO", ftBCD},
        {"IMP_DTO", ftBCD}, {"DEBITO", ftBCD}, {"CREDITO", ftBCD}, {"SALDO_CBTE", ftBCD}, {"SALDO", ftBCD},
        {"LN_CRED_ID", ftSmallint}, {"LN_DESCRIPCION", ftString, 75},
        {"CbteDscr", ftString, 120, fkCalculated}, {"CbteParentDscr", ftString, 400, fkInternalCalc},
        {"Fecha", ftDate, 0, fkCalculated}, {"DiasVenc", ftInteger, 0, fkCalculated}};
    // The certificate's caption is kept with each row: the statement groups by it.
    DataModuleFields::addFields(*tbCertSaldosAux, fields);
    // The handler captures nothing, so it works on the row it is given and does not depend on the
    // state of the form.
    tbCertSaldosAux->OnCalcFields = [](TClientDataSet& Row) { CalcCertificateStatementFields(Row); };
}

// Builds the certificates page from top to bottom: account name, query options, grouped grid and
// totals. The signals are connected at the end, when the controls their handlers touch already
// exist.
void TwndCliCtasMovPF::createStatementTab()
{
    using namespace CliCtasMovPFUnit;
    tsData()->SetCaption(QStringLiteral("Cuentas"));
    // With a second page the tabs must be visible, as they are how the user moves from the
    // accounts to the certificates.
    pcData()->tabBar()->show();
    tsCtasMov = new TTabSheet(pcData(), QStringLiteral("Certificados"));
    tsCtasMov->setObjectName(QStringLiteral("tsCtasMov"));
    auto* page = new QVBoxLayout(tsCtasMov);
    lbCuenta = new QLabel(tsCtasMov);
    lbCuenta->setObjectName(QStringLiteral("lbCuenta"));
    page->addWidget(lbCuenta);

    auto* options = new QHBoxLayout();
    auto* certificates = new QGroupBox(tsCtasMov);
    auto* choice = new QVBoxLayout(certificates);
    // Both buttons have the group box as parent, so Qt makes them exclusive: checking one unchecks
    // the other.
    rbConSaldo = new QRadioButton(QStringLiteral("Sólo Certificados con saldo actual > 0"), certificates);
    rbConSaldo->setObjectName(QStringLiteral("rbConSaldo"));
    rbPeriodo = new QRadioButton(QStringLiteral("Todos los Certificados en el período : "), certificates);
    rbPeriodo->setObjectName(QStringLiteral("rbPeriodo"));
    choice->addWidget(rbConSaldo);
    choice->addWidget(rbPeriodo);
    options->addWidget(certificates);
    auto* period = new QFormLayout();
    edFecIni = CreateComponent<TDateEdit>(QStringLiteral("edFecIni"), tsCtasMov);
    edFecFin = CreateComponent<TDateEdit>(QStringLiteral("edFecFin"), tsCtasMov);
    period->addRow(QStringLiteral("Desde : "), edFecIni);
    period->addRow(QStringLiteral("Hasta : "), edFecFin);
    options->addLayout(period);
    auto* query = new QPushButton(QStringLiteral("Consultar"), tsCtasMov);
    query->setObjectName(QStringLiteral("btnQryExec"));
    query->setToolTip(QStringLiteral("Obtener certificados"));
    connect(query, &QPushButton::clicked, this, [this] { acQryExec->Execute(); });
    options->addWidget(query);
    options->addStretch(1);
    page->addLayout(options);

    tvCtasMovPF = CreateComponent<GridTableView>(QStringLiteral("tvCtasMovPF"), tsCtasMov);
    tvCtasMovPF->SetDataSource(dsCertSaldosAux);
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    // The order matters, because the group totals further down address columns by position. The
    // hidden CbteParentDscr column supplies the grouping.
    tvCtasMovPF->SetColumns({column("CbteDscr", QStringLiteral("Comprobante")),
                             column("Fecha", QStringLiteral("Fecha Venc.")),
                             column("CBTE_ESTADO", QStringLiteral("Estado actual")),
                             column("DEBITO", QStringLiteral("Ingresos"), true, sum),
                             column("CREDITO", QStringLiteral("Egresos"), true, sum),
                             column("SALDO", QStringLiteral("Saldo"), true, sum),
                             column("LN_DESCRIPCION", QStringLiteral("Línea")),
                             column("CBTE_TIPO_AUX", QString(), false), column("CBTE_ID", QString(), false),
                             column("FEC_EMISION", QString(), false),
                             column("FEC_VENC", QStringLiteral("Fec. Venc."), false),
                             column("NRO_CBTE", QStringLiteral("Nro. Cbte."), false),
                             column("CbteParentDscr", QStringLiteral("Certificado"), false)});
    tvCtasMovPF->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // Positions count from 0 in the list above: 3 is DEBITO, 4 is CREDITO and 5 is SALDO.
    // Inserting a column before them means moving this range as well, or the group totals land
    // under the wrong columns.
    for (int c = 3; c <= 5; ++c)
        tvCtasMovPF->SetGroupSummary(c, sum);
    tvCtasMovPF->SetGroupFootersVisible(true);
    // Colours a whole row by voucher state, with the first matching branch winning. States 0 and 9
    // are struck out, but just 9 is always red. State 0 falls through to the balance test, so a
    // row in state 0 with SALDO 50 is struck out and red, and with SALDO 0 it is struck out in the
    // normal colour. State 14 is bold grey whatever its balance. Here a positive balance is the
    // red one, the reverse of the accounts grid.
    tvCtasMovPF->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const int state = Row.FieldByName(QStringLiteral("CBTE_EST_ID"))->AsInteger();
        Style.strikeOut = state == 0 || state == 9;
        if (state == 9)
            Style.textColor = QColor(Qt::red);
        else if (state == 14) {
            Style.bold = true;
            Style.textColor = QColor(Qt::gray);
        } else if (Row.FieldByName(QStringLiteral("SALDO"))->AsCurrency() > Currency())
            Style.textColor = QColor(Qt::red);
    });
    page->addWidget(tvCtasMovPF, 1);

    auto* totals = new QGroupBox(QStringLiteral("TOTALES :"), tsCtasMov);
    auto* totalsLayout = new QHBoxLayout(totals);
    edTotCapital = totalBox(*this, "edTotCapital", totals);
    edTotEstimulo = totalBox(*this, "edTotEstimulo", totals);
    edTotDeposito = totalBox(*this, "edTotDeposito", totals);
    edTotExtracc = totalBox(*this, "edTotExtracc", totals);
    edSaldoFinal = totalBox(*this, "edSaldoFinal", totals);
    // Pairs captions with boxes in reading order; ShowTotales fills the same five boxes.
    for (const auto& [caption, box] : {std::pair{QStringLiteral("Capital :"), edTotCapital},
                                       std::pair{QStringLiteral("Estímulos :"), edTotEstimulo},
                                       std::pair{QStringLiteral("SubTotal :"), edTotDeposito},
                                       std::pair{QStringLiteral("Liquidaciones :"), edTotExtracc},
                                       std::pair{QStringLiteral("Saldo :"), edSaldoFinal}}) {
        totalsLayout->addWidget(new QLabel(caption, totals));
        totalsLayout->addWidget(box);
    }
    page->addWidget(totals);
    WireGridMouse(*tvCtasMovPF, [this] { acViewCbte->Execute(); });
    // One connection is enough: the buttons are exclusive, so choosing either of them toggles
    // rbConSaldo.
    connect(rbConSaldo, &QRadioButton::toggled, this, [this] { periodoChanged(); });
    // Entering the certificates tab repeats the query, so the statement follows whichever account
    // row is current by then. Going back to the accounts returns early and leaves the loaded rows
    // alone. The cursor object has a name so that it lives until the query is over; as a temporary
    // it would be gone before it.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->currentWidget() != tsCtasMov)
            return;
        const auto hourglass = NewCursorSnapshot();
        acQryExec->Execute();
    });
}

// Adds the report options to the navigation bar. The lookups stay without rows until FormCreate
// opens their data sets, and the choices are read when printExecute runs.
void TwndCliCtasMovPF::createReports()
{
    TNavBarGroup* reports = nbNavBar()->AddGroup(QStringLiteral("Reportes"));
    InsertComponent(reports, QStringLiteral("nbReportes"));
    QFormLayout* report = AddNavGroupFields(reports);
    cbReportes = CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes"), reports);
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    edFecDesde = CreateComponent<TDateEdit>(QStringLiteral("edFecDesde"), reports);
    edFecHasta = CreateComponent<TDateEdit>(QStringLiteral("edFecHasta"), reports);
    frmOrder = CreateComponent<TfrmOrderComboBox>(QStringLiteral("frmOrder"), reports);
    cbCbteEstado = CreateComponent<TLookupComboBox>(QStringLiteral("cbCbteEstado"), reports);
    cbCbteEstado->SetListSource(dsCbteEstados);
    cbCbteEstado->SetKeyFieldNames(QStringLiteral("CBTE_EST_ID"));
    cbCbteEstado->SetListFieldNames(QStringLiteral("CBTE_ESTADO"));
    // Delete empties the box, which is how the user goes back to a report with no state chosen;
    // printExecute then sends null.
    cbCbteEstado->SetClearKey(Qt::Key_Delete);
    report->addRow(QStringLiteral("Reporte :"), cbReportes);
    report->addRow(QStringLiteral("Desde :"), edFecDesde);
    report->addRow(QStringLiteral("Hasta :"), edFecHasta);
    report->addRow(QStringLiteral("Ordenar por:"), frmOrder);
    report->addRow(QStringLiteral("Estado :"), cbCbteEstado);
    auto* preview = new QPushButton(QStringLiteral("&Vista Previa"), reports);
    preview->setObjectName(QStringLiteral("btnPrint"));
    connect(preview, &QPushButton::clicked, this, [this] { acPrint->Execute(); });
    report->addRow(preview);
}

// Gives the inherited actions their meaning in this window: inserting creates a certificate and
// editing pays one. The handlers ask for CtaID() when they run, not when they are set, so they use
// the account that is current at that moment.
void TwndCliCtasMovPF::wireActions()
{
    using namespace CliCtasMovPFUnit;
    acInsert()->SetHint(QStringLiteral("Nuevo Certificado"));
    acEdit()->SetHint(QStringLiteral("Pagar Certificado"));
    acInsert()->SetCaption(QStringLiteral("Nuevo Certificado"));
    acEdit()->SetCaption(QStringLiteral("Pagar Certificado"));
    acInsert()->SetOnExecute([this](TAction&) { TdlgCliBoletaDeposito::NewCbte(DepositPrc, CtaID()); });
    acEdit()->SetOnExecute([this](TAction&) { TdlgCliBoletaExtraccion::NewCbte(PaymentPrc, CtaID()); });
    // Certificates are not deleted from here. The empty handler replaces the inherited behaviour,
    // so the action does nothing even if something other than its hidden button executes it.
    acDelete()->SetVisible(false);
    acDelete()->SetOnExecute([](TAction&) {});
    acView()->SetCaption(QStringLiteral("Propiedades"));
    // Viewing a voucher needs the certificates tab in front and a current statement row. After a
    // search closes the statement, both view actions turn off until the next query.
    const auto statementShown = [this] { return pcData()->currentWidget() == tsCtasMov && listed(tbCertSaldosAux); };
    acView()->SetOnExecute([this](TAction&) { ShowCbteFromDataSet(*tbCertSaldosAux); });
    acView()->SetOnUpdate([statementShown](TAction& Sender) { Sender.SetEnabled(statementShown()); });
    acViewCbte->SetOnExecute([this](TAction&) { ShowCbteFromDataSet(*tbCertSaldosAux); });
    acViewCbte->SetOnUpdate([statementShown](TAction& Sender) { Sender.SetEnabled(statementShown()); });
    // Loads the statement, then returns to its first row, since appending moves the cursor along.
    // The check skips this when the accounts tab is in front or the account has no certificates.
    acQryExec->SetOnExecute([this](TAction&) {
        QryExec(CtaID());
        if (pcData()->currentWidget() == tsCtasMov && listed(tbCertSaldosAux))
            tbCertSaldosAux->First();
    });
    acQryExec->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(listed(tbCliCtasPF)); });
    acRefresh()->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(listed(tbCliCtasPF)); });
    acPrint->SetOnExecute([this](TAction&) { printExecute(); });
    // Goes back to the accounts and drops the statement before searching, so certificates of the
    // earlier account are not left beside a new result. The tab change does not start a query, as
    // its handler acts just for the certificates tab.
    acSearch()->SetOnExecute([this](TAction&) {
        pcData()->setCurrentWidget(tsData());
        tbCertSaldosAux->Close();
        DoSearch(false);
    });
}

// Sets the starting state after the base class has done its own. Default dates come from the
// session's work date, not from the computer's clock: the reports start with that single day and
// the statement with its whole month. For a work date of 15 March, the period runs from 1 to 31
// March.
void TwndCliCtasMovPF::FormCreate()
{
    using namespace CliCtasMovPFUnit;
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Clientes - Plazos Fijos"));
    SetTabCaptionNumbers(pcData(), 0);
    const TDateTime today = ::UserSession().GetWorkDate();
    edFecDesde->setText(DateToStr(today));
    edFecHasta->setText(DateToStr(today));
    // The parameter is read when the set opens, so the set is closed first in case it was open
    // with another value.
    tbReportes->Close();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(ReportsPrc);
    tbReportes->Open();
    // Order choices for the reports; the selected one is sent as FIELD_ORDER.
    frmOrder->AddOrder(QStringLiteral("Fec. Emisión"), QStringLiteral("FEC_EMISION"), 0, true);
    frmOrder->AddOrder(QStringLiteral("Fec. Venc."), QStringLiteral("FEC_VENC"), 0, false);
    frmOrder->AddOrder(QStringLiteral("Razón Social"), QStringLiteral("RZ_SOC"), 0, false);
    frmOrder->AddOrder(QStringLiteral("Nº Socio"), QStringLiteral("COD_CLI"), 0, false);
    frmOrder->AddOrder(QStringLiteral("Nº Certificado"), QStringLiteral("CBTE_NRO"), 0, false);
    // Old conditions are cleared before the list is added, so they do not pile up. The box then
    // offers the states 0, 5 and 6 alone.
    tbCbteEstados->Close();
    tbCbteEstados->ClearConditions();
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({0, 5, 6}), coInList, false);
    tbCbteEstados->Open();
    chkCtasAbiertas->setChecked(true);
    edFecIni->setText(DateToStr(FirstDayOfMonth(today)));
    edFecFin->setText(DateToStr(LastDayOfMonth(today)));
    // setChecked emits toggled just when the state changes, so periodoChanged is also called
    // directly to be sure the date boxes match the choice.
    rbConSaldo->setChecked(true);
    periodoChanged();
    pcData()->setCurrentWidget(tsData());
}

// Closes the data sets and clears the state filter set in FormCreate, then lets the base class
// finish the closing.
void TwndCliCtasMovPF::FormClose(TCloseAction& action)
{
    for (TFBClientDataSet* dataSet : {tbCliCtasPF, tbCertSaldosAux, tbCbtesPFOrigen, tbReportes})
        dataSet->Close();
    tbCbteEstados->ClearConditions();
    tbCbteEstados->Close();
    TSearchBrowser::FormClose(action);
}

// Runs before a search and adds the account state to the base class's preparation. With the box
// checked, only accounts in state 1 are asked for; unchecked, no condition is added and closed
// accounts appear too, struck out by the grid style.
void TwndCliCtasMovPF::BeforeSearch()
{
    TSearchBrowser::BeforeSearch();
    if (chkCtasAbiertas->isChecked())
        tbCliCtasPF->AddCondition(QStringLiteral("CUENTAS.CTA_EST_ID"), CliCtasMovPFUnit::OpenAccount, coEqual, false);
}

// Returns -1 when the accounts set is closed or empty, so callers can ask at any moment without
// reading a field that has no row.
int TwndCliCtasMovPF::CtaID() const
{
    if (!CliCtasMovPFUnit::listed(tbCliCtasPF))
        return -1;
    return tbCliCtasPF->FieldByName(QStringLiteral("CTA_ID"))->AsInteger();
}

// Enables the dates just for the period option. Their text is kept while disabled, and no query is
// started: the user asks for the new result with the button.
void TwndCliCtasMovPF::periodoChanged()
{
    const bool period = rbPeriodo->isChecked();
    for (QWidget* box : {static_cast<QWidget*>(edFecIni), static_cast<QWidget*>(edFecFin)})
        box->setEnabled(period);
}

// Loading comes first because the totals are summed from the rows it leaves in the statement set.
// A blank date becomes the lowest or highest limit, so a period can be left open at either end.
void TwndCliCtasMovPF::QryExec(int CTA_ID)
{
    using namespace CliCtasMovPFUnit;
    LoadCertificados(CTA_ID, DateFromOrMin(TypedDate(edFecIni->text())), DateToOrMax(TypedDate(edFecFin->text())));
    ShowTotales();
}

// Rebuilds the statement for one account. The caption is taken from the current account row, not
// from CTA_ID, so the two agree as long as callers pass CtaID(). Both sets are closed and
// reopened, which drops the rows of the previous account before new ones are appended. FecIni and
// FecFin count just under the period option.
void TwndCliCtasMovPF::LoadCertificados(int CTA_ID, TDateTime FecIni, TDateTime FecFin)
{
    using namespace CliCtasMovPFUnit;
    lbCuenta->setText(listed(tbCliCtasPF) ? tbCliCtasPF->FieldByName(QStringLiteral("CUENTA"))->AsString() : QString());
    tbCertSaldosAux->Close();
    tbCertSaldosAux->ClearConditions();
    tbCertSaldosAux->Open();
    tbCbtesPFOrigen->Close();
    tbCbtesPFOrigen->ClearConditions();
    TParams& params = tbCbtesPFOrigen->Params();
    params.ParamByName(QStringLiteral("CTA_ID")).SetValue(CTA_ID);
    // Under the period option the dates limit the result and the floor of -100000 lets paid-off
    // certificates in. Otherwise the dates are opened to both extremes and SALDO is 0. A
    // certificate emptied last week with balance 0 therefore shows under the first option if the
    // period covers it, but not under the second.
    if (rbPeriodo->isChecked()) {
        params.ParamByName(QStringLiteral("FEC_INI")).SetValue(FecIni);
        params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(FecFin);
        params.ParamByName(QStringLiteral("SALDO")).SetValue(Currency::fromInt(AnyBalance));
    } else {
        params.ParamByName(QStringLiteral("FEC_INI")).SetValue(DateFromOrMin(TDateTime()));
        params.ParamByName(QStringLiteral("FEC_FIN")).SetValue(DateToOrMax(TDateTime()));
        params.ParamByName(QStringLiteral("SALDO")).SetValue(Currency());
    }
    tbCbtesPFOrigen->Open();
    // Detaches the grid while rows are appended one by one, so it does not redraw for each of
    // them.
    tbCertSaldosAux->DisableControls();
    // Set up right after DisableControls, so that every way out, an exception included, switches
    // the grid back on; a missed EnableControls would leave it frozen. It also releases the source
    // rows, which are of no use once copied.
    const auto done = qScopeGuard([this] {
        tbCbtesPFOrigen->ClearConditions();
        tbCbtesPFOrigen->ClearOrderBy();
        tbCbtesPFOrigen->Close();
        tbCertSaldosAux->EnableControls();
    });
    tbCbtesPFOrigen->First();
    AppendCertificateStatement(*tbCbtesPFOrigen, *tbCertSaldosAux);
}

// Computes the totals from the statement rows in one pass and keeps them in m_totales before
// showing them. It must run again after every load, as the boxes do not follow the data by
// themselves.
void TwndCliCtasMovPF::ShowTotales()
{
    m_totales = CertificateStatementTotals(*tbCertSaldosAux);
    SavingsControls::ShowBalance(edTotCapital, m_totales.Capital);
    SavingsControls::ShowBalance(edTotEstimulo, m_totales.Estimulo);
    SavingsControls::ShowBalance(edTotDeposito, m_totales.Deposito);
    SavingsControls::ShowBalance(edTotExtracc, m_totales.Extracc);
    SavingsControls::ShowBalance(edSaldoFinal, m_totales.SaldoFinal);
}

// Collects the report options by name and runs the chosen report; with none chosen it returns
// silently. Unlike QryExec, it passes the typed dates on without replacing a blank one by a limit.
// The names set here are the contract with the report definitions, so renaming one means changing
// the reports that use it.
void TwndCliCtasMovPF::printExecute()
{
    using namespace CliCtasMovPFUnit;
    const Variant report = cbReportes->EditValue();
    if (report.isEmptyOrNull())
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("FIELD_ORDER"), frmOrder->GetOrderField());
    variables.SetValue(QStringLiteral("FEC_INI"), TypedDate(edFecDesde->text()));
    variables.SetValue(QStringLiteral("FEC_FIN"), TypedDate(edFecHasta->text()));
    variables.SetValue(QStringLiteral("CBTEDEF_ID"), GetCbteService().GetPrcCbteDefId(DepositPrc));
    // With no state chosen, an explicit null is sent, so the variable is present in either case.
    const Variant state = cbCbteEstado->EditValue();
    variables.SetValue(QStringLiteral("CBTE_EST_ID"), state.isEmptyOrNull() ? Variant::null() : state);
    MDR().RunSysReport(report.toInt(), variables);
}

#include "moc_uCliCtasMovPF.cpp"
