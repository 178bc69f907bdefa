/*
 * Runs the loan query window and its options dialog. The loan list is filled by the date query, by
 * the dialog or by the base class's search, each adding conditions to the same dataset before it
 * opens. The dialog hands its choices back as an array of field, value and operator triples. Two
 * further tabs, shown to administrators, query instalment balances and loan states at a date, each
 * with its own dataset. The constructor builds the controls and then wires the actions, which need
 * them; FormCreate sets the starting values. Actions on a voucher work on the current row of the
 * loan list.
 */
#include "qntrcli/credit/uCliCbtesAEC.h"

#include "common/Conversions.h"
#include "common/Format.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/AecDueRange.h"
#include "qntrcli/credit/uCbteEdit.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/LoanDefinitions.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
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
#include <QTabBar>
#include <QScopeGuard>

namespace CliCbtesAECUnit {

// CBTETIPO_ID that the options dialog limits its classification list to.
constexpr int LoanClassType = 6;
// Only users of this group see the instalment balances and the loan states.
constexpr int UserAdministrators = 2;

// True when the dataset is open and has at least one row, so that FieldByName reads a real record.
// The pointer is used unchecked, so it must not be null.
bool listed(const TFBClientDataSet* Rows) { return Rows->Active() && !Rows->IsEmpty(); }

// Joins a dataset to its data source and, when Module is given, to a provider on the server. With
// a null Module the dataset gets no provider and must be filled by hand, as AEC_Estados() does
// with SetData. Fetch on demand is switched off here, so a caller that wants it must turn it on
// after this call.
void bind(TFBClientDataSet& DataSet, TDataSource& Source, TSharedConnection* Module, const char* Provider)
{
    if (Module) {
        DataSet.SetRemoteServer(Module);
        DataSet.SetProviderName(QString::fromLatin1(Provider));
    }
    DataSet.SetFetchOnDemand(false);
    Source.SetDataSet(&DataSet);
}

// Describes one grid column. Columns passed with an empty caption and visible = false stay in the
// grid definition without being displayed at first.
GridColumn column(const char* field, const QString& caption = {}, bool visible = true)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.visible = visible;
    return made;
}

// Converts the literal names for CreateLookupCombo. Key is the field whose value the combo yields
// through EditValue(); List may name several fields separated by semicolons, as the client
// agreement combo does.
TLookupComboBox* lookup(TCustomWinForm& Form, const char* Name, QWidget* Parent, TDataSource* Source, const char* Key,
                        const char* List)
{
    return CreateLookupCombo(Form, QString::fromLatin1(Name), Parent, Source, QString::fromLatin1(Key),
                             QString::fromLatin1(List));
}

} // namespace CliCbtesAECUnit

// ---- the options dialog -------------------------------------------------------------

TdlgCbteAecFiltro::TdlgCbteAecFiltro(QWidget* owner)
    : TBaseDialog(owner)
{
    using namespace CliCbtesAECUnit;
    TMDL& mdl = RequireModule<TMDL>();
    auto* form = new QFormLayout(ClientArea());
    // Makes a data source owned by the dialog over a list that belongs to the shared TMDL module.
    // The name swaps its two-letter prefix: "tbLineaCredito" loses "tb" and becomes
    // "dsLineaCredito".
    const auto source = [this, &mdl](const char* name) {
        auto* made = CreateComponent<TDataSource>(QStringLiteral("ds") + QString::fromLatin1(name).mid(2), this);
        made->SetDataSet(mdl.List(QString::fromLatin1(name)));
        return made;
    };
    // The key fields chosen for these combos supply the values BuildConditions() compares, so a
    // key must stay of the same kind as the VW_CBTES field it is matched with there.
    cbCbteClasif = lookup(*this, "cbCbteClasif", ClientArea(), source("tbCbtesClasif"), "CBTECLASIF_ID", "CBTE_CLASIF");
    cbLinea = lookup(*this, "cbLinea", ClientArea(), source("tbLineaCredito"), "LN_CRED_ID", "LN_DESCRIPCION");
    cbConvenioCli = lookup(*this, "cbConvenioCli", ClientArea(), source("tbConvenioCli"), "CONV_ID",
                           "CONV_DSCR;CONVENIO_TIPO");
    cbConvenioProv = lookup(*this, "cbConvenioProv", ClientArea(), source("tbConvenioProv"), "CONV_ID", "CONV_DSCR");
    form->addRow(QStringLiteral("Clasificación :"), cbCbteClasif);
    form->addRow(QStringLiteral("Línea :"), cbLinea);
    form->addRow(QStringLiteral("Convenio cliente :"), cbConvenioCli);
    form->addRow(QStringLiteral("Convenio proveedor :"), cbConvenioProv);
    auto* period = new QGroupBox(QStringLiteral("Período"), ClientArea());
    auto* dates = new QFormLayout(period);
    edFecDesde = CreateComponent<TDateEdit>(QStringLiteral("edFecDesde"), period);
    edFecHasta = CreateComponent<TDateEdit>(QStringLiteral("edFecHasta"), period);
    dates->addRow(QStringLiteral("Desde :"), edFecDesde);
    dates->addRow(QStringLiteral("Hasta :"), edFecHasta);
    form->addRow(period);
}

