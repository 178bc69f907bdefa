/*
 * Builds and runs a window that lists members, generates service vouchers for the selected ones,
 * searches the issued and generated vouchers, and prints reports. The constructor wires remote
 * data sets, grids, tabs and actions without opening a data set; FormCreate then fills in dates
 * and defaults and opens the lookup lists. Searches follow one path: close the data set, rebuild
 * its conditions or parameters from the controls, and open it again. Generation reads the panel
 * and the grid selection, asks for confirmation, and hands the ids to the MDC module, which
 * reports progress back through a callback. The lookup boxes on the different tabs share one list
 * of voucher definitions, and m_prcCbteDefIDs stands in for a definition when none is chosen.
 */
#include "qntrcli/services/uCliServicios.h"

#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uFrameOrderComboBox.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/services/GenSelection.h"
#include "qntrcli/services/uCliServiciosArch.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridRowEnter.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QDate>
#include <QHBoxLayout>
#include <QTabBar>
#include <QFormLayout>
#include <QGroupBox>
#include <QStackedWidget>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace CliServiciosUnit {

// Sent as PRC_ID when the lists are opened, used to obtain m_prcCbteDefIDs, and added as a
// condition when concepts are searched, so these must agree on one value.
constexpr int ServicesProcess = 83;
// Compared with the result of fPagoID, not with the sale condition key; generate and
// condVtaChanged both depend on that distinction.
constexpr int CashPayment = 1;
// A COND_VTA_ID key, preselected in cbFPago when the window opens. It belongs to a different key
// set from CashPayment, although both are small integers.
constexpr int AccountCondition = 2;
constexpr int CashAccountType = 1;
// The one CBTEDEF_ID for which generate takes chkCredVig into account.
constexpr int LoanDefinition = 1;

