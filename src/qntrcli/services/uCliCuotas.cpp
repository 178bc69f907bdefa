/*
 * Issues monthly membership fees for the selected members, and prints them or makes their
 * receipts. A search fills the member list, and changing to the second tab loads the fees of the
 * current member. generate passes the selection, period, sale condition and cash account to TMDC
 * in one call, which reports back through OnCuotasProgress. While m_generating is set, the cancel
 * action stops the run instead of closing the dialog. FormCreate loads the lists and hooks the
 * progress callback, and the destructor unhooks it.
 */
#include "qntrcli/services/uCliCuotas.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/DMIImages.h"
#include "qntrcli/core/SearchModeMenu.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uFrameOrderComboBox.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/services/GenSelection.h"
#include "qntrcli/treasury/uFrameCuenta.h"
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

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace CliCuotasUnit {

// Characters of a sale condition's name the generation row keeps in sight.
constexpr int ConditionNameLength = 24;

// Finds the voucher definition in InitForm and filters the issued fees in showFees.
constexpr int FeeProcess = 2;
// The list of reports hangs from a process number of its own, not from FeeProcess.
constexpr int FeeReportsProcess = 15;
// A form of payment, compared with what GenFPagoID returns for a sale condition.
constexpr int CashPayment = 1;
// A sale condition, the one chosen when the dialog opens; not to be mixed up with the form of
// payment above.
constexpr int AccountCondition = 2;
constexpr int CashAccountType = 1;

// For columns the dialog counts on. FormCreate uses FindField with a null test for those that may
// be absent.
TField* field(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

void setDate(TDateEdit& Edit, TDateTime Date) { Edit.setText(DateToStr(Date)); }

TLabel* caption(const QString& Text, QWidget* Parent) { return new TLabel(Text, Parent); }

} // namespace CliCuotasUnit

// Sets up the datasets, builds the panels and then wires the actions. The handlers reach the
// widgets through this when they run, so the panels have to be complete before an action can fire.
TdlgCliCuotas::TdlgCliCuotas(QWidget* owner)
    : TBaseDialog(owner)
    , tbCliGenCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliGenCuotas")))
    , dsCliGenCuotas(CreateComponent<TDataSource>(QStringLiteral("dsCliGenCuotas")))
    , tbCliCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCuotas")))
    , dsCliCuotas(CreateComponent<TDataSource>(QStringLiteral("dsCliCuotas")))
    , tbConvenioCli(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenioCli")))
    , dsConvenioCli(CreateComponent<TDataSource>(QStringLiteral("dsConvenioCli")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , dsCondVta(CreateComponent<TDataSource>(QStringLiteral("dsCondVta")))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir")))
    , acPrintList(CreateAction(QStringLiteral("acPrintList"), QStringLiteral("Vista Previa")))
    , acRecibo(CreateAction(QStringLiteral("acRecibo"), QStringLiteral("Recibo")))
    , acShowNav(CreateAction(QStringLiteral("acShowNav"), QStringLiteral("Navegador")))
    , acSearch(CreateAction(QStringLiteral("acSearch"), QStringLiteral("Buscar")))
    , acFetchAll(CreateAction(QStringLiteral("acFetchAll"), QStringLiteral("Obtener todos")))
    , acCustomSearch(CreateAction(QStringLiteral("acCustomSearch"), QStringLiteral("Personalizar")))
    , acNextPacket(CreateAction(QStringLiteral("acNextPacket"), QString()))
    , acNextSearchField(CreateAction(QStringLiteral("acNextSearchField"), QString()))
    , acFocusSearch(CreateAction(QStringLiteral("acFocusSearch"), QString()))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDR(MD().SharedConnectionParent(), QStringLiteral("rdmMDR"))
{
    tbCliGenCuotas->SetRemoteServer(&m_shcMDQ);
    tbCliGenCuotas->SetProviderName(QStringLiteral("prCliGenCuotas"));
    tbCliGenCuotas->SetPacketRecords(20);
    // The provider sends the searchable fields along with its parameters. An answer without them
    // leaves the present list alone, which is why loadSearchFields empties it before asking.
    tbCliGenCuotas->AfterGetParams = [this](TClientDataSet&, Variant& ownerData) {
        if (ownerData.isArray() && !ownerData.array().isEmpty())
            m_searchFields = ownerData;
    };
    dsCliGenCuotas->SetDataSet(tbCliGenCuotas);
    tbCliCuotas->SetRemoteServer(&m_shcMDQ);
    tbCliCuotas->SetProviderName(QStringLiteral("prCliCuotas"));
    tbCliCuotas->SetFetchOnDemand(false);
    GenShowPeriodColumn(*tbCliCuotas);
    dsCliCuotas->SetDataSet(tbCliCuotas);
    tbConvenioCli->SetRemoteServer(&m_shcMDL);
    tbConvenioCli->SetProviderName(QStringLiteral("prConvenioCli"));
    tbConvenioCli->SetFetchOnDemand(false);
    dsConvenioCli->SetDataSet(tbConvenioCli);
    tbReportes->SetRemoteServer(&m_shcMDR);
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    tbReportes->SetFetchOnDemand(false);
    dsReportes->SetDataSet(tbReportes);

    auto* layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, ClientArea());
    splitter->setObjectName(QStringLiteral("splNav"));
    createNavBar(splitter);
    auto* main = new QWidget(splitter);
    // The create functions below add their panels through parent->layout(), so this layout has to
    // be installed before they are called. Their order is the order from top to bottom.
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    createSearchBar(main);
    createLists(main);
    createGenerationPanel(main);
    splitter->addWidget(pnlNav);
    splitter->addWidget(main);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    acOk()->SetCaption(QStringLiteral("Generar"));
    // Closes the dialog only after a finished run. When generate returns false, for an empty
    // selection or a declined question, the dialog stays open; acGenerar calls the same method and
    // leaves it open in either case.
    acOk()->SetOnExecute([this](TAction&) {
        if (generate())
            SetModalResult(OkResult());
    });
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(grdSocios->SelectedRowCount() > 0); });
    acCancel()->SetCaption(QStringLiteral("Cerrar"));
    // Esc or "Cerrar" during a run stop it after the voucher in hand.
    acCancel()->SetOnExecute([this](TAction&) {
        if (m_generating)
            MDC().StopGeneration();
        else
            SetModalResult(mrCancel);
    });
    acGenerar->SetOnExecute([this](TAction&) { generate(); });
    acPrint->SetOnExecute([this](TAction&) { printFees(); });
    acPrint->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(grdSocios->SelectedRowCount() > 0 || grdCuotas->SelectedRowCount() > 0);
    });
    acPrintList->SetOnExecute([this](TAction&) { printList(); });
    acRecibo->SetOnExecute([this](TAction&) { receipts(); });
    acShowNav->SetShortCut(QKeySequence(Qt::Key_F11));
    acShowNav->SetOnExecute([this](TAction&) { pnlNav->setVisible(!pnlNav->isVisible()); });
    acSearch->SetShortCut(QKeySequence(Qt::Key_F9));
    acSearch->SetImageIndex(DMIImages::dsFind);
    acSearch->SetOnExecute([this](TAction&) { search(false); });
    acFetchAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    acFetchAll->SetOnExecute([this](TAction&) { search(true); });
    acCustomSearch->SetShortCut(QKeySequence(Qt::Key_F3));
    acCustomSearch->SetOnExecute([this](TAction&) { GenCustomSearch(*tbCliGenCuotas); });
    acNextPacket->SetShortCut(QKeySequence(Qt::Key_F6));
    acNextPacket->SetHint(QStringLiteral("Sigiente grupo de registros"));
    acNextPacket->SetImageIndex(DMIImages::dsMoveDown);
    // Hidden when the list is not loaded in packets, and disabled once the last packet has come.
    acNextPacket->SetOnUpdate([this](TAction& action) {
        action.SetVisible(tbCliGenCuotas->PacketRecords() > 0);
        action.SetEnabled(tbCliGenCuotas->Active() && !tbCliGenCuotas->IsEmpty() && tbCliGenCuotas->HasMore());
    });
    acNextPacket->SetOnExecute([this](TAction&) {
        const auto busy = NewCursorSnapshot();
        tbCliGenCuotas->GetNextPacket();
    });
    acNextSearchField->SetShortCut(QKeySequence(Qt::Key_F4));
    // Goes round the search fields: with 4 of them, index 3 gives (3 + 1) % 4 = 0. The count is
    // tested first because an empty box would mean a division by zero.
    acNextSearchField->SetOnExecute([this](TAction&) {
        if (cbSearch->count() > 0)
            cbSearch->setCurrentIndex((cbSearch->currentIndex() + 1) % cbSearch->count());
        acFocusSearch->Execute();
    });
    acFocusSearch->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // During a run pnlSearch is disabled, and its edit box with it, so the shortcut then does
    // nothing.
    acFocusSearch->SetOnExecute([this](TAction&) {
        if (edSearch->isVisible() && edSearch->isEnabled())
            edSearch->setFocus();
    });
}