void TdlgCbteAecFiltro::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Opciones"));
}

// Takes the period from the caller: parameter 0 is the start and parameter 1 the end. A missing,
// empty or null one becomes a default TDateTime, which InitForm() shows as a blank field when its
// value is not above zero.
void TdlgCbteAecFiltro::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    const Variant from = GetParam(Params, 0, Variant());
    const Variant to = GetParam(Params, 1, Variant());
    m_from = from.isEmptyOrNull() ? TDateTime() : from.toDateTime();
    m_to = to.isEmptyOrNull() ? TDateTime() : to.toDateTime();
}

// Prepares the shared lists before the dialog is used. They belong to TMDL, so conditions left on
// the filtered ones are cleared first and AfterShow() takes these off again.
void TdlgCbteAecFiltro::InitForm()
{
    using namespace CliCbtesAECUnit;
    TBaseDialog::InitForm();
    TMDL& mdl = RequireModule<TMDL>();
    TFBClientDataSet& lines = *mdl.List(QStringLiteral("tbLineaCredito"));
    // The list is closed before its conditions change, so that the Open() below runs a new query
    // with them instead of keeping the rows already loaded.
    lines.Close();
    lines.ClearConditions();
    // The lines of the loans the list can show.
    lines.AddCondition(QStringLiteral("LINEAS_CREDITO.CBTEDEF_ID"), LoanDefinitions(), coInList, false);
    lines.Open();
    TFBClientDataSet& classes = *mdl.List(QStringLiteral("tbCbtesClasif"));
    classes.Close();
    classes.ClearConditions();
    classes.AddCondition(QStringLiteral("CBTETIPO_ID"), LoanClassType, coEqual, false);
    classes.Open();
    // The agreement lists take no condition here, so one that is already open is used as it stands
    // and is not queried again.
    for (const char* name : {"tbConvenioCli", "tbConvenioProv"}) {
        TFBClientDataSet& list = *mdl.List(QString::fromLatin1(name));
        if (!list.Active())
            list.Open();
    }
    // Comes after the lists are open, because the combos build their choices from those rows.
    for (TLookupComboBox* box : {cbCbteClasif, cbLinea, cbConvenioCli, cbConvenioProv})
        box->RefreshList();
    // A date with a value of zero or less stands for no limit and is shown as an empty field,
    // which BuildConditions() turns back into an open end.
    edFecDesde->setText(m_from.value() > 0 ? DateToStr(m_from) : QString());
    edFecHasta->setText(m_to.value() > 0 ? DateToStr(m_to) : QString());
}

// Undoes what InitForm() did to the shared lists, so that the loan-only conditions do not stay on
// them for the next user of TMDL. The module is looked up with Find and skipped if absent, since
// there is then nothing to restore. The client agreement list is left open.
void TdlgCbteAecFiltro::AfterShow()
{
    if (TMDL* mdl = TCustomDM::Find<TMDL>()) {
        for (const char* name : {"tbLineaCredito", "tbCbtesClasif"}) {
            TFBClientDataSet& list = *mdl->List(QString::fromLatin1(name));
            list.ClearConditions();
            list.Close();
        }
        mdl->List(QStringLiteral("tbConvenioProv"))->Close();
    }
    TBaseDialog::AfterShow();
}

// Builds one triple of field, value and operator per chosen combo, plus one for the issue date
// that is present even when nothing was chosen. With only a line of key 3 selected the result has
// two entries: LN_CRED_ID equal to 3, and FEC_EMISION between the two dates. CustomSearch()
// unpacks the triples by position, so their order must match there.
Variant TdlgCbteAecFiltro::BuildConditions() const
{
    using namespace CliCbtesAECUnit;
    VariantArray conditions;
    const auto add = [&conditions](const QString& field, const Variant& value) {
        // Not chosen: left out.
        if (!value.isEmptyOrNull())
            conditions.append(Variant::arrayOf({field, value, int(coEqual)}));
    };
    add(QStringLiteral("VW_CBTES.CBTECLASIF_ID"), cbCbteClasif->EditValue());
    add(QStringLiteral("VW_CBTES.LN_CRED_ID"), cbLinea->EditValue());
    add(QStringLiteral("VW_CBTES.CONV_CLI_ID"), cbConvenioCli->EditValue());
    add(QStringLiteral("VW_CBTES.CONV_PROV_ID"), cbConvenioProv->EditValue());
    // The value of this triple is itself an array of two dates, the form coBetween is given in
    // Consulta() too. Both ends go through DateFromOrMin and DateToOrMax, so a blank field still
    // supplies a limit.
    conditions.append(Variant::arrayOf({QStringLiteral("VW_CBTES.FEC_EMISION"),
                                        Variant::arrayOf({DateFromOrMin(TypedDate(edFecDesde->text())),
                                                          DateToOrMax(TypedDate(edFecHasta->text()))}),
                                        int(coBetween)}));
    return Variant(conditions);
}