TField* field(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

void setDate(TDateEdit& Edit, TDateTime Date) { GenSetDate(Edit, Date); }

// Creates the box under the form's component name and ties it to a key and a list source. List may
// name several fields separated by semicolons, as cbFPago does. The source's data set may still be
// closed here, so openLists calls RefreshList after opening it.
TLookupComboBox* lookup(TCustomWinForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                        const QString& Key, const QString& List)
{
    auto* box = Form.CreateComponent<TLookupComboBox>(Name, Parent);
    box->SetListSource(Source);
    box->SetKeyFieldNames(Key);
    box->SetListFieldNames(List);
    return box;
}

// Links data set, connection and source but leaves the data set closed. Fetching on demand is
// switched off, unlike the member list, which is set up by hand in the constructor with its own
// packet size.
void remoteList(TFBClientDataSet& DataSet, TDataSource& Source, TSharedConnection& Module, const QString& Provider)
{
    DataSet.SetRemoteServer(&Module);
    DataSet.SetProviderName(Provider);
    DataSet.SetFetchOnDemand(false);
    Source.SetDataSet(&DataSet);
}

// Reopens a list for this process. FindParam may return null, so one routine serves lists with
// different parameters: tbCbteGruposPrc gets PRC_ID 83 and an empty PRCSEC_ID, while tbReportes
// has just PRC_ID and the second name is skipped.
void openWithProcess(TFBClientDataSet& DataSet)
{
    // Closing first makes the reopened list use the new parameter values instead of keeping the
    // rows already loaded.
    DataSet.Close();
    for (const char* name : {"PRC_ID", "PRCSEC_ID"})
        if (TParam* param = DataSet.Params().FindParam(QString::fromLatin1(name)))
            param->SetValue(QString::fromLatin1(name) == u"PRC_ID" ? Variant(ServicesProcess) : Variant());
    DataSet.Open();
}

// Holds bare pointers, not copies, so the strings must outlive the call to addColumns; the tables
// in this window use literals, which do.
struct CaptionedColumn
{
    const char* field;
    const char* caption; // empty: the field's own label
};

// Appends the columns with the window's captions; the footer counts the
// counted field and sums the amounts and balances when Summed.
void addColumns(GridTableView& Grid, std::initializer_list<CaptionedColumn> Columns, const char* Counted = nullptr)
{
    for (const CaptionedColumn& column : Columns) {
        GridColumn item;
        item.fieldName = QString::fromLatin1(column.field);
        item.caption = QString::fromUtf8(column.caption);
        // qstrcmp compares the characters, since equal literals need not share an address. The
        // counted field is tested first, so it gets a count even if it were an amount. With
        // "CBTE_ID" counted, CBTE_ID shows a count, IMPORTE and SALDO show sums, and the other
        // columns stay blank in the footer.
        if (Counted && qstrcmp(column.field, Counted) == 0)
            item.footerSummary = TcxSummaryKind::skCount;
        else if (Counted && (qstrcmp(column.field, "IMPORTE") == 0 || qstrcmp(column.field, "SALDO") == 0))
            item.footerSummary = TcxSummaryKind::skSum;
        Grid.AddColumn(item);
    }
    // Without a counted field no summary was set above, so the footer is left as it was.
    if (Counted)
        Grid.SetFooterVisible(true);
}

// Tab walks the controls in the order given, which is the order they show
// in: controls made for other places, or moved since, keep their creation's.
void walkInOrder(std::initializer_list<QWidget*> Controls)
{
    // Links neighbours pairwise, so three controls give two setTabOrder calls. The pairs must be
    // set from first to last, because each call places its second control right after its first.
    QWidget* previous = nullptr;
    for (QWidget* control : Controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

// The chosen key of a box, -1 when none is chosen.
int chosen(const TLookupComboBox& Box)
{
    // Reads the key rather than the list index. Callers that need a choice test for values below
    // 1, so a key of 0 counts as no choice for them as well; generate passes -1 on for an
    // agreement or group left blank.
    const Variant value = Box.EditValue();
    return value.isEmptyOrNull() ? -1 : value.toInt();
}

// A voucher of the list opens in its viewer on a double click or on Enter.
void opensVouchers(GridTableView& Grid, TDataSource& Vouchers)
{
    // The data set is looked up when the event happens, not now, so the handler follows whatever
    // the source is attached to. The source is captured by reference and must live as long as the
    // grid's handlers. An empty or closed list makes the gesture do nothing.
    const auto open = [&Vouchers] {
        TClientDataSet* rows = Vouchers.DataSet();
        if (rows && rows->Active() && !rows->IsEmpty())
            ShowCbteFromDataSet(*rows);
    };
    WireGridMouse(Grid, open);
    WireGridRowEnter(Grid, open);
}

} // namespace CliServiciosUnit

// The three connections share one parent: MDQ supplies members and vouchers, MDL the lookup lists
// and MDR the report list. Data sets keep pointers to these members, so the connections must stay
// alive while the data sets are in use.
TwndCliServicios::TwndCliServicios(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliGenCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliGenCuotas")))
    , dsCliGenCuotas(CreateComponent<TDataSource>(QStringLiteral("dsCliGenCuotas")))
    , tbCbteDefPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefPrc")))
    , dsCbteDefPrc(CreateComponent<TDataSource>(QStringLiteral("dsCbteDefPrc")))
    , tbCbteGruposPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteGruposPrc")))
    , dsCbteGruposPrc(CreateComponent<TDataSource>(QStringLiteral("dsCbteGruposPrc")))
    , tbConvenioCli(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenioCli")))
    , dsConvenioCli(CreateComponent<TDataSource>(QStringLiteral("dsConvenioCli")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , dsCondVta(CreateComponent<TDataSource>(QStringLiteral("dsCondVta")))
    , tbCliCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCuotas")))
    , dsCliCuotas(CreateComponent<TDataSource>(QStringLiteral("dsCliCuotas")))
    , tbCliCuotasPorMes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCuotasPorMes")))
    , dsCliCuotasPorMes(CreateComponent<TDataSource>(QStringLiteral("dsCliCuotasPorMes")))
    , tbCbtesGen(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesGen")))
    , dsCbtesGen(CreateComponent<TDataSource>(QStringLiteral("dsCbtesGen")))
    , tbCbtesGenDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesGenDet")))
    , dsCbtesGenDet(CreateComponent<TDataSource>(QStringLiteral("dsCbtesGenDet")))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar")))
    , acPrintList(CreateAction(QStringLiteral("acPrintList"), QStringLiteral("Vista Previa")))
    , acSearchCbtes(CreateAction(QStringLiteral("acSearchCbtes"), QStringLiteral("Buscar")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular comprobante")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Reimprimir")))
    , acGenFromFile(CreateAction(QStringLiteral("acGenFromFile"), QStringLiteral("Generar desde archivo")))
    , acSearchTotMes(CreateAction(QStringLiteral("acSearchTotMes"), QStringLiteral("Buscar")))
    , acSearchCbtesGen(CreateAction(QStringLiteral("acSearchCbtesGen"), QStringLiteral("Comprobantes")))
    , acSearchCbtesGenDet(CreateAction(QStringLiteral("acSearchCbtesGenDet"), QStringLiteral("Conceptos")))
    , acSearchCbtesGenAll(CreateAction(QStringLiteral("acSearchCbtesGenAll"), QStringLiteral("Buscar")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDR(MD().SharedConnectionParent(), QStringLiteral("rdmMDR"))
{
    using namespace CliServiciosUnit;
    tbCliGenCuotas->SetRemoteServer(&m_shcMDQ);
    tbCliGenCuotas->SetProviderName(QStringLiteral("prCliGenCuotas"));
    // Members arrive in packets of 20 rows, so a long list need not be loaded at once;
    // DataSetAfterGetParams is hooked into the fetches through AfterGetParams.
    tbCliGenCuotas->SetPacketRecords(20);
    tbCliGenCuotas->AfterGetParams = [this](TClientDataSet& DataSet, Variant& OwnerData) {
        DataSetAfterGetParams(DataSet, OwnerData);
    };
    dsCliGenCuotas->SetDataSet(tbCliGenCuotas);
    remoteList(*tbCbteDefPrc, *dsCbteDefPrc, m_shcMDL, QStringLiteral("prCbteDefPrc"));
    // The parameter has to be created here, because openWithProcess sets only those it finds and
    // would otherwise open the list with no process.
    tbCbteDefPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    remoteList(*tbCbteGruposPrc, *dsCbteGruposPrc, m_shcMDL, QStringLiteral("prCbteGruposPrc"));
    tbCbteGruposPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    tbCbteGruposPrc->Params().CreateParam(ftSmallint, QStringLiteral("PRCSEC_ID"), TParamType::Input);
    remoteList(*tbConvenioCli, *dsConvenioCli, m_shcMDL, QStringLiteral("prConvenioCli"));
    remoteList(*tbReportes, *dsReportes, m_shcMDR, QStringLiteral("prReportes"));
    remoteList(*tbCliCuotas, *dsCliCuotas, m_shcMDQ, QStringLiteral("prCliCuotas"));
    remoteList(*tbCliCuotasPorMes, *dsCliCuotasPorMes, m_shcMDQ, QStringLiteral("prCliCuotasPorMes"));
    // FEC_INI is a plain date, but FEC_FIN is a date with time because searchTotMes sends the last
    // millisecond of the year; a date type would not carry that time.
    tbCliCuotasPorMes->Params().CreateParam(ftInteger, QStringLiteral("CBTEDEF_ID"), TParamType::Input);
    tbCliCuotasPorMes->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    tbCliCuotasPorMes->Params().CreateParam(ftDateTime, QStringLiteral("FEC_FIN"), TParamType::Input);
    // Uses the same provider as tbCliCuotas but is a separate data set, so searching one tab does
    // not replace the rows or conditions of the other.
    remoteList(*tbCbtesGen, *dsCbtesGen, m_shcMDQ, QStringLiteral("prCliCuotas"));
    remoteList(*tbCbtesGenDet, *dsCbtesGenDet, m_shcMDQ, QStringLiteral("prCliCuotasDet"));
    for (TFBClientDataSet* vouchers : {tbCliCuotas, tbCbtesGen, tbCbtesGenDet})
        GenShowPeriodColumn(*vouchers);
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);

    grdBrowser()->SetDataSource(dsCliGenCuotas);
    // Generation and reports both work on the set of selected rows, which they read through
    // SelectedClientIDs.
    grdBrowser()->SetMultiSelect(true);
    addColumns(*grdBrowser(),
               {{"COD_CLI", "Cód."}, {"RZ_SOC", "Razón Social"}, {"ABREV", "Abrev."}, {"CLI_ESTADO", "Estado"},
                {"DOMICILIO", "Domicilio"}, {"NRO_TEL", "Teléfono"}, {"FEC_ALTA", "Fec. Alta"}, {"FEC_BAJA", "Fec. Baja"},
                {"CTA_ID", "CtaCteID"}, {"CTA_ESTADO", "Estado Cta."}, {"CONV_DSCR", "Convenio"},
                {"LOCALIDAD", "Localidad"}, {"PROVINCIA", "Provincia"}, {"ZONA", "Zona"}, {"MAIL", "Mail"},
                {"SUCURSAL", "Sucursal"}});
    // A member's name and address show whole; the grid scrolls sideways for the rest.
    grdBrowser()->SetFitToRows({QStringLiteral("RZ_SOC"), QStringLiteral("DOMICILIO")});
    // The work date is read whenever a cell is styled, not captured once, so the marking follows a
    // change of the session's date while the window is open.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawFecBajaCell(grdBrowser()->Columns(), row, style, ::UserSession().GetWorkDate());
    });
    // The generation panel is built first because the tab-change handlers connected in the next
    // two calls read cbCbtesTipos, which must exist by the time they run.
    createGenerationPanel();
    createIssuedTab();
    createTotalsTab();
    createGeneratedTab();
    createNavGroups();

    acGenerar->SetOnExecute([this](TAction&) { generate(); });
    // Updating the action rather than the button keeps btnGenerar in step with the selection; it
    // is disabled while no row is selected.
    acGenerar->SetOnUpdate([this](TAction& action) { action.SetEnabled(grdBrowser()->SelectedRowCount() > 0); });
    acPrintList->SetOnExecute([this](TAction&) { printList(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { GenCustomSearch(*tbCliGenCuotas); });
}

// The progress callback set in FormCreate captures this window, so it must be removed before the
// window goes away or a later progress report would call into a destroyed object.
TwndCliServicios::~TwndCliServicios()
{
    // Find is used so that closing the window copes with a module that does not exist; in that
    // case there is nothing to detach.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->OnServiciosProgress = nullptr;
}

// Builds the strip of inputs that generate reads, placed under the member grid in the tsData page.
// Values are left for FormCreate and openLists to fill in; what matters here is that the signals
// are connected last.
void TwndCliServicios::createGenerationPanel()
{
    using namespace CliServiciosUnit;
    pnlGenerar = new QWidget(tsData());
    pnlGenerar->setObjectName(QStringLiteral("pnlGenerar"));
    auto* grid = new QGridLayout(pnlGenerar);
    cbCbtesTipos = lookup(*this, QStringLiteral("cbCbtesTipos"), pnlGenerar, dsCbteDefPrc, QStringLiteral("CBTEDEF_ID"),
                          QStringLiteral("CBTEDEF_DSCR"));
    cbCliConvenios = lookup(*this, QStringLiteral("cbCliConvenios"), pnlGenerar, dsConvenioCli,
                            QStringLiteral("CONV_ID"), QStringLiteral("CONV_DSCR"));
    cbMeses = CreateComponent<TComboBox>(QStringLiteral("cbMeses"), pnlGenerar);
    // The list position is zero-based, so Periodo adds 1 to obtain the month number.
    cbMeses->addItems(GenMonthNames());
    seAnos = CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), pnlGenerar);
    seAnos->SetRange(1900, 2100);
    edFecVenc = CreateComponent<TDateEdit>(QStringLiteral("edFecVenc"), pnlGenerar);
    // The due date is calculated by showFecVenc and never typed by the user; paintFecVenc reads it
    // back from the text of this control.
    edFecVenc->setEnabled(false);
    edFecEmision = CreateComponent<TDateEdit>(QStringLiteral("edFecEmision"), pnlGenerar);
    // Two list fields are shown together, the sale condition and its form of payment, while the
    // key remains that of the condition alone.
    cbFPago = lookup(*this, QStringLiteral("cbFPago"), pnlGenerar, dsCondVta, QStringLiteral("COND_VTA_ID"),
                     QStringLiteral("COND_VTA;FORMA_PAGO"));
    frmCta = new TfrmCuenta(pnlGenerar);
    frmCta->setObjectName(QStringLiteral("frmCta"));
    cbCbteGrupos = lookup(*this, QStringLiteral("cbCbteGrupos"), pnlGenerar, dsCbteGruposPrc,
                          QStringLiteral("CBTEGRP_ID"), QStringLiteral("GRP_DSCR"));
    chkCredVig = CreateComponent<TCheckBox>(QStringLiteral("chkCredVig"), pnlGenerar);
    chkCredVig->setText(QStringLiteral(" Sólo con créd. vigentes"));
    chkCredVig->setToolTip(QStringLiteral("Generar cuota social sólo a socios con préstamos vigentes"));
    btnGenerar = CreateComponent<TButton>(QStringLiteral("btnGenerar"), pnlGenerar);
    btnGenerar->SetAction(acGenerar);
    lbFecVenc = new QLabel(QStringLiteral("Fec. Venc. :"), pnlGenerar);
    const auto label = [this](const QString& text) { return new QLabel(text, pnlGenerar); };
    grid->addWidget(label(QStringLiteral("Comprobante :")), 0, 0);
    grid->addWidget(cbCbtesTipos, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Convenio :")), 0, 3);
    grid->addWidget(cbCliConvenios, 0, 4);
    grid->addWidget(label(QStringLiteral("Grupo :")), 0, 5);
    grid->addWidget(cbCbteGrupos, 0, 6);
    grid->addWidget(label(QStringLiteral("Período :")), 1, 0);
    grid->addWidget(cbMeses, 1, 1);
    grid->addWidget(seAnos, 1, 2);
    grid->addWidget(lbFecVenc, 1, 3);
    grid->addWidget(edFecVenc, 1, 4);
    grid->addWidget(label(QStringLiteral("Fec. Emisión :")), 1, 5);
    grid->addWidget(edFecEmision, 1, 6);
    grid->addWidget(label(QStringLiteral("Cond. Venta :")), 2, 0);
    grid->addWidget(cbFPago, 2, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Caja :")), 2, 3);
    grid->addWidget(frmCta, 2, 4);
    grid->addWidget(chkCredVig, 2, 5);
    grid->addWidget(btnGenerar, 2, 6);
    pgbGenerar = new QProgressBar(pnlGenerar);
    pgbGenerar->setObjectName(QStringLiteral("pgbGenerar"));
    grid->addWidget(pgbGenerar, 3, 0, 1, 7);
    pgbGenerar->hide(); // shown while a generation runs
    tsData()->layout()->addWidget(pnlGenerar);

    // Connected after every control exists: filling cbMeses and raising the year to its minimum of
    // 1900 already emit change signals, and showFecVenc would then use controls not yet created.
    // The casts give the braced list a single element type, since the boxes belong to two classes.
    for (QComboBox* box : {static_cast<QComboBox*>(cbCbtesTipos), static_cast<QComboBox*>(cbCbteGrupos),
                           static_cast<QComboBox*>(cbMeses)})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { showFecVenc(); });
    connect(seAnos, &QSpinBox::valueChanged, this, [this] { showFecVenc(); });
    // The due date depends on the definition and the period, not on the emission date, so here it
    // is enough to repaint the warning without recalculating.
    connect(edFecEmision, &QLineEdit::textChanged, this, [this] { paintFecVenc(); });
    connect(cbFPago, &QComboBox::currentIndexChanged, this, [this] { condVtaChanged(); });
    // cbCbteGrupos was created after cbMeses but sits in the row above it, so creation order would
    // send Tab to the wrong place.
    walkInOrder({cbCliConvenios, cbCbteGrupos, cbMeses});
}

// Adds a tools group, whose actions work on the issued vouchers, and a listing group, whose fields
// are read by printList. The fields are created on the window first and moved into the group by
// its form layout.
void TwndCliServicios::createNavGroups()
{
    using namespace CliServiciosUnit;
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"));
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"));
    frmOrderCombo = new TfrmOrderComboBox(this);
    frmOrderCombo->setObjectName(QStringLiteral("frmOrderCombo"));
    cbConvenio = lookup(*this, QStringLiteral("cbConvenio"), this, dsConvenioCli, QStringLiteral("CONV_ID"),
                        QStringLiteral("CONV_DSCR"));
    cbReportes = lookup(*this, QStringLiteral("cbReportes"), this, dsReportes, QStringLiteral("REP_SYS_ID"),
                        QStringLiteral("REP_SYS"));
    acSearchCbtes->SetHint(QStringLiteral("Buscar"));
    acSearchCbtes->SetOnExecute([this](TAction&) { searchCbtes(); });
    acCbteAnular->SetHint(QStringLiteral("Anula el comprobante seleccionado"));
    acPrint->SetHint(QStringLiteral("Reimprimir el comprobante seleccionado"));
    // Annulling and reprinting act on the current row of tbCliCuotas. Their execute handlers read
    // that row without testing it, so this condition is their precondition: the issued tab is in
    // front and its list is open and not empty.
    const auto listed = [this] { return showingIssued() && tbCliCuotas->Active() && !tbCliCuotas->IsEmpty(); };
    // Annulling also needs the user's right, asked again at each update so that the action follows
    // the current session.
    acCbteAnular->SetOnUpdate(
        [listed](TAction& action) { action.SetEnabled(listed() && ::UserSession().CanAnnul()); });
    acPrint->SetOnUpdate([listed](TAction& action) { action.SetEnabled(listed()); });
    acCbteAnular->SetOnExecute([this](TAction&) {
        // The five-argument form of arg replaces the markers in one pass, so a percent sign inside
        // a description is not taken for another marker. With the values Cuota, X, 1, 25 and C the
        // name reads "Cuota X 1-25-C".
        const QString name = QStringLiteral("%1 %2 %3-%4-%5")
                                 .arg(field(*tbCliCuotas, "CBTE_DSCR")->AsString(),
                                      field(*tbCliCuotas, "CBTE_CLASIF")->AsString(),
                                      field(*tbCliCuotas, "CBTE_PTOVTA")->AsString(),
                                      field(*tbCliCuotas, "CBTE_NRO")->AsString(),
                                      field(*tbCliCuotas, "CBTE_LETRA")->AsString());
        AnularCbte(field(*tbCliCuotas, "CBTE_ID")->AsInteger(), QStringLiteral("¿ Anula el comprobante: %1 ?").arg(name),
                   *tbCliCuotas, false);
    });
    acPrint->SetOnExecute([this](TAction&) {
        PrintCbte(field(*tbCliCuotas, "CBTE_ID")->AsInteger(), field(*tbCliCuotas, "TAL_ID")->AsInteger(),
                  field(*tbCliCuotas, "CBTEDEF_ID")->AsInteger());
    });
    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    tools->AddLink(acCbteAnular);
    tools->AddLink(acPrint);
    acGenFromFile->SetOnExecute([](TAction&) { ExecuteNoParams<TdlgCliServiciosArch>(); });
    tools->AddLink(acGenFromFile);
    TNavBarGroup* lists = nbNavBar()->AddGroup(QStringLiteral("Listados"));
    InsertComponent(lists, QStringLiteral("nbListados"));
    QFormLayout* fields = AddNavGroupFields(lists);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(QStringLiteral("Ordenar por :"), frmOrderCombo);
    fields->addRow(QStringLiteral("Convenio :"), cbConvenio);
    fields->addRow(QStringLiteral("Reporte :"), cbReportes);
    lists->AddLink(acPrintList);
    // Adding the fields to the form layout gives them a new parent, so the order is set once they
    // are in place. The order box is a frame, and it is its inner combo that takes the focus.
    walkInOrder({edDesde, edHasta, frmOrderCombo->cbFieldsOrder(), cbConvenio, cbReportes});
}

// Builds the tab listing the vouchers of the member who is current in the browser. It has no
// member selector of its own: searchCbtes takes the member from tbCliGenCuotas.
void TwndCliServicios::createIssuedTab()
{
    using namespace CliServiciosUnit;
    pcData()->tabBar()->show();
    tsCbtesEmitidos = new TTabSheet(pcData(), QStringLiteral("Comprobantes emitidos por socio"));
    tsCbtesEmitidos->setObjectName(QStringLiteral("tsCbtesEmitidos"));
    auto* layout = new QVBoxLayout(tsCbtesEmitidos);
    lbCodRzSoc = new QLabel(tsCbtesEmitidos);
    lbCodRzSoc->setObjectName(QStringLiteral("lbCodRzSoc"));
    auto* bar = new QHBoxLayout;
    cbCbteDef = lookup(*this, QStringLiteral("cbCbteDef"), tsCbtesEmitidos, dsCbteDefPrc, QStringLiteral("CBTEDEF_ID"),
                       QStringLiteral("CBTEDEF_DSCR"));
    edFecIni = CreateComponent<TDateEdit>(QStringLiteral("edFecIni"), tsCbtesEmitidos);
    edFecFin = CreateComponent<TDateEdit>(QStringLiteral("edFecFin"), tsCbtesEmitidos);
    chkIncluirAnulados = CreateComponent<TCheckBox>(QStringLiteral("chkIncluirAnulados"), tsCbtesEmitidos);
    chkIncluirAnulados->setText(QStringLiteral(" Incluir anulados"));
    auto* search = CreateComponent<TButton>(QStringLiteral("btnSearchCbtes"), tsCbtesEmitidos);
    search->SetAction(acSearchCbtes);
    bar->addWidget(new QLabel(QStringLiteral("Comprobante :"), tsCbtesEmitidos));
    bar->addWidget(cbCbteDef, 1);
    bar->addWidget(new QLabel(QStringLiteral("Desde : "), tsCbtesEmitidos));
    bar->addWidget(edFecIni);
    bar->addWidget(new QLabel(QStringLiteral("Hasta : "), tsCbtesEmitidos));
    bar->addWidget(edFecFin);
    bar->addWidget(chkIncluirAnulados);
    bar->addWidget(search);
    tvCliServicios = CreateComponent<GridTableView>(QStringLiteral("tvCliServicios"), tsCbtesEmitidos);
    tvCliServicios->SetDataSource(dsCliCuotas);
    // No counted field is passed, so this grid gets neither sums nor a footer, unlike the grids of
    // generated vouchers.
    addColumns(*tvCliServicios,
               {{"CBTE_ID", "CID"}, {"FEC_IMPUT", "Período"}, {"FEC_EMISION", "Fec. Emisión"}, {"FEC_VENC", "Fec. Venc."},
                {"FEC_PAGO", "Fec. Pago"}, {"IMPORTE", "Importe"}, {"SALDO", "Saldo"}, {"CBTE_ESTADO", "Estado"},
                {"COND_VTA", "Cond. Vta."}, {"FORMA_PAGO", "Forma de Pago"}, {"ABREV", "Categ."},
                {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"}, {"USR_NAME", "Usuario"},
                {"FEC_ALTA", "Fec. Alta"}, {"GRP_DSCR", "Grupo"}});
    tvCliServicios->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawCbteEstCell(tvCliServicios->Columns(), row, style, false, false);
    });
    opensVouchers(*tvCliServicios, *dsCliCuotas);
    layout->addWidget(lbCodRzSoc);
    layout->addLayout(bar);
    layout->addWidget(tvCliServicios, 1);
    // Entering the tab runs a fresh search, so the list matches the member now current. A
    // definition chosen in the generation panel overwrites the one here; otherwise this tab's own
    // choice stays. The copy must come before the search, which reads cbCbteDef.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (!showingIssued())
            return;
        if (chosen(*cbCbtesTipos) >= 1)
            cbCbteDef->SetEditValue(cbCbtesTipos->EditValue());
        searchCbtes();
    });
}

// Builds a yearly table with one row per member and a pair of amount and balance columns per
// month. The query runs only from the search button, through searchTotMes.
void TwndCliServicios::createTotalsTab()
{
    using namespace CliServiciosUnit;
    tsTotalesPorMes = new TTabSheet(pcData(), QStringLiteral("Totales por mes"));
    tsTotalesPorMes->setObjectName(QStringLiteral("tsTotalesPorMes"));
    auto* layout = new QVBoxLayout(tsTotalesPorMes);
    auto* bar = new QHBoxLayout;
    seAnos2 = CreateComponent<TSpinEdit>(QStringLiteral("seAnos2"), tsTotalesPorMes);
    seAnos2->SetRange(1900, 2100);
    cbCbtesTotMes = lookup(*this, QStringLiteral("cbCbtesTotMes"), tsTotalesPorMes, dsCbteDefPrc,
                           QStringLiteral("CBTEDEF_ID"), QStringLiteral("CBTEDEF_DSCR"));
    auto* search = CreateComponent<TButton>(QStringLiteral("btnSearchTotMes"), tsTotalesPorMes);
    search->SetAction(acSearchTotMes);
    acSearchTotMes->SetHint(QStringLiteral("Buscar"));
    acSearchTotMes->SetOnExecute([this](TAction&) { searchTotMes(); });
    bar->addWidget(new QLabel(QStringLiteral("Año : "), tsTotalesPorMes));
    bar->addWidget(seAnos2);
    bar->addWidget(new QLabel(QStringLiteral("Comprobante : "), tsTotalesPorMes));
    bar->addWidget(cbCbtesTotMes, 1);
    bar->addWidget(search);
    tvCliCuotasPorMes = CreateComponent<GridTableView>(QStringLiteral("tvCliCuotasPorMes"), tsTotalesPorMes);
    tvCliCuotasPorMes->SetDataSource(dsCliCuotasPorMes);
    // Used instead of addColumns because here each column states its own summary, and the field
    // names for the months are put together at run time.
    const auto column = [this](const QString& name, const QString& caption, TcxSummaryKind summary) {
        GridColumn item;
        item.fieldName = name;
        item.caption = caption;
        item.footerSummary = summary;
        tvCliCuotasPorMes->AddColumn(item);
    };
    column(QStringLiteral("COD_CLI"), QStringLiteral("Cód."), TcxSummaryKind::skCount);
    for (const auto& [name, caption] : {std::pair{"ABREV", "Abrev."}, {"RZ_SOC", "Razón Social"},
                                        {"FEC_ALTA", "Fec. Alta"}, {"FEC_BAJA", "Fec. Baja"}})
        column(QString::fromLatin1(name), QString::fromUtf8(caption), TcxSummaryKind::skNone);
    // The month names serve as field names too: Enero yields I_ENERO for the amount and S_ENERO
    // for the balance. A change in GenMonthNames therefore has to be matched by the fields the
    // provider returns, or the columns lose their data.
    for (const QString& month : GenMonthNames()) {
        const QString upper = month.toUpper();
        column(u"I_"_qs + upper, upper + u": Importe"_qs, TcxSummaryKind::skSum);
        column(u"S_"_qs + upper, upper + u": Saldo"_qs, TcxSummaryKind::skSum);
    }
    column(QStringLiteral("TOT_IMPORTE"), QStringLiteral("Importe Total Anual"), TcxSummaryKind::skSum);
    column(QStringLiteral("TOT_SALDO"), QStringLiteral("Saldo Total Anual"), TcxSummaryKind::skSum);
    tvCliCuotasPorMes->SetFooterVisible(true);
    tvCliCuotasPorMes->DataController()->SetCellStyle(
        [this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
            DrawFecBajaCell(tvCliCuotasPorMes->Columns(), row, style, ::UserSession().GetWorkDate());
        });
    layout->addLayout(bar);
    layout->addWidget(tvCliCuotasPorMes, 1);
    // A definition is borrowed from the generation panel only while this tab has none, so a choice
    // made here survives changing tabs. Unlike the issued tab, entering this one starts no search.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->currentWidget() == tsTotalesPorMes && chosen(*cbCbtesTotMes) < 1 && chosen(*cbCbtesTipos) >= 1)
            cbCbtesTotMes->SetEditValue(cbCbtesTipos->EditValue());
    });
}

// Builds the search over generated vouchers of any member, with two result pages, vouchers and
// concepts, that share the same criteria. The radio buttons decide both which criteria page is
// visible and which column searchCbtesGen filters.
void TwndCliServicios::createGeneratedTab()
{
    using namespace CliServiciosUnit;
    tsCbtesAll = new TTabSheet(pcData(), QStringLiteral("Comprobantes generados"));
    tsCbtesAll->setObjectName(QStringLiteral("tsCbtesAll"));
    auto* layout = new QVBoxLayout(tsCbtesAll);
    auto* bar = new QHBoxLayout;
    cbCbtesGen = lookup(*this, QStringLiteral("cbCbtesGen"), tsCbtesAll, dsCbteDefPrc, QStringLiteral("CBTEDEF_ID"),
                        QStringLiteral("CBTEDEF_DSCR"));
    auto* searchBy = new QGroupBox(QStringLiteral(" Buscar por "), tsCbtesAll);
    auto* byLayout = new QHBoxLayout(searchBy);
    // The three buttons share searchBy as parent, which is what makes them exclude one another.
    rbPeriodo = new TRadioButton(QStringLiteral(" Período"), searchBy);
    InsertComponent(rbPeriodo, QStringLiteral("rbPeriodo"));
    rbFecAlta = new TRadioButton(QStringLiteral(" Fec. Alta"), searchBy);
    InsertComponent(rbFecAlta, QStringLiteral("rbFecAlta"));
    rbFecEmision = new TRadioButton(QStringLiteral(" Fec. Emisión"), searchBy);
    InsertComponent(rbFecEmision, QStringLiteral("rbFecEmision"));
    for (TRadioButton* button : {rbPeriodo, rbFecAlta, rbFecEmision})
        byLayout->addWidget(button);
    // Checked before the toggled signals are connected. No page switch is missed, because the
    // stack starts on its first page and that is the one with the periods.
    rbPeriodo->setChecked(true);

    pcBuscarPor = new QStackedWidget(tsCbtesAll);
    pcBuscarPor->setObjectName(QStringLiteral("pcBuscarPor"));
    auto* periods = new QWidget(pcBuscarPor);
    auto* periodsLayout = new QHBoxLayout(periods);
    // Must stay in calendar order: searchCbtesGen turns the position into a month number by adding
    // 1, so Ene at position 0 becomes month 1.
    const QStringList shortMonths{u"Ene"_qs, u"Feb"_qs, u"Mar"_qs, u"Abr"_qs, u"May"_qs, u"Jun"_qs,
                                  u"Jul"_qs, u"Ago"_qs, u"Sep"_qs, u"Oct"_qs, u"Nov"_qs, u"Dic"_qs};
    const auto monthBox = [&](const QString& name) {
        auto* box = CreateComponent<TComboBox>(name, periods);
        box->addItems(shortMonths);
        return box;
    };
    const auto yearBox = [&](const QString& name) {
        auto* box = CreateComponent<TSpinEdit>(name, periods);
        box->SetRange(1900, 2100);
        return box;
    };
    cbCbtesMesesIni = monthBox(QStringLiteral("cbCbtesMesesIni"));
    seCbtesAnosIni = yearBox(QStringLiteral("seCbtesAnosIni"));
    cbCbtesMesesFin = monthBox(QStringLiteral("cbCbtesMesesFin"));
    seCbtesAnosFin = yearBox(QStringLiteral("seCbtesAnosFin"));
    periodsLayout->addWidget(new QLabel(QStringLiteral("Desde :"), periods));
    periodsLayout->addWidget(cbCbtesMesesIni);
    periodsLayout->addWidget(seCbtesAnosIni);
    periodsLayout->addWidget(new QLabel(QStringLiteral("Hasta :"), periods));
    periodsLayout->addWidget(cbCbtesMesesFin);
    periodsLayout->addWidget(seCbtesAnosFin);
    auto* dates = new QWidget(pcBuscarPor);
    auto* datesLayout = new QHBoxLayout(dates);
    edCbtesFecIni = CreateComponent<TDateEdit>(QStringLiteral("edCbtesFecIni"), dates);
    edCbtesFecFin = CreateComponent<TDateEdit>(QStringLiteral("edCbtesFecFin"), dates);
    datesLayout->addWidget(new QLabel(QStringLiteral("Desde : "), dates));
    datesLayout->addWidget(edCbtesFecIni);
    datesLayout->addWidget(new QLabel(QStringLiteral("Hasta : "), dates));
    datesLayout->addWidget(edCbtesFecFin);
    // The order of these two calls fixes the indexes used below: 0 for periods and 1 for dates.
    // The registration and emission searches share the dates page.
    pcBuscarPor->addWidget(periods);
    pcBuscarPor->addWidget(dates);
    // One change of choice toggles two buttons, so the handler runs twice. It looks at rbPeriodo
    // instead of the button that fired, which gives the right page whichever signal comes last.
    for (TRadioButton* button : {rbPeriodo, rbFecAlta, rbFecEmision})
        connect(button, &QRadioButton::toggled, this,
                [this] { pcBuscarPor->setCurrentIndex(rbPeriodo->isChecked() ? 0 : 1); });

    chkCbtesGenIncAnul = CreateComponent<TCheckBox>(QStringLiteral("chkCbtesGenIncAnul"), tsCbtesAll);
    chkCbtesGenIncAnul->setText(QStringLiteral(" Incluir anulados"));
    auto* searchAll = CreateComponent<TButton>(QStringLiteral("btnSearchCbtesGenAll"), tsCbtesAll);
    searchAll->SetAction(acSearchCbtesGenAll);
    acSearchCbtesGenAll->SetHint(QStringLiteral("Buscar comprobantes y conceptos"));
    // The search options go below: beside them the definition's name was cut.
    bar->addWidget(new QLabel(QStringLiteral("Comprobante :"), tsCbtesAll));
    bar->addWidget(cbCbtesGen, 1);
    bar->addWidget(chkCbtesGenIncAnul);
    bar->addWidget(searchAll);
    auto* options = new QHBoxLayout;
    options->addWidget(searchBy);
    options->addWidget(pcBuscarPor);
    options->addStretch(1);

    pcCbtesGen = CreateComponent<TPageControl>(QStringLiteral("pcCbtesGen"), tsCbtesAll);
    // Builds one result page and returns its grid. The style callback captures the local pointer
    // because the member that will hold the grid is assigned only after this returns. Columns are
    // added by the caller afterwards, which works because the callback asks for them when it
    // paints.
    const auto voucherGrid = [this](TTabSheet* page, const QString& name, TDataSource* source, TAction* action,
                                    const QString& buttonName) {
        auto* pageLayout = new QVBoxLayout(page);
        auto* button = CreateComponent<TButton>(buttonName, page);
        button->SetAction(action);
        auto* grid = CreateComponent<GridTableView>(name, page);
        grid->SetDataSource(source);
        grid->DataController()->SetCellStyle([grid](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
            DrawCbteEstCell(grid->Columns(), row, style, false, false);
        });
        opensVouchers(*grid, *source);
        pageLayout->addWidget(button, 0, Qt::AlignLeft);
        pageLayout->addWidget(grid, 1);
        return grid;
    };
    tsCbtesGen = new TTabSheet(pcCbtesGen, QStringLiteral("Comprobantes"));
    tsCbtesGen->setObjectName(QStringLiteral("tsCbtesGen"));
    tvCbtesGen = voucherGrid(tsCbtesGen, QStringLiteral("tvCbtesGen"), dsCbtesGen, acSearchCbtesGen,
                             QStringLiteral("btnSearchCbtesGen"));
    // Counting CBTE_ID turns on the footer, with the number of vouchers and the sums of amount and
    // balance.
    addColumns(*tvCbtesGen,
               {{"CBTE_ID", "CID"}, {"COD_CLI", "Cód."}, {"RZ_SOC", "Razón Social"}, {"FEC_IMPUT", "Período"},
                {"FEC_EMISION", "Fec. Emisión"}, {"FEC_VENC", "Fec. Venc."}, {"FEC_PAGO", "Fec. Pago"},
                {"IMPORTE", "Importe"}, {"SALDO", "Saldo"}, {"CBTE_ESTADO", "Estado"}, {"COND_VTA", "Cond. Vta."},
                {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"}, {"CBTE_NRO", "Número"},
                {"USR_NAME", "Usuario"}, {"FEC_ALTA", "Fec. Alta"}, {"GRP_DSCR", "Grupo"}},
               "CBTE_ID");
    tsCbtesGenDet = new TTabSheet(pcCbtesGen, QStringLiteral("Conceptos"));
    tsCbtesGenDet->setObjectName(QStringLiteral("tsCbtesGenDet"));
    tvCbtesGenDet = voucherGrid(tsCbtesGenDet, QStringLiteral("tvCbtesGenDet"), dsCbtesGenDet, acSearchCbtesGenDet,
                                QStringLiteral("btnSearchCbtesGenDet"));
    // One row is one concept, so a voucher with three concepts contributes three to the footer
    // count under CBTE_ID.
    addColumns(*tvCbtesGenDet,
               {{"CBTE_ID", "CID"}, {"COD_CLI", "Cód."}, {"RZ_SOC", "Razón Social"}, {"COD_ART", "Cód. Art."},
                {"DESCRIPCION", "Concepto"}, {"CANT", "Cant."}, {"IMPORTE", "Importe"}, {"SALDO", "Saldo"},
                {"FEC_IMPUT", "Período"}, {"FEC_EMISION", "Fec. Emisión"}, {"CBTE_DSCR", "Comprobante"},
                {"CBTE_NRO", "Número"}, {"CBTE_ESTADO", "Estado"}},
               "CBTE_ID");
    acSearchCbtesGen->SetHint(QStringLiteral("Obtener comprobantes"));
    acSearchCbtesGen->SetOnExecute([this](TAction&) { searchCbtesGen(*tbCbtesGen, false); });
    acSearchCbtesGenDet->SetHint(QStringLiteral("Obtener conceptos"));
    acSearchCbtesGenDet->SetOnExecute([this](TAction&) { searchCbtesGen(*tbCbtesGenDet, true); });
    // Vouchers are queried on each press, but concepts only when their page is in front, which
    // spares a second query while that page is hidden.
    acSearchCbtesGenAll->SetOnExecute([this](TAction&) {
        searchCbtesGen(*tbCbtesGen, false);
        if (pcCbtesGen->currentWidget() == tsCbtesGenDet)
            searchCbtesGen(*tbCbtesGenDet, true);
    });
    layout->addLayout(bar);
    layout->addLayout(options);
    layout->addWidget(pcCbtesGen, 1);
    // The definition, annulled box and button were created in a different order from the one they
    // are shown in; rbPeriodo ends the chain and leads into the search options.
    walkInOrder({cbCbtesGen, chkCbtesGenIncAnul, searchAll, rbPeriodo});
}

// Loads the totals of one definition for one calendar year. A definition is required here, whereas
// the other searches fall back on the full list of the process.
void TwndCliServicios::searchTotMes()
{
    using namespace CliServiciosUnit;
    const int definition = chosen(*cbCbtesTotMes);
    if (definition < 1) {
        MsgWarning(QStringLiteral("Primero debe seleccionar un comprobante."));
        return;
    }
    // A spin box whose text has been erased still returns its last value, so the text is tested
    // first and a blank year means the year of the work date.
    const int year = seAnos2->text().trimmed().isEmpty() ? ::UserSession().GetWorkDate().year() : seAnos2->value();
    // Kept in a local so that the cursor snapshot lasts until the method ends, whichever way it
    // ends.
    const auto busy = NewCursorSnapshot();
    tbCliCuotasPorMes->Close();
    tbCliCuotasPorMes->ClearConditions();
    tbCliCuotasPorMes->Params().ParamByName(QStringLiteral("CBTEDEF_ID")).SetAsInteger(definition);
    tbCliCuotasPorMes->Params().ParamByName(QStringLiteral("FEC_INI")).SetValue(TDateTime::encodeDate(year, 1, 1));
    // The upper bound is the last millisecond of the year: 2024 gives 31 December 2024 at
    // 23:59:59.999, so entries with a time on the last day are still inside the range.
    tbCliCuotasPorMes->Params()
        .ParamByName(QStringLiteral("FEC_FIN"))
        .SetValue(TDateTime::encodeDateTime(year, 12, 31, 23, 59, 59, 999));
    tbCliCuotasPorMes->Open();
}

// Runs the same criteria against either data set: vouchers or, when Concepts is set, their
// concepts. The conditions carry the CUOTA prefix and are rebuilt from the controls on each call.
void TwndCliServicios::searchCbtesGen(TFBClientDataSet& DataSet, bool Concepts)
{
    using namespace CliServiciosUnit;
    const auto busy = NewCursorSnapshot();
    DataSet.Close();
    // Conditions are added one by one below, so those of the previous search must go first or both
    // sets would apply.
    DataSet.ClearConditions();
    if (Concepts)
        DataSet.AddCondition(QStringLiteral("CUOTA.PRC_ID"), ServicesProcess, coEqual, true);
    // One chosen definition is matched exactly; with none, the search is limited to the
    // definitions of the process held in m_prcCbteDefIDs, which FormCreate must have loaded.
    const int definition = chosen(*cbCbtesGen);
    if (definition >= 1)
        DataSet.AddCondition(QStringLiteral("CUOTA.CBTEDEF_ID"), definition, coEqual, true);
    else
        DataSet.AddCondition(QStringLiteral("CUOTA.CBTEDEF_ID"), m_prcCbteDefIDs, coInList, true);
    const TDateTime from = TypedDate(edCbtesFecIni->text()), to = TypedDate(edCbtesFecFin->text());
    // A blank bound becomes a far date instead of dropping the condition: no start and an end of
    // 31 March 2024 give 1 January 1990 to 31 March 2024. The range is used for the registration
    // and emission searches; a period search takes its bounds from the month and year boxes.
    const Variant range = Variant::arrayOf({from.value() > 0 ? from : TDateTime::encodeDate(1990, 1, 1),
                                            to.value() > 0 ? to : TDateTime::encodeDate(2050, 1, 1)});
    // A date-only upper bound covers its whole day on the server, so the
    // registration range ends on its last day, not the day after.
    if (rbPeriodo->isChecked())
        DataSet.AddCondition(QStringLiteral("CUOTA.FEC_IMPUT"),
                             Variant::arrayOf({GenPeriodo(cbCbtesMesesIni->currentIndex() + 1, seCbtesAnosIni->value()),
                                               GenPeriodo(cbCbtesMesesFin->currentIndex() + 1, seCbtesAnosFin->value())}),
                             coBetween, true);
    else
        DataSet.AddCondition(rbFecAlta->isChecked() ? QStringLiteral("CUOTA.FEC_ALTA") : QStringLiteral("CUOTA.FEC_EMISION"),
                             range, coBetween, true);
    // State 0 is the one left out unless the user ticks the box that includes annulled vouchers.
    if (!chkCbtesGenIncAnul->isChecked())
        DataSet.AddCondition(QStringLiteral("CUOTA.CBTE_EST_ID"), 0, coNotEqual, true);
    DataSet.Open();
}

// Compares the page itself, not its index, so the test holds if tabs are added or reordered.
bool TwndCliServicios::showingIssued() const { return pcData()->currentWidget() == tsCbtesEmitidos; }

// Lists the vouchers of the member current in the browser. It is called on entering the tab and by
// the search button, so it must cope with having no member at all.
void TwndCliServicios::searchCbtes()
{
    using namespace CliServiciosUnit;
    // The old rows and name are cleared before any early return, so that the vouchers of a former
    // member never stay on screen under another one.
    tbCliCuotas->Close();
    lbCodRzSoc->clear();
    if (!tbCliGenCuotas->Active() || tbCliGenCuotas->IsEmpty())
        return;
    // A missing or non-positive id ends the search with the list closed, since a query on it could
    // not identify a member.
    const int cliId = field(*tbCliGenCuotas, "CLI_ID")->AsInteger();
    if (cliId <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    lbCodRzSoc->setText(QStringLiteral("%1 - %2").arg(field(*tbCliGenCuotas, "COD_CLI")->AsString(),
                                                     field(*tbCliGenCuotas, "RZ_SOC")->AsString()));
    tbCliCuotas->ClearConditions();
    tbCliCuotas->AddCondition(QStringLiteral("CLI_ID"), cliId, coEqual, true);
    // Reads this tab's own box, which may differ from the one in the generation panel if the user
    // changed it after entering the tab.
    const int definition = chosen(*cbCbteDef);
    if (definition >= 1)
        tbCliCuotas->AddCondition(QStringLiteral("CBTEDEF_ID"), definition, coEqual, true);
    else
        tbCliCuotas->AddCondition(QStringLiteral("CBTEDEF_ID"), m_prcCbteDefIDs, coInList, true);
    if (!chkIncluirAnulados->isChecked())
        tbCliCuotas->AddCondition(QStringLiteral("CBTE_EST_ID"), 0, coNotEqual, true);
    // Blank dates widen the range to 1990 or 2050 as in the search of generated vouchers, so
    // clearing both boxes lists practically the whole history of the member.
    const TDateTime from = TypedDate(edFecIni->text()), to = TypedDate(edFecFin->text());
    tbCliCuotas->AddCondition(QStringLiteral("FEC_EMISION"),
                              Variant::arrayOf({from.value() > 0 ? from : TDateTime::encodeDate(1990, 1, 1),
                                                to.value() > 0 ? to : TDateTime::encodeDate(2050, 1, 1)}),
                              coBetween, true);
    tbCliCuotas->Open();
}

// Sets the starting state once the controls exist. The base class goes first, then dates, then the
// lists, and finally the defaults that need loaded lists.
void TwndCliServicios::FormCreate()
{
    using namespace CliServiciosUnit;
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Administración de Servicios"));
    tsData()->SetCaption(QStringLiteral("Socios"));
    SetReadOnly(true);
    SetHideDataGroup(true);
    const TDateTime today = ::UserSession().GetWorkDate();
    // The month box is zero-based, so March, month 3, is position 2.
    cbMeses->setCurrentIndex(today.month() - 1);
    seAnos->setValue(today.year());
    setDate(*edFecEmision, today);
    setDate(*edHasta, today);
    setDate(*edDesde, TDateTime::encodeDate(today.year(), today.month(), 1));
    // The issued tab starts a year back: a work date of 15 March 2024 gives 15 March 2023, with
    // the end on 31 March 2024.
    setDate(*edFecIni, today.addMonths(-12));
    // The last day comes from the calendar, which handles leap years: February 2024 ends on the
    // 29th and February 2023 on the 28th.
    setDate(*edFecFin, TDateTime::encodeDate(today.year(), today.month(), QDate(today.year(), today.month(), 1).daysInMonth()));
    seAnos2->setValue(today.year());
    // The generated tab starts from the server's date, while the controls above use the session's
    // work date. The two can differ, so neither should be replaced by the other without thought.
    const TDateTime server = MD().GetServerDate();
    setDate(*edCbtesFecIni, TDateTime::encodeDate(server.year(), server.month(), 1));
    setDate(*edCbtesFecFin, TDateTime::encodeDate(server.year(), server.month(),
                                                  QDate(server.year(), server.month(), 1).daysInMonth()));
    for (TComboBox* month : {cbCbtesMesesIni, cbCbtesMesesFin})
        month->setCurrentIndex(server.month() - 1);
    for (TSpinEdit* year : {seCbtesAnosIni, seCbtesAnosFin})
        year->setValue(server.year());
    // Loaded before any search can run, because searchCbtes and searchCbtesGen use these ids as
    // their filter when no definition is chosen.
    m_prcCbteDefIDs = GetCbteService().GetPrcFilterIds(ServicesProcess, 9);
    SetTabCaptionNumbers(pcData(), 0);
    // The module outlives this call and keeps a lambda that points to the window; the destructor
    // takes it out again.
    MDC().OnServiciosProgress = [this](QObject*, int position) { GenShowProgress(*pgbGenerar, position); };
    // The field given with each caption is what GetOrderField later supplies to the report as
    // FIELD_ORDER, so these names must suit the report's query and not the grid on screen.
    frmOrderCombo->AddOrder(QStringLiteral("Fec. Pago"), QStringLiteral("FEC_PAGO"), 0, true);
    frmOrderCombo->AddOrder(QStringLiteral("Razón Social"), QStringLiteral("VW_CUOTASOC.RZ_SOC"), 0, false);
    frmOrderCombo->AddOrder(QStringLiteral("Nº Socio"), QStringLiteral("COD_CLI"), 0, false);
    frmOrderCombo->AddOrder(QStringLiteral("Cbte ID"), QStringLiteral("VW_CUOTASOC.CBTE_ID"), 0, false);
    frmCta->SetCtaTipoUsrPc(CashAccountType);
    openLists();
    // Must follow openLists, so that the key finds its row in the loaded list. The next call sets
    // the state of the cash box explicitly, without relying on the assignment to raise a change
    // signal.
    cbFPago->SetEditValue(AccountCondition);
    condVtaChanged();
    // The system parameter governs both visibility and the initial tick. With it off the box is
    // hidden and unticked, and generate then passes false for the credits filter.
    chkCredVig->setVisible(ParamSys().CuotaSocCredVigCtrl);
    chkCredVig->setChecked(ParamSys().CuotaSocCredVigCtrl);
    // Called last because openLists may have preselected a definition, on which the due date
    // depends.
    showFecVenc();
}

// Opens the lookup lists and refreshes the boxes that show them. A box must be refreshed after its
// data set opens and before a value is assigned to it.
void TwndCliServicios::openLists()
{
    using namespace CliServiciosUnit;
    // This list belongs to the TMDL module, which must exist by now. It is opened only if nobody
    // has done so yet, and FormClose leaves it open because other windows may share it.
    TFBClientDataSet& conditions = *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbCondVta"));
    dsCondVta->SetDataSet(&conditions);
    if (!conditions.Active())
        conditions.Open();
    cbFPago->RefreshList();
    // One data set feeds four boxes on four tabs, so each of them is refreshed after the
    // reopening.
    openWithProcess(*tbCbteDefPrc);
    cbCbtesTipos->RefreshList();
    cbCbteDef->RefreshList();
    cbCbtesGen->RefreshList();
    cbCbtesTotMes->RefreshList();
    // With a single definition there is nothing to choose, so it is preset in three boxes.
    // cbCbtesTotMes is not among them; it takes its value from cbCbtesTipos when its tab is first
    // entered.
    if (tbCbteDefPrc->RecordCount() == 1)
        for (TLookupComboBox* box : {cbCbtesTipos, cbCbteDef, cbCbtesGen})
            box->SetEditValue(field(*tbCbteDefPrc, "CBTEDEF_ID")->Value());
    openWithProcess(*tbCbteGruposPrc);
    cbCbteGrupos->RefreshList();
    if (tbCbteGruposPrc->RecordCount() == 1)
        cbCbteGrupos->SetEditValue(field(*tbCbteGruposPrc, "CBTEGRP_ID")->Value());
    // Opened without parameters, since the agreements do not depend on the process; it serves the
    // generation panel and the listing group.
    tbConvenioCli->Open();
    cbCliConvenios->RefreshList();
    cbConvenio->RefreshList();
    openWithProcess(*tbReportes);
    cbReportes->RefreshList();
}

// Closes the nine data sets this window created and then lets the base class settle the close
// action. The shared list of sale conditions is left alone.
void TwndCliServicios::FormClose(TCloseAction& action)
{
    for (TFBClientDataSet* dataSet : {tbCliGenCuotas, tbCbteDefPrc, tbCbteGruposPrc, tbConvenioCli, tbReportes, tbCliCuotas,
                                      tbCliCuotasPorMes, tbCbtesGen, tbCbtesGenDet})
        dataSet->Close();
    TSearchBrowser::FormClose(action);
}

// Converts the zero-based month position and the year into a period: position 2 with 2024 asks
// GenPeriodo for month 3 of 2024.
TDateTime TwndCliServicios::Periodo() const { return GenPeriodo(cbMeses->currentIndex() + 1, seAnos->value()); }

// Recalculates the due date whenever the definition, group, month or year changes. The definition
// may be -1 here, when none is chosen yet. The date must be written before painting, because
// paintFecVenc reads it from the control.
void TwndCliServicios::showFecVenc()
{
    using namespace CliServiciosUnit;
    setDate(*edFecVenc, GenFecVencShown(chosen(*cbCbtesTipos), Periodo()));
    paintFecVenc();
}

// Marks a due date that falls before the emission date. The mark needs a chosen definition and a
// real due date: due on 10 March, an emission on 15 March is marked, one on 10 March is not, and a
// blank emission date is not either.
void TwndCliServicios::paintFecVenc()
{
    using namespace CliServiciosUnit;
    const TDateTime due = TypedDate(edFecVenc->text());
    GenPaintFecVenc(*lbFecVenc, *edFecVenc,
                    chosen(*cbCbtesTipos) >= 1 && due.value() > 0 && TypedDate(edFecEmision->text()) > due);
}

// Translates the chosen sale condition into its form of payment, since several conditions can
// share one. With nothing chosen, GenFPagoID receives -1.
int TwndCliServicios::fPagoID() const { return GenFPagoID(CliServiciosUnit::chosen(*cbFPago)); }

// The cash box serves every cash condition, not only the first one: the
// generation asks for it whenever the payment is in cash.
void TwndCliServicios::condVtaChanged() { frmCta->SetReadOnly(fPagoID() != CliServiciosUnit::CashPayment); }

// Blocks the inputs while a generation runs, so they cannot change under it, and shows the
// progress bar for just that time.
void TwndCliServicios::setPanelsEnabled(bool Enabled)
{
    pnlGenerar->setEnabled(Enabled);
    pnlSearch()->setEnabled(Enabled);
    pgbGenerar->setVisible(!Enabled);
    // Clears the bar for the next run, so it does not reappear with the final position of the last
    // one.
    if (Enabled)
        pgbGenerar->reset();
}

// Checks run from the cheapest to the selection, each stopping with its own message, and nothing
// is altered until the user confirms. The ids are collected before the question so that it can
// state how many members are involved.
void TwndCliServicios::generate()
{
    using namespace CliServiciosUnit;
    const int definition = chosen(*cbCbtesTipos);
    if (definition < 1) {
        MsgWarning(QStringLiteral("Primero debe seleccionar el comprobante a generar."));
        return;
    }
    const int condition = chosen(*cbFPago);
    if (condition < 1) {
        MsgWarning(QStringLiteral("Primero debe seleccionar la condición de venta."));
        return;
    }
    // The cash account is demanded by form of payment, not by condition. With payment 1 and no
    // account the run stops here; for other payments the account is passed on as it stands.
    const int payment = fPagoID();
    if (payment == CashPayment && frmCta->CtaID() < 1) {
        MsgWarning(QStringLiteral("La condición de venta seleccionada requiere que elija una cuenta caja."));
        return;
    }
    // Tested again although the action is disabled without a selection, because it is the
    // collected ids, not the row count, that the generation uses.
    const QList<int> members = SelectedClientIDs(*grdBrowser(), *tbCliGenCuotas);
    if (members.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 cliente para generar cuotas."));
        return;
    }
    // The filter counts for definition 1 alone. With definition 2 the result is false even if the
    // box is ticked.
    const bool credits = definition == LoanDefinition && chkCredVig->isChecked();
    const QString cbteText = cbCbtesTipos->currentText().toUpper();
    const QString periodText = GenPeriodoText(cbMeses->currentIndex() + 1, seAnos->value()).toUpper();
    // The count fills the first marker, and the three texts then replace the remaining ones in a
    // single pass, so a percent sign in a name is left untouched. Any answer other than yes leaves
    // without changes.
    if (AskConfirm(QStringLiteral("Se generarán %1 comprobante/s [%2] en %3 para el período: %4.\r\r\n¿Confirma?")
                       .arg(members.size())
                       .arg(cbteText, cbFPago->currentText().toUpper(), periodText))
        != mrYes)
        return;
    // The bar gets one step per selected member before it is shown; the callback installed in
    // FormCreate then moves it.
    pgbGenerar->setRange(0, int(members.size()));
    pgbGenerar->setValue(0);
    setPanelsEnabled(false);
    // A guard restores the panels on every way out, including an exception from the module. It
    // fires at the end of the method, so the inputs stay blocked until the closing message call
    // has returned.
    const auto restore = qScopeGuard([this] { setPanelsEnabled(true); });
    VariantArray ids;
    for (int id : members)
        ids.append(id);
    // The agreement and group may be -1 here, as neither is compulsory. The result is the number
    // of vouchers made, which need not equal the number of members sent.
    const int generated = MDC().GenerateServicios(definition, chosen(*cbCliConvenios), payment, condition, frmCta->CtaID(),
                                                  chosen(*cbCbteGrupos), Periodo(), TypedDate(edFecEmision->text()), credits,
                                                  Variant(ids));
    // Both figures are shown because they can differ: 40 members processed may yield 37 vouchers.
    MsgInfo(QStringLiteral("Se procesaron %1 registros para generar comprobante/s [%2].\r\nSe generaron %3 "
                           "comprobante/s.\r\nConsulte el archivo log para más información.")
                .arg(members.size())
                .arg(cbteText)
                .arg(generated));
}

// Runs the chosen system report for the selected members with the fields of the listing group.
// With no report chosen it returns without a message.
void TwndCliServicios::printList()
{
    using namespace CliServiciosUnit;
    const Variant report = cbReportes->EditValue();
    if (report.isEmptyOrNull())
        return;
    const QList<int> members = SelectedClientIDs(*grdBrowser(), *tbCliGenCuotas);
    if (members.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 registro."));
        return;
    }
    // The panels are disabled directly and not through setPanelsEnabled, which would also bring up
    // the progress bar, and no progress is reported here.
    pnlGenerar->setEnabled(false);
    pnlSearch()->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        pnlGenerar->setEnabled(true);
        pnlSearch()->setEnabled(true);
    });
    VariantArray ids;
    for (int id : members)
        ids.append(id);
    // The names are what the report receives, so they must match what it expects. The agreement is
    // passed as the raw box value, which is empty when none is chosen, not as the -1 that chosen
    // would give.
    TVariables variables;
    variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(edDesde->text()));
    variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(edHasta->text()));
    variables.SetValue(QStringLiteral("CONV_CLI_ID"), cbConvenio->EditValue());
    variables.SetValue(QStringLiteral("FIELD_ORDER"), frmOrderCombo->GetOrderField());
    variables.SetValue(QStringLiteral("CLIENTES"), Variant(ids));
    TCustomDM::Find<TMDR>()->RunSysReport(report.toInt(), variables);
}

#include "moc_uCliServicios.cpp"