// The callback set in FormCreate captures this dialog, and TMDC can outlive it; left in place, a
// later run would call into a destroyed object. Find is tested because the data module may already
// be gone.
TdlgCliCuotas::~TdlgCliCuotas()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->OnCuotasProgress = nullptr;
}

void TdlgCliCuotas::createSearchBar(QWidget* parent)
{
    pnlSearch = new QWidget(parent);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    auto* layout = new QHBoxLayout(pnlSearch);
    layout->setContentsMargins(2, 2, 2, 2);
    cbSearch = CreateComponent<TComboBox>(QStringLiteral("cbSearch"), pnlSearch);
    cbSearch->setMinimumContentsLength(15);
    edSearch = CreateComponent<TMaskEdit>(QStringLiteral("edSearch"), pnlSearch);
    auto* bar = new QToolBar(pnlSearch);
    btnSearch = new QToolButton(bar);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setDefaultAction(acSearch);
    btnSearch->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(btnSearch);
    btnNextPck = new QToolButton(bar);
    btnNextPck->setObjectName(QStringLiteral("btnNextPck"));
    btnNextPck->setDefaultAction(acNextPacket);
    bar->addWidget(btnNextPck);
    layout->addWidget(cbSearch);
    layout->addWidget(edSearch, 1);
    layout->addWidget(bar);
    parent->layout()->addWidget(pnlSearch);
    // Connected before loadSearchFields adds the items, so the first field's mask is set as soon
    // as it becomes current. An emptied box signals index -1, for which searchItem gives an empty
    // mask.
    connect(cbSearch, &QComboBox::currentIndexChanged, this,
            [this](int index) { edSearch->SetEditMask(searchItem(index, 2)); });
    connect(edSearch, &QLineEdit::returnPressed, this, [this] { acSearch->Execute(); });
}