void TdlgCbteAecFiltro::GetResult(Variant& Result) { Result = BuildConditions(); }

// ---- the window ---------------------------------------------------------------------

TwndCliCbtesAEC::TwndCliCbtesAEC(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliCbteAEC(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCbteAEC")))
    , dsCliCbteAEC(CreateComponent<TDataSource>(QStringLiteral("dsCliCbteAEC")))
    , tbCuotasAECSaldos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCuotasAECSaldos")))
    , dsCuotasAECSaldos(CreateComponent<TDataSource>(QStringLiteral("dsCuotasAECSaldos")))
    , tbAEC_Estados(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAEC_Estados")))
    , dsAEC_Estados(CreateComponent<TDataSource>(QStringLiteral("dsAEC_Estados")))
    , acConsulta(CreateAction(QStringLiteral("acConsulta"), QStringLiteral("Consultar")))
    , acAnularCbte(CreateAction(QStringLiteral("acAnularCbte"), QStringLiteral("Anular Comprobante")))
    , acRePrint(CreateAction(QStringLiteral("acRePrint"), QStringLiteral("Reimpresión")))
    , acCblAsiento(CreateAction(QStringLiteral("acCblAsiento"), QStringLiteral("Generar Asiento")))
    , acDelAsiento(CreateAction(QStringLiteral("acDelAsiento"), QStringLiteral("Borrar Asiento")))
    , acCuotasSaldos(CreateAction(QStringLiteral("acCuotasSaldos"), QStringLiteral("Consultar saldos")))
    , acAEC_Estados(CreateAction(QStringLiteral("acAEC_Estados"), QStringLiteral("Consultar")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    using namespace CliCbtesAECUnit;
    bind(*tbCliCbteAEC, *dsCliCbteAEC, &m_shcMDQ, "prCbteAEC");
    // bind() has just switched this off; the loan list alone has it on. The queries that open the
    // list themselves call SetFetchAll(true) first.
    tbCliCbteAEC->SetFetchOnDemand(true);
    tbCliCbteAEC->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    tbCliCbteAEC->Params().CreateParam(ftSmallint, QStringLiteral("CBTETIPO_ID"), TParamType::Input);
    tbCliCbteAEC->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    // Fields are declared up front so the code can read them by name and the calculated one can
    // exist beside those from the server. Some have no grid column but are still needed:
    // CBTEDEF_ID, for instance, is read when a voucher is reprinted.
    static const DataModuleFields::FieldSpec loanFields[] = {
        {"CBTE_ID", ftInteger},          {"BZO_ID", ftSmallint},          {"FEC_EMISION", ftDate},
        {"CBTETIPO_ID", ftSmallint},     {"COD_CBTE", ftString, 10},      {"CBTE_DSCR", ftString, 50},
        {"CBTE_CLASIF", ftString, 50},   {"CBTECLASIF_ID", ftSmallint},   {"CBTE_EST_ID", ftSmallint},
        {"CBTE_ESTADO", ftString, 30},   {"CBTE_PTOVTA", ftSmallint},     {"CBTE_NRO", ftInteger},
        {"CBTE_LETRA", ftString, 1},     {"FEC_VENC", ftDate},            {"PORC_INTERES", ftBCD},
        {"CONV_CLI_ID", ftInteger},      {"CONV_CLI", ftString, 50},      {"CONV_PROV_ID", ftInteger},
        {"CONV_PROV", ftString, 50},     {"COD_CLI", ftString, 15},       {"RZ_SOC", ftString, 170},
        {"NOMBRE", ftString, 60},        {"IMP_SOLICITADO", ftBCD},       {"IMP_DOCUMENTADO", ftBCD},
        {"TASA_SERVICIO", ftBCD},        {"GASTOS", ftBCD},               {"IMPUESTOS", ftBCD},
        {"IMPORTE", ftBCD},              {"SALDO", ftBCD},                {"CUOTAS", ftSmallint},
        {"NRO_CBTE", ftString, 30},      {"LN_CRED_ID", ftSmallint},      {"LN_DESCRIPCION", ftString, 75},
        {"LN_COD", ftString, 5},         {"CBTEDEF_ID", ftSmallint},      {"NOM_FANTASIA", ftString, 170},
        {"CBTEGRP_ID", ftSmallint},      {"GRP_DSCR", ftString, 50},      {"TAL_ID", ftSmallint},
        {"CUIT", ftString, 11},          {"COD_EXT", ftString, 30},       {"FONDO_CLASIF_ID", ftSmallint},
        {"FONDO_CLASIF", ftString, 75},  {"IS_ANULADO", ftString, 1},     {"MOTIVO_RECHAZO", ftString, 255},
        {"FEC_CONFIRM", ftDate},         {"USR_CONFIRM_ID", ftInteger},   {"CANAL", ftString, 50},
        {"DOMICILIO", ftString, 100},    {"LOCALIDAD", ftString, 70},     {"SUCURSAL_CLI", ftString, 50},
        {"CbteDscrNro", ftString, 120, fkCalculated}};
    DataModuleFields::addFields(*tbCliCbteAEC, loanFields);
    // Fills CbteDscrNro, which the server does not send. A description "Ayuda" with point of sale
    // 1, number 250 and letter X gives "Ayuda 1-250-X"; the numbers are not padded. The four texts
    // go in with a single arg() call, so a percent sign followed by a digit inside the description
    // is not taken for a placeholder.
    tbCliCbteAEC->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("CbteDscrNro"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4")
                              .arg(Row.FieldByName(QStringLiteral("CBTE_DSCR"))->AsString(),
                                   Row.FieldByName(QStringLiteral("CBTE_PTOVTA"))->AsString(),
                                   Row.FieldByName(QStringLiteral("CBTE_NRO"))->AsString(),
                                   Row.FieldByName(QStringLiteral("CBTE_LETRA"))->AsString()));
    };
    bind(*tbCuotasAECSaldos, *dsCuotasAECSaldos, &m_shcMDQ, "prCuotasAECSaldos");
    // The two id parameters are small integers and the others dates, hence the test on the name.
    for (const char* name : {"FEC_CONS", "BZO_ID", "CBTETIPO_ID", "FEC_CONS", "DESDE", "HASTA"})
        tbCuotasAECSaldos->Params().CreateParam(QLatin1String(name) == QLatin1String("BZO_ID")
                                                        || QLatin1String(name) == QLatin1String("CBTETIPO_ID")
                                                    ? ftSmallint
                                                    : ftDate,
                                                QString::fromLatin1(name), TParamType::Input);
    // The owner data says whether instalments without a balance at the date come too.
    tbCuotasAECSaldos->BeforeGetRecords = [this](TClientDataSet&, Variant& OwnerData) {
        // Read at each fetch, not when the query is set up, so the box counts as it stands at that
        // moment. Ticked sends false and leaves out the zero balances; unticked sends true. The
        // checkbox is created later, in createViews(), which is early enough because no fetch
        // happens before then.
        OwnerData = !chkSaldoCero->isChecked();
    };
    // No provider: the rows of this dataset arrive as a packet from TMDQ in AEC_Estados().
    bind(*tbAEC_Estados, *dsAEC_Estados, nullptr, "");
    // The order matters at the end: wireActions() uses the print action of m_listados, which
    // createNavGroups() creates.
    createDataTab();
    createViews();
    createNavGroups();
    wireActions();
}

TwndCliCbtesAEC::~TwndCliCbtesAEC() = default;

void TwndCliCbtesAEC::createDataTab()
{
    using namespace CliCbtesAECUnit;
    tsData()->SetCaption(QStringLiteral("Datos"));
    pcData()->tabBar()->show();
    grdBrowser()->SetDataSource(dsCliCbteAEC);
    // Several loans can be marked at once; ReportVariables() passes the marked ones on to the
    // reports.
    grdBrowser()->SetMultiSelect(true);
    grdBrowser()->SetColumns(
        {column("CbteDscrNro", QStringLiteral("Comprobante")), column("FEC_EMISION", QStringLiteral("Fec. Emisión")),
         column("CBTE_ESTADO", QStringLiteral("Estado")), column("COD_CLI", QStringLiteral("Nro. Soc.")),
         column("RZ_SOC", QStringLiteral("Razón Social")), column("LN_DESCRIPCION", QStringLiteral("Línea")),
         column("IMP_SOLICITADO", QStringLiteral("Imp. Solicitado")),
         column("IMP_DOCUMENTADO", QStringLiteral("Imp. Documentado")), column("CUOTAS", QStringLiteral("Cuotas")),
         column("IMPORTE", QStringLiteral("Tot. Financiado")), column("SALDO", QStringLiteral("Saldo")),
         column("CONV_CLI", QStringLiteral("Convenio")), column("CONV_PROV", QStringLiteral("Conv. Proveedor")),
         column("NOM_FANTASIA", QStringLiteral("Personal")), column("GRP_DSCR", QStringLiteral("Grupo")),
         column("CBTE_ID", {}, false), column("COD_CBTE", {}, false), column("CBTE_EST_ID", {}, false),
         column("TAL_ID", {}, false), column("CUIT", {}, false), column("COD_EXT", {}, false),
         column("FONDO_CLASIF", {}, false), column("FEC_CONFIRM", {}, false), column("USR_CONFIRM_ID", {}, false),
         column("MOTIVO_RECHAZO", {}, false), column("DOMICILIO", {}, false), column("LOCALIDAD", {}, false)});
    // Styles a row by its state and balance. States 0 and 9 are struck out, 9 also in red; 14 is
    // bold grey whatever its balance. Any other state turns red while something is owed, and that
    // includes 0: a loan in state 0 with a balance of 100 is both struck out and red.
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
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
    chkAyudasConSaldo = CreateComponent<TCheckBox>(QStringLiteral("chkAyudasConSaldo"), tsData());
    chkAyudasConSaldo->setText(QStringLiteral(" Solo Préstamos con saldo actual > 0"));
    // Puts the checkbox above the grid. If the tab's layout is not a box layout the cast gives
    // null and the checkbox stays a child of the tab without being placed by the layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(tsData()->layout()))
        layout->insertWidget(0, chkAyudasConSaldo);
}

void TwndCliCbtesAEC::createViews()
{
    using namespace CliCbtesAECUnit;
    // Builds the query strip common to both date tabs and stores the new date and due-range
    // controls in the members passed by reference. The control names come from the tab's object
    // name without its first two letters, so "tsCuotas" gives "edFecConsCuotas". The tab must
    // therefore have its object name before this is called.
    const auto panel = [this](TTabSheet* Tab, const QString& Title, TDateEdit*& Date, TComboBox*& Due,
                              TAction* Action, const QString& Hint) {
        auto* box = new QGroupBox(Title, Tab);
        auto* row = new QHBoxLayout(box);
        Date = CreateComponent<TDateEdit>(QStringLiteral("edFecCons") + Tab->objectName().mid(2), box);
        Due = CreateComponent<TComboBox>(QStringLiteral("cbFilterVenc") + Tab->objectName().mid(2), box);
        // The position of the chosen item is later passed to AecDueRange(), so the order of this
        // list and the cases there must agree.
        Due->addItems(AecDueRangeItems());
        auto* button = new QPushButton(QStringLiteral("..."), box);
        button->setToolTip(Hint);
        // Action is captured by value because the lambda outlives this call; going through
        // Execute() lets the button run whatever handler wireActions() sets afterwards.
        connect(button, &QPushButton::clicked, this, [Action] { Action->Execute(); });
        row->addWidget(new QLabel(QStringLiteral("Fecha consulta :"), box));
        row->addWidget(Date);
        row->addWidget(new QLabel(QStringLiteral("Vencimiento :"), box));
        row->addWidget(Due);
        row->addWidget(button);
        return box;
    };
    tsCuotas = new TTabSheet(pcData(), QStringLiteral("Cuotas a Fecha"));
    tsCuotas->setObjectName(QStringLiteral("tsCuotas"));
    auto* cuotas = new QVBoxLayout(tsCuotas);
    QGroupBox* cuotasPanel = panel(tsCuotas, QStringLiteral(" Saldos de Cuotas a Fecha"), edFecConsCuota,
                                   cbFilterVencCuota, acCuotasSaldos, QStringLiteral("Consultar saldos"));
    chkSaldoCero = CreateComponent<TCheckBox>(QStringLiteral("chkSaldoCero"), cuotasPanel);
    chkSaldoCero->setText(QStringLiteral("Sólo Saldo a Fecha > 0"));
    // Only the instalments tab has this box, so it is added to the finished strip, after the
    // button.
    cuotasPanel->layout()->addWidget(chkSaldoCero);
    cuotas->addWidget(cuotasPanel);
    tvCuotasAEC = CreateComponent<GridTableView>(QStringLiteral("tvCuotasAEC"), tsCuotas);
    tvCuotasAEC->SetDataSource(dsCuotasAECSaldos);
    tvCuotasAEC->SetColumns({column("RZ_SOC", QStringLiteral("Razón Social")),
                             column("CBTE_DSCR", QStringLiteral("Comprobante")),
                             column("CBTE_NRO", QStringLiteral("Número")), column("FEC_VENC", QStringLiteral("Fec. Venc.")),
                             column("IMPORTE", QStringLiteral("Importe")),
                             column("IMPUTFECHA", QStringLiteral("Monto Imput.")),
                             column("Saldo_Fecha", QStringLiteral("Saldo a fecha")),
                             column("SALDO_ACTUAL", QStringLiteral("Saldo Actual")),
                             column("LN_DESCRIPCION", QStringLiteral("Línea")), column("CBTE_ID", {}, false)});
    cuotas->addWidget(tvCuotasAEC, 1);

    tsAEC_Estados = new TTabSheet(pcData(), QStringLiteral("Estado de Préstamos"));
    tsAEC_Estados->setObjectName(QStringLiteral("tsAEC_Estados"));
    auto* estados = new QVBoxLayout(tsAEC_Estados);
    estados->addWidget(panel(tsAEC_Estados, QStringLiteral(" Estado de los Préstamos"), edFecConsAEC, cbFilterVencAEC,
                             acAEC_Estados, QStringLiteral("Consultar")));
    tvAEC_Estados = CreateComponent<GridTableView>(QStringLiteral("tvAEC_Estados"), tsAEC_Estados);
    tvAEC_Estados->SetDataSource(dsAEC_Estados);
    tvAEC_Estados->SetColumns({column("RZ_SOC", QStringLiteral("Razón Social")),
                               column("CBTE_DSCR", QStringLiteral("Comprobante")),
                               column("CBTE_NRO", QStringLiteral("Número")),
                               column("LN_DESCRIPCION", QStringLiteral("Línea")),
                               column("SALDO_ACTUAL", QStringLiteral("Saldo Actual")),
                               column("DIAS_MORA", QStringLiteral("Días Mora")),
                               column("AEC_EST_0", QStringLiteral("Estado 0")), column("AEC_EST_A", QStringLiteral("Estado A")),
                               column("AEC_EST_B", QStringLiteral("Estado B")), column("AEC_EST_C", QStringLiteral("Estado C")),
                               column("AEC_EST_D", QStringLiteral("Estado D")),
                               column("CAPITAL_VENCIDO", QStringLiteral("Capital Vencido")),
                               column("FEC_PAGO", QStringLiteral("Fec. Pago")), column("CBTE_ID", {}, false)});
    estados->addWidget(tvAEC_Estados, 1);
    // Each grid hands over its own dataset, so the voucher opened is the one on the current row of
    // that tab and not the one selected in the loan list.
    WireGridMouse(*tvCuotasAEC, [this] { ShowCbteFromDataSet(*tbCuotasAECSaldos); });
    WireGridMouse(*tvAEC_Estados, [this] { ShowCbteFromDataSet(*tbAEC_Estados); });
}

void TwndCliCbtesAEC::createNavGroups()
{
    using namespace CliCbtesAECUnit;
    // The base's data links share the group with the loan's operations.
    nbData()->SetCaption(QStringLiteral("Herramientas"));
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* dates = AddNavGroupFields(query);
    edFecIni = CreateComponent<TDateEdit>(QStringLiteral("edFecIni"), query);
    edFecFin = CreateComponent<TDateEdit>(QStringLiteral("edFecFin"), query);
    chkIncAnulados = CreateComponent<TCheckBox>(QStringLiteral("chkIncAnulados"), query);
    chkIncAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    dates->addRow(QStringLiteral("Desde :"), edFecIni);
    dates->addRow(QStringLiteral("Hasta :"), edFecFin);
    dates->addRow(chkIncAnulados);
    query->AddLink(acConsulta);

    // Must exist before wireActions() and openLookups(), which both use it without testing for
    // null.
    m_listados = std::make_unique<LoanReportsNavGroup>(*this);
}

// True when the loan list tab is in front and has rows. It keeps the voucher actions off while
// another tab is showing, where the user would not see which loan they apply to.
bool TwndCliCbtesAEC::onData() const
{
    return pcData()->currentWidget() == tsData() && CliCbtesAECUnit::listed(tbCliCbteAEC);
}

void TwndCliCbtesAEC::wireActions()
{
    using namespace CliCbtesAECUnit;
    // Loans are neither created nor deleted from this window, so the base's two actions are
    // hidden.
    acInsert()->SetVisible(false);
    acDelete()->SetVisible(false);
    acConsulta->SetOnExecute([this](TAction&) { Consulta(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    // Tests its own preconditions when run: the loan tab in front, a row present, and a state
    // other than 0. The list is refreshed only when the editor closes with mrOk, so cancelling
    // costs no new query.
    acEdit()->SetOnExecute([this](TAction&) {
        if (!onData() || tbCliCbteAEC->FieldByName(QStringLiteral("CBTE_EST_ID"))->AsInteger() == 0)
            return;
        if (TdlgCbteEdit::ExecuteEdit(tbCliCbteAEC->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger()) == mrOk)
            tbCliCbteAEC->Refresh();
    });
    // Needs only a loaded list, not the loan tab in front, unlike editing.
    acView()->SetOnExecute([this](TAction&) {
        if (listed(tbCliCbteAEC))
            ShowCbteFromDataSet(*tbCliCbteAEC);
    });
    // Like the reprint and accounting entry handlers below, this reads the current row without
    // testing for one. It counts on the matching OnUpdate handler, which disables the action
    // whenever onData() is false.
    acAnularCbte->SetOnExecute([this](TAction&) {
        AnularCbte(tbCliCbteAEC->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(),
                   Format(QStringLiteral("¿ Anula el comprobante: %s ?"),
                          {tbCliCbteAEC->FieldByName(QStringLiteral("CbteDscrNro"))->AsString()}),
                   *tbCliCbteAEC, true);
    });
    acAnularCbte->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(onData() && ::UserSession().CanAnnul()); });
    acRePrint->SetOnExecute([this](TAction&) {
        PrintCbte(tbCliCbteAEC->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(),
                  tbCliCbteAEC->FieldByName(QStringLiteral("TAL_ID"))->AsInteger(),
                  tbCliCbteAEC->FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger());
    });
    acRePrint->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(onData()); });
    acCblAsiento->SetOnExecute([this](TAction&) {
        CblService().GenerateCbteAsiento(tbCliCbteAEC->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(), 0, true);
    });
    acDelAsiento->SetOnExecute([this](TAction&) {
        CblService().DeleteCbteAsiento(tbCliCbteAEC->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(), true);
    });
    // Generating and deleting an entry share one enabling rule: a loan on the visible list and the
    // right to manage entries.
    for (TAction* entry : {acCblAsiento, acDelAsiento})
        entry->SetOnUpdate(
            [this](TAction& Sender) { Sender.SetEnabled(onData() && CblService().CanManageAsientos()); });
    acCuotasSaldos->SetOnExecute([this](TAction&) { CuotasSaldos(); });
    acAEC_Estados->SetOnExecute([this](TAction&) { AEC_Estados(); });
    // Preview() calls back with the report's id and its variables, and ReportVariables() fills
    // them at that point, so the report sees the selection as it is when printed.
    m_listados->acPrint->SetOnExecute([this](TAction&) {
        m_listados->Preview([this](int RepSysID, TVariables& Variables) { ReportVariables(RepSysID, Variables); });
    });
    for (TAction* action : {acAnularCbte, acRePrint, acCblAsiento, acDelAsiento})
        nbData()->AddLink(action);
}

void TwndCliCbtesAEC::FormCreate()
{
    using namespace CliCbtesAECUnit;
    // The base goes first; the settings below then apply on top of whatever it sets up.
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Préstamos - Consultas"));
    // The session's work date, not the computer's clock, is the starting date of all four fields.
    const TDateTime today = ::UserSession().GetWorkDate();
    for (TDateEdit* date : {edFecIni, edFecFin, edFecConsCuota, edFecConsAEC})
        date->setText(DateToStr(today));
    // The two tabs start on different due ranges: the first item for the instalment balances and
    // the second for the loan states.
    cbFilterVencCuota->setCurrentIndex(0);
    cbFilterVencAEC->setCurrentIndex(1);
    chkAyudasConSaldo->setChecked(true);
    chkSaldoCero->setChecked(true);
    openLookups();
    const bool administrator = ::UserSession().InGroup(UserAdministrators);
    tsCuotas->SetTabVisible(administrator);
    tsAEC_Estados->SetTabVisible(administrator);
    SetTabCaptionNumbers(pcData(), 0);
}

// Opens the report lists and adds a "none" agreement with key 0 to the client agreements. The
// added row is posted to the local dataset only.
void TwndCliCbtesAEC::openLookups()
{
    m_listados->Open(::UserSession().GetWorkDate());
    // A local "none" choice, never saved.
    TFBClientDataSet& agreements = *m_listados->tbConvenioCli;
    // The server sends its key and computed names read-only, and a new row
    // takes a temporary key; this row is the client's own, so it writes them.
    const struct
    {
        const char* name;
        Variant value;
    } local[] = {{"CONV_ID", 0},
                 {"CONVENIO_TIPO", QStringLiteral("1")},
                 {"RZ_SOC", QStringLiteral("NINGUNO...")},
                 {"CONV_DSCR", QStringLiteral("NINGUNO...")}};
    // Remembers just the fields that were unlocked here, so that fields already writable are not
    // made read-only afterwards.
    QList<TField*> locked;
    for (const auto& value : local)
        if (TField* field = agreements.FindField(QString::fromLatin1(value.name)); field && field->ReadOnly()) {
            field->SetReadOnly(false);
            locked.append(field);
        }
    // Restores the read-only flags on leaving the function, even if Append or Post throws. It is
    // declared before the row is written but runs after Post(), and "locked" is declared earlier
    // still, so it is alive when the guard uses it.
    const auto relock = qScopeGuard([&locked] {
        for (TField* field : locked)
            field->SetReadOnly(true);
    });
    agreements.Append();
    // A field the server did not send is skipped, so the row is still added with the fields that
    // do exist.
    for (const auto& value : local)
        if (TField* field = agreements.FindField(QString::fromLatin1(value.name)))
            field->SetValue(value.value);
    agreements.Post();
}

void TwndCliCbtesAEC::FormClose(TCloseAction& action)
{
    m_listados->Close();
    for (TFBClientDataSet* dataSet : {tbCuotasAECSaldos, tbAEC_Estados, tbCliCbteAEC})
        dataSet->Close();
    TSearchBrowser::FormClose(action);
}

// Adds the user and, if ticked, the balance conditions to a search started by the base class.
// Existing conditions are not cleared here: these come on top of those already on the dataset.
void TwndCliCbtesAEC::BeforeSearch()
{
    TSearchBrowser::BeforeSearch();
    tbCliCbteAEC->Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
    if (chkAyudasConSaldo->isChecked())
        AddSaldoConditions();
}

// Keeps loans with a balance above zero that are in neither state 0 nor state 9. One in state 14
// owing 500 passes; one in state 9 owing the same does not.
void TwndCliCbtesAEC::AddSaldoConditions()
{
    tbCliCbteAEC->AddCondition(QStringLiteral("VW_CBTES.SALDO"), 0, coGreater, false);
    tbCliCbteAEC->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"), Variant::arrayOf({0, 9}), coNotInList, false);
}

// Runs the query by issue date from the navigation bar. Old conditions are cleared first, since
// AddCondition adds to what is there and a second query would otherwise be narrowed by the first.
void TwndCliCbtesAEC::Consulta()
{
    using namespace CliCbtesAECUnit;
    const TDateTime from = DateFromOrMin(TypedDate(edFecIni->text()));
    const TDateTime to = DateToOrMax(TypedDate(edFecFin->text()));
    const auto hourglass = NewCursorSnapshot();
    tbCliCbteAEC->Close();
    tbCliCbteAEC->ClearConditions();
    tbCliCbteAEC->Params().ParamByName(QStringLiteral("USR_ID")).SetValue(::UserSession().UsrID);
    tbCliCbteAEC->AddCondition(QStringLiteral("VW_CBTES.FEC_EMISION"), Variant::arrayOf({from, to}), coBetween, false);
    // Leaves out state 0 only; state 9 still comes. Ticking the box brings state 0 back only if
    // the balance box is unticked, because AddSaldoConditions() excludes that state as well.
    if (!chkIncAnulados->isChecked())
        tbCliCbteAEC->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coGreater, false);
    if (chkAyudasConSaldo->isChecked())
        AddSaldoConditions();
    SetFetchAll(true);
    tbCliCbteAEC->Open();
}

// Opens the options dialog with the period typed in the navigation bar and queries by what it
// returns. Anything but mrOk leaves the present list untouched, because nothing is closed until
// the dialog has been accepted.
void TwndCliCbtesAEC::CustomSearch()
{
    using namespace CliCbtesAECUnit;
    Variant conditions;
    if (ExecuteWithResult<TdlgCbteAecFiltro>({DateFromOrMin(TypedDate(edFecIni->text())), DateToOrMax(TypedDate(edFecFin->text()))},
                                             conditions)
        != mrOk)
        return;
    const auto hourglass = NewCursorSnapshot();
    tbCliCbteAEC->Close();
    tbCliCbteAEC->ClearConditions();
    // Unpacks the triples made by BuildConditions(): field, value, operator. The operator travels
    // as an int inside the Variant and is narrowed back to the quint8 that AddCondition is given.
    for (const Variant& condition : conditions.array())
        tbCliCbteAEC->AddCondition(condition[0].toString(), condition[1], quint8(condition[2].toInt()), true);
    if (chkAyudasConSaldo->isChecked())
        AddSaldoConditions();
    SetFetchAll(true);
    tbCliCbteAEC->Open();
}

// Queries the instalment balances at a date. The BeforeGetRecords handler adds the zero-balance
// choice when the rows are fetched.
void TwndCliCbtesAEC::CuotasSaldos()
{
    using namespace CliCbtesAECUnit;
    const TDateTime typed = TypedDate(edFecConsCuota->text());
    // With no usable date typed, the query falls back on the work date; the due range below is
    // then computed from that same date.
    const TDateTime query = typed.value() > 0 ? typed : ::UserSession().GetWorkDate();
    const auto [from, to] = AecDueRange(cbFilterVencCuota->currentIndex(), query);
    const auto hourglass = NewCursorSnapshot();
    tbCuotasAECSaldos->Close();
    tbCuotasAECSaldos->ClearConditions();
    TParams& params = tbCuotasAECSaldos->Params();
    params.ParamByName(QStringLiteral("FEC_CONS")).SetValue(query);
    params.ParamByName(QStringLiteral("DESDE")).SetValue(from);
    params.ParamByName(QStringLiteral("HASTA")).SetValue(to);
    tbCuotasAECSaldos->Open();
}

// Works like CuotasSaldos(), but the rows come from a call on TMDQ instead of a provider with
// parameters.
void TwndCliCbtesAEC::AEC_Estados()
{
    using namespace CliCbtesAECUnit;
    const TDateTime typed = TypedDate(edFecConsAEC->text());
    const TDateTime query = typed.value() > 0 ? typed : ::UserSession().GetWorkDate();
    const auto [from, to] = AecDueRange(cbFilterVencAEC->currentIndex(), query);
    const auto hourglass = NewCursorSnapshot();
    // The packet is fetched before the old rows are dropped, so if the call throws, the tab keeps
    // showing the previous result.
    const Variant packet = RequireModule<TMDQ>().GetAecEstados(query, from, to);
    tbAEC_Estados->Close();
    tbAEC_Estados->SetData(packet);
}

// Passes the ids of the selected loans to the report group, which fills the variables for the
// given report.
void TwndCliCbtesAEC::ReportVariables(int RepSysID, TVariables& variables) const
{
    m_listados->ReportVariables(RepSysID, LoanReportsNavGroup::VoucherIds(*tbCliCbteAEC, SelectedBookmarks()),
                                variables);
    // The loan reports also print the agreement's name.
    variables.SetValue(QStringLiteral("CONVENIO"), m_listados->cbConvenio->currentText());
}

#include "moc_uCliCbtesAEC.cpp"