void TdlgCliCuotas::createLists(QWidget* parent)
{
    using namespace CliCuotasUnit;
    pcCuotas = CreateComponent<TPageControl>(QStringLiteral("pcCuotas"), parent);
    tsSocios = CreateComponent<TTabSheet>(QStringLiteral("tsSocios"), pcCuotas, QStringLiteral("Socios"));
    tsCuotas = CreateComponent<TTabSheet>(QStringLiteral("tsCuotas"), pcCuotas, QStringLiteral("Cuotas Emitidas"));
    auto* members = new QVBoxLayout(tsSocios);
    members->setContentsMargins(0, 0, 0, 0);
    grdSocios = CreateComponent<GridTableView>(QStringLiteral("grdSocios"), tsSocios);
    grdSocios->SetDataSource(dsCliGenCuotas);
    grdSocios->SetMultiSelect(true);
    grdSocios->AddFieldColumns({"COD_CLI", "RZ_SOC", "ABREV", "ZONA", "NRO_TEL", "DOMICILIO", "FEC_ALTA", "FEC_BAJA",
                                "CTA_ID", "CTA_ESTADO", "CONV_DSCR", "LN_DESCRIPCION", "LOCALIDAD", "PROVINCIA",
                                "MAIL"});
    // The row style is worked out against the session's work date, not the computer's clock.
    grdSocios->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawFecBajaCell(grdSocios->Columns(), row, style, ::UserSession().GetWorkDate());
    });
    WireGridMouse(*grdSocios);
    members->addWidget(grdSocios);

    auto* fees = new QVBoxLayout(tsCuotas);
    fees->setContentsMargins(0, 0, 0, 0);
    lbSocio = new QLabel(tsCuotas);
    lbSocio->setObjectName(QStringLiteral("lbSocio"));
    grdCuotas = CreateComponent<GridTableView>(QStringLiteral("grdCuotas"), tsCuotas);
    grdCuotas->SetDataSource(dsCliCuotas);
    grdCuotas->SetMultiSelect(true);
    grdCuotas->AddFieldColumns({"CBTE_ID", "FEC_IMPUT", "FEC_EMISION", "FEC_VENC", "FEC_PAGO", "IMPORTE", "SALDO",
                                "CBTE_ESTADO", "COND_VTA", "FORMA_PAGO", "ABREV", "USR_NAME", "FEC_ALTA"});
    grdCuotas->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawCbteEstCell(grdCuotas->Columns(), row, style, false, false);
    });
    // The handler shows the voucher of the current fee. The list can be closed or empty here,
    // since showFees leaves it closed when there is no current member.
    WireGridMouse(*grdCuotas, [this] {
        if (tbCliCuotas->Active() && !tbCliCuotas->IsEmpty())
            ShowCbteFromDataSet(*tbCliCuotas);
    });
    fees->addWidget(lbSocio);
    fees->addWidget(grdCuotas);
    parent->layout()->addWidget(pcCuotas);
    // Fees are loaded on entering their tab, not while moving through the members, so browsing the
    // first tab costs no queries for fees.
    connect(pcCuotas, &QTabWidget::currentChanged, this, [this] {
        if (pcCuotas->currentWidget() == tsCuotas)
            showFees();
    });
}

void TdlgCliCuotas::createNavBar(QWidget* parent)
{
    using namespace CliCuotasUnit;
    pnlNav = new QWidget(parent);
    pnlNav->setObjectName(QStringLiteral("pnlNav"));
    auto* outer = new QVBoxLayout(pnlNav);
    auto* group = new TGroupBox(QStringLiteral("Listados"), pnlNav);
    auto* grid = new QGridLayout(group);
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"), group);
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"), group);
    cbConvenio = CreateComponent<TLookupComboBox>(QStringLiteral("cbConvenio"), group);
    cbConvenio->SetListSource(dsConvenioCli);
    cbConvenio->SetKeyFieldNames(QStringLiteral("CONV_ID"));
    cbConvenio->SetListFieldNames(QStringLiteral("CONV_DSCR"));
    frmOrder = new TfrmOrderComboBox(group);
    frmOrder->setObjectName(QStringLiteral("frmOrder"));
    cbReporte = CreateComponent<TLookupComboBox>(QStringLiteral("cbReporte"), group);
    cbReporte->SetListSource(dsReportes);
    cbReporte->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReporte->SetListFieldNames(QStringLiteral("REP_SYS"));
    btnVistaPrevia = CreateComponent<TButton>(QStringLiteral("btnVistaPrevia"), group);
    btnVistaPrevia->SetAction(acPrintList);
    // Captions go in column 0 and editors in column 1. The four pairs take rows 0 to 3, the report
    // box row 4 and the button row 5, the last two across both columns. The first pair spells out
    // its type so that the type of the whole list can be deduced.
    int row = 0;
    for (const auto& [text, editor] : {std::pair<QString, QWidget*>{QStringLiteral("Desde :"), edDesde},
                                       {QStringLiteral("Hasta :"), edHasta},
                                       {QStringLiteral("Convenio :"), cbConvenio},
                                       {QStringLiteral("Ordenar por :"), frmOrder}}) {
        grid->addWidget(caption(text, group), row, 0);
        grid->addWidget(editor, row++, 1);
    }
    grid->addWidget(cbReporte, row++, 0, 1, 2);
    grid->addWidget(btnVistaPrevia, row, 0, 1, 2);
    outer->addWidget(group);
    outer->addStretch(1);
}

void TdlgCliCuotas::createGenerationPanel(QWidget* parent)
{
    using namespace CliCuotasUnit;
    pnlGenerar = new QWidget(parent);
    pnlGenerar->setObjectName(QStringLiteral("pnlGenerar"));
    auto* layout = new QGridLayout(pnlGenerar);
    cbMes = CreateComponent<TComboBox>(QStringLiteral("cbMes"), pnlGenerar);
    // Months are added from January on, so the box's index is one below the month number; Periodo
    // and FormCreate convert between the two.
    cbMes->addItems(GenMonthNames());
    seAnio = CreateComponent<TSpinEdit>(QStringLiteral("seAnio"), pnlGenerar);
    seAnio->SetRange(1900, 2100);
    cbCondVta = CreateComponent<TLookupComboBox>(QStringLiteral("cbCondVta"), pnlGenerar);
    cbCondVta->SetListSource(dsCondVta);
    cbCondVta->SetKeyFieldNames(QStringLiteral("COND_VTA_ID"));
    cbCondVta->SetListFieldNames(QStringLiteral("COND_VTA"));
    frmCaja = new TfrmCuenta(pnlGenerar);
    frmCaja->setObjectName(QStringLiteral("frmCaja"));
    edFecEmision = CreateComponent<TDateEdit>(QStringLiteral("edFecEmision"), pnlGenerar);
    // Two rows: on one the cash account's name was squeezed away and the
    // month lost its first letters.
    auto* period = new QHBoxLayout;
    period->addWidget(cbMes, 1);
    period->addWidget(seAnio);
    layout->addWidget(caption(QStringLiteral("Período :"), pnlGenerar), 0, 0);
    layout->addLayout(period, 0, 1);
    layout->addWidget(caption(QStringLiteral("Cond. Venta :"), pnlGenerar), 0, 2);
    layout->addWidget(cbCondVta, 0, 3);
    layout->addWidget(caption(QStringLiteral("Caja :"), pnlGenerar), 1, 0);
    layout->addWidget(frmCaja, 1, 1);
    layout->addWidget(caption(QStringLiteral("Fec. Emisión :"), pnlGenerar), 1, 2);
    layout->addWidget(edFecEmision, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    for (QWidget* box : std::initializer_list<QWidget*>{cbMes, seAnio, edFecEmision, frmCaja})
        box->setMinimumWidth(box->sizeHint().width());
    cbMes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbCondVta->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbCondVta->setMinimumContentsLength(ConditionNameLength);
    parent->layout()->addWidget(pnlGenerar);
    // Placed beside pnlGenerar and not inside it, so that disabling the panel during a run does
    // not grey out the bar. It stays hidden until setPanelsEnabled(false) shows it.
    pbGenerar = new QProgressBar(parent);
    pbGenerar->setObjectName(QStringLiteral("pbGenerar"));
    pbGenerar->hide();
    parent->layout()->addWidget(pbGenerar);
    // condVtaChanged uses frmCaja, which is already created above; the signal can come as soon as
    // FormCreate loads the conditions.
    connect(cbCondVta, &QComboBox::currentIndexChanged, this, [this] { condVtaChanged(); });

    // On the buttons' row, left of "Generar" and "Cerrar".
    btnImprimir = AddCommandButton(acPrint);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnRecibo = AddCommandButton(acRecibo);
    acRecibo->SetVisible(false); // the clerk cannot reach it; the action stays callable
}

// Stops with an error when the fee process has no voucher definition, instead of letting the clerk
// fill in a run that has nothing to issue.
void TdlgCliCuotas::InitForm()
{
    TBaseDialog::InitForm();
    m_cbteDefID = GetCbteService().GetPrcCbteDefId(CliCuotasUnit::FeeProcess);
    if (m_cbteDefID <= 0)
        RaiseCliError(
            QStringLiteral("No se encontró la definición del comprobante para el proceso %1").arg(CliCuotasUnit::FeeProcess));
}

void TdlgCliCuotas::FormCreate()
{
    using namespace CliCuotasUnit;
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Administración de Cuotas Sociales"));
    // Enter in the search box searches rather than moving on.
    if (KeyControl())
        KeyControl()->Exclude(edSearch);
    // Asks the server for the search fields and fills the box, which a search needs to build its
    // condition.
    loadSearchFields();
    // The checked entry of this menu is the comparison that search applies. The two actions added
    // below it are commands, not modes.
    SearchMenu = SearchModeMenu(this);
    SearchMenu->addSeparator();
    SearchMenu->addAction(acFetchAll);
    SearchMenu->addSeparator();
    SearchMenu->addAction(acCustomSearch);
    btnSearch->setMenu(SearchMenu);
    // The navigation panel may grow by 20 pixels at most: with a hint of 220 the splitter moves it
    // between 220 and 240.
    pnlNav->setMinimumWidth(pnlNav->sizeHint().width());
    pnlNav->setMaximumWidth(pnlNav->sizeHint().width() + 20);

    // The period, the issue date and both listing dates start from the session's work date.
    const TDateTime today = ::UserSession().GetWorkDate();
    cbMes->setCurrentIndex(today.month() - 1);
    seAnio->setValue(today.year());
    for (TDateEdit* edit : {edFecEmision, edDesde, edHasta})
        setDate(*edit, today);
    // This dataset belongs to TMDL, which has to exist by now, and is shared. It is opened only if
    // nobody has done so yet, and AfterShow leaves it open, unlike the dialog's own datasets.
    TFBClientDataSet& conditions = *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbCondVta"));
    dsCondVta->SetDataSet(&conditions);
    if (!conditions.Active())
        conditions.Open();
    cbCondVta->RefreshList();
    // Chosen after the refresh, when the box has its rows. condVtaChanged is called explicitly
    // below, so the state of the cash account does not depend on the box having signalled a
    // change.
    cbCondVta->SetEditValue(AccountCondition);
    frmCaja->SetCtaTipoUsrPc(CashAccountType);
    condVtaChanged();
    SetTabCaptionNumbers(pcCuotas, 0);
    pcCuotas->setCurrentWidget(tsSocios);
    MDC().OnCuotasProgress = [this](QObject*, int position) { progress(position); };

    // Each entry pairs the text shown with a column; the order chosen here goes to the report as
    // FIELD_ORDER in printList. Two of the columns carry the view's name in front.
    frmOrder->AddOrder(QStringLiteral("Fec. Pago"), QStringLiteral("FEC_PAGO"), 0, true);
    frmOrder->AddOrder(QStringLiteral("Razón Social"), QStringLiteral("VW_CUOTASOC.RZ_SOC"), 0, false);
    frmOrder->AddOrder(QStringLiteral("Nº Socio"), QStringLiteral("COD_CLI"), 0, false);
    frmOrder->AddOrder(QStringLiteral("Cbte ID"), QStringLiteral("VW_CUOTASOC.CBTE_ID"), 0, false);

    // "NINGUNO..." is offered first and lives only here: it is never saved.
    tbConvenioCli->Open();
    // The made-up row leaves fields empty and writes to others that the provider may have marked
    // read-only or required, so both restrictions are lifted on every field before inserting.
    for (int index = 0; index < tbConvenioCli->FieldCount(); ++index) {
        tbConvenioCli->Fields(index)->SetReadOnly(false);
        tbConvenioCli->Fields(index)->SetRequired(false);
    }
    tbConvenioCli->Insert();
    // Choosing "NINGUNO..." therefore makes printList send 0 as CONV_CLI_ID.
    field(*tbConvenioCli, "CONV_ID")->SetAsInteger(0);
    field(*tbConvenioCli, "CONV_DSCR")->SetAsString(QStringLiteral("NINGUNO..."));
    // Columns that the provider does not deliver are skipped without an error.
    const auto set = [this](const char* name, const Variant& value) {
        if (TField* column = tbConvenioCli->FindField(QString::fromLatin1(name)))
            column->SetValue(value);
    };
    set("RZ_SOC", QStringLiteral("NINGUNO..."));
    set("CONVENIO_TIPO", QStringLiteral("1"));
    for (const char* name : {"CONV_TIPO_ID", "ID", "BZO_ID", "CTA_ID", "ART_ID", "PER_ID", "CONVGRUPO_ID"})
        set(name, -1);
    tbConvenioCli->Post();
    cbConvenio->RefreshList();
    // A parameter takes effect when the dataset is opened, hence close, set and open in this
    // order.
    tbReportes->Close();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(FeeReportsProcess);
    tbReportes->Open();
    cbReporte->RefreshList();
}

// Closes the four datasets the dialog owns. The sale conditions are not among them because other
// windows may be using that list.
void TdlgCliCuotas::AfterShow()
{
    TBaseDialog::AfterShow();
    tbConvenioCli->Close();
    tbReportes->Close();
    tbCliCuotas->Close();
    tbCliGenCuotas->Close();
}

void TdlgCliCuotas::showEvent(QShowEvent* event)
{
    TBaseDialog::showEvent(event);
    if (edSearch->isEnabled())
        edSearch->setFocus();
}

// An entry of m_searchFields holds the caption (0), the column to search (1) and the edit mask
// (2). A row out of range, a short entry or a null element gives an empty string, so callers can
// pass index -1 from an empty box.
QString TdlgCliCuotas::searchItem(int Index, int Element) const
{
    if (!m_searchFields.isArray() || Index < 0 || Index >= m_searchFields.array().size())
        return {};
    const Variant& item = m_searchFields[Index];
    if (!item.isArray() || Element >= item.array().size() || item[Element].isEmptyOrNull())
        return {};
    return item[Element].toString();
}

// FetchParams runs the AfterGetParams handler, which fills m_searchFields; only then can the
// captions be added. If the provider sends no fields, the box stays empty with index -1 and search
// applies no condition.
void TdlgCliCuotas::loadSearchFields()
{
    cbSearch->clear();
    m_searchFields = Variant();
    tbCliGenCuotas->FetchParams();
    if (m_searchFields.isArray())
        for (int index = 0; index < m_searchFields.array().size(); ++index)
            cbSearch->addItem(searchItem(index, 0));
    cbSearch->setCurrentIndex(cbSearch->count() > 0 ? 0 : -1);
}

// Each search replaces the conditions of the one before. Without a search field the list is
// reopened unfiltered; without a checked mode in the menu the text is matched from its start.
void TdlgCliCuotas::search(bool FetchAll)
{
    const int index = cbSearch->currentIndex();
    tbCliGenCuotas->ClearConditions();
    if (index >= 0) {
        const QAction* mode = GetCheckedMenuItem(SearchMenu);
        tbCliGenCuotas->AddCondition(searchItem(index, 1), edSearch->text(), quint8(mode ? SearchModeTag(mode) : coStartsWith),
                                     true);
    }
    {
        // In a block of its own so that the busy cursor ends with the query, before the focus
        // moves.
        const auto busy = NewCursorSnapshot();
        tbCliGenCuotas->Reopen(FetchAll);
    }
    // With no match the focus stays where it was, so the clerk can correct the text and search
    // again.
    if (!tbCliGenCuotas->IsEmpty())
        grdSocios->setFocus();
}

// Reloads the issued fees of the current member. The old list and its heading go first, so that an
// early return, for no member or a CLI_ID below 1, does not leave another member's fees in sight.
void TdlgCliCuotas::showFees()
{
    using namespace CliCuotasUnit;
    tbCliCuotas->Close();
    lbSocio->clear();
    if (!tbCliGenCuotas->Active() || tbCliGenCuotas->IsEmpty())
        return;
    const int cliId = field(*tbCliGenCuotas, "CLI_ID")->AsInteger();
    if (cliId < 1)
        return;
    lbSocio->setText(QStringLiteral("%1 - %2").arg(field(*tbCliGenCuotas, "COD_CLI")->AsString(),
                                                  field(*tbCliGenCuotas, "RZ_SOC")->AsString()));
    // Conditions from the member shown before have to go, or the two CLI_ID conditions would both
    // apply.
    tbCliCuotas->ClearConditions();
    tbCliCuotas->AddCondition(QStringLiteral("CLI_ID"), cliId, coEqual, true);
    tbCliCuotas->AddCondition(QStringLiteral("PRC_ID"), FeeProcess, coEqual, true);
    tbCliCuotas->Open();
}

// generate works out the form of payment with the same GenFPagoID, so the account can be chosen in
// just those cases where a run is a cash one.
void TdlgCliCuotas::condVtaChanged()
{
    // Every cash condition pays into the box the clerk chooses, not only "Contado".
    frmCaja->SetReadOnly(GenFPagoID(cbCondVta->EditValue().toInt()) != CliCuotasUnit::CashPayment);
}

// TMDC calls this while generate is still waiting for its call to return. Position counts against
// the range set there, from 0 to the number of members.
void TdlgCliCuotas::progress(int Position)
{
    // "Cerrar" and Esc must reach the dialog while the run goes on.
    GenShowProgress(*pbGenerar, Position);
}

// The cancel button is left out on purpose: it is what stops a run. The progress bar goes the
// other way, visible while the panels are disabled.
void TdlgCliCuotas::setPanelsEnabled(bool Enabled)
{
    pnlGenerar->setEnabled(Enabled);
    pnlSearch->setEnabled(Enabled);
    btnImprimir->setEnabled(Enabled);
    btnOk()->setEnabled(Enabled);
    pbGenerar->setVisible(!Enabled);
}

QList<int> TdlgCliCuotas::selectedClients(GridTableView& Grid, TFBClientDataSet& Rows) const
{
    return SelectedClientIDs(Grid, Rows);
}

// Returns true only when the run came to its end, which lets the OK action close the dialog. An
// empty selection or any answer but yes returns false before anything is locked.
bool TdlgCliCuotas::generate()
{
    using namespace CliCuotasUnit;
    const QList<int> members = selectedClients(*grdSocios, *tbCliGenCuotas);
    if (members.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 cliente para generar cuotas."));
        return false;
    }
    if (AskConfirm(QStringLiteral("Se generarán %1 cuota/s  %2  para el período: %3\r\r\n¿Confirma?")
                       .arg(members.size())
                       .arg(cbCondVta->currentText(), PeriodoText()))
        != mrYes)
        return false;
    // With 35 members the range is 0 to 35, so position 7 shows as 20 percent.
    pbGenerar->setRange(0, int(members.size()));
    pbGenerar->setValue(0);
    // From here on Esc and "Cerrar" stop the run instead of closing the dialog, which must not go
    // away while the call below is using its controls.
    m_generating = true;
    setPanelsEnabled(false);
    // Runs on leaving the method, also when the generation throws. The closing message is
    // therefore still shown with the panels locked.
    const auto restore = qScopeGuard([this] {
        m_generating = false;
        setPanelsEnabled(true);
    });
    VariantArray ids;
    for (int id : members)
        ids.append(id);
    const int condVta = cbCondVta->EditValue().toInt();
    // The cash account is sent whatever the sale condition is; the form of payment beside it tells
    // whether the voucher is paid in cash.
    MDC().GenerateCuotasSociales(frmCaja->CtaID(), GenFPagoID(condVta), condVta, Periodo(), TypedDate(edFecEmision->text()), Variant(ids));
    MsgInfo(QStringLiteral("Se procesaron %1 registros para generar cuotas sociales.\r\nConsulte el archivo log para "
                           "mas información")
                .arg(members.size()));
    return true;
}

void TdlgCliCuotas::printFees()
{
    using namespace CliCuotasUnit;
    // The visible tab decides which selection is printed. SelectedClientIDs returns client numbers
    // for both grids, so the rest of the method does not need to tell them apart.
    const bool members = pcCuotas->currentWidget() == tsSocios;
    GridTableView& grid = members ? *grdSocios : *grdCuotas;
    TFBClientDataSet& rows = members ? *tbCliGenCuotas : *tbCliCuotas;
    const QList<int> ids = selectedClients(grid, rows);
    if (ids.isEmpty())
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 registro."));
    // On the members' tab the period comes from the month and year boxes. On the fees' tab it is
    // the issue date of the row the list stands on, or an empty date if there is none.
    const TDateTime date = members ? Periodo()
                                   : (rows.Active() && !rows.IsEmpty() ? field(rows, "FEC_EMISION")->AsDateTime()
                                                                      : TDateTime());
    // The balance is asked only for a single member. A zero balance is just told to the clerk; the
    // printing below goes on.
    if (members && ids.size() == 1 && MDC().GetCuotaSaldo(ids[0], date) == Currency())
        MsgInfo(QStringLiteral("La cuota que intenta imprimir ya ha sido PAGADA."));
    TCustomDM::Find<TMDR>()->PrintCliCuotasMes(ids, date);
}

// Prints the chosen report for the members selected on the first tab, whichever tab is in sight.
// Without a chosen report it returns silently, while an empty selection is told.
void TdlgCliCuotas::printList()
{
    using namespace CliCuotasUnit;
    const Variant report = cbReporte->EditValue();
    if (report.isEmptyOrNull())
        return;
    const QList<int> members = selectedClients(*grdSocios, *tbCliGenCuotas);
    if (members.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 registro."));
        return;
    }
    // Only these two panels are locked. setPanelsEnabled would also show the progress bar, which
    // has nothing to measure here.
    pnlGenerar->setEnabled(false);
    pnlSearch->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        pnlGenerar->setEnabled(true);
        pnlSearch->setEnabled(true);
    });
    VariantArray ids;
    for (int id : members)
        ids.append(id);
    TVariables variables;
    variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(edDesde->text()));
    variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(edHasta->text()));
    variables.SetValue(QStringLiteral("CONV_CLI_ID"), cbConvenio->EditValue());
    variables.SetValue(QStringLiteral("FIELD_ORDER"), frmOrder->GetOrderField());
    variables.SetValue(QStringLiteral("CLIENTES"), Variant(ids));
    TCustomDM::Find<TMDR>()->RunSysReport(report.toInt(), variables);
}

// Makes one receipt for each selected fee that still has a balance, asking before each. With
// balances of 0, 50 and 80 there are two questions; answering no to the second keeps the receipt
// already made and ends the loop.
void TdlgCliCuotas::receipts()
{
    using namespace CliCuotasUnit;
    if (grdCuotas->SelectedRowCount() == 0) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos 1 cliente para generar cuotas."));
        return;
    }
    // The fees are read before the first receipt: each receipt refreshes
    // the list, and the selection goes with it.
    struct Fee
    {
        int cliId;
        int cbteId;
    };
    QList<Fee> owed;
    for (const TBookmark& row : grdCuotas->SelectedBookmarks()) {
        // The selection is a set of bookmarks, so the list has to be moved to each row before its
        // fields can be read.
        tbCliCuotas->GotoBookmark(row);
        if (field(*tbCliCuotas, "SALDO")->AsCurrency() > Currency())
            owed.append({field(*tbCliCuotas, "CLI_ID")->AsInteger(), field(*tbCliCuotas, "CBTE_ID")->AsInteger()});
    }
    for (const Fee& fee : owed) {
        if (AskConfirm(QStringLiteral("Se generará un recibo de pago para la cuota seleccionada. ¿Confirma?")) != mrYes)
            return;
        // The receipt takes its account and its date from the generation panel, the same boxes
        // that a run uses.
        MDC().GenerateReciboCuota(fee.cliId, frmCaja->CtaID(), fee.cbteId, TypedDate(edFecEmision->text()));
        showFees();
    }
}

// The box counts months from 0 and GenPeriodo from 1: index 2 with year 2025 asks for month 3 of
// 2025. PeriodoText applies the same shift, so the question put to the clerk names the period that
// is sent.
TDateTime TdlgCliCuotas::Periodo() const { return GenPeriodo(cbMes->currentIndex() + 1, seAnio->value()); }

QString TdlgCliCuotas::PeriodoText() const { return GenPeriodoText(cbMes->currentIndex() + 1, seAnio->value()); }

#include "moc_uCliCuotas.cpp"
