/*
 * Lets the clerk read a file of charges into a preview, tick the rows wanted and generate one
 * voucher definition's vouchers from them for a chosen period. The preview data set belongs to the
 * TMDS module, so the import, the grid, the totals and the generation all work on the same rows.
 * FormCreate opens the lists and the preview before the dialog can be used, and AfterShow closes
 * them. importFile() fills the preview, selectAll() and the grid change the SELEC mark, recount()
 * renews the totals, and generate() hands the preview to the process object. Both long runs hold
 * back an exception until their log has been kept and then throw it again.
 */
#include "qntrcli/services/uCliServiciosArch.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/ImportProgress.h"
#include "qntrcli/files/uInputFile.h"
#include "qntrcli/services/GenSelection.h"
#include "qntrcli/services/uCliCbteServProceso.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridRowEnter.h"
#include "vcl/grid/GridTableView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <initializer_list>
#include <utility>

namespace CliServiciosArchUnit {

// Sent as PRC_ID with the list queries and the logs, so it decides which definitions, groups,
// formats, concepts and value types are offered here.
constexpr int ServicesProcess = 83;
constexpr int GroupsSection = 25;
constexpr int ConceptsSection = 2;
constexpr int FileFormatsKind = 15;
constexpr int CondVtaProperty = 18;
// Serves twice: as the owner kind when a definition's property is read, and as the BzoID under
// which the server keeps this dialog's logs.
constexpr int DefinitionBzo = 6;
constexpr int CashPayment = 1;
// ImportLog and GenerationLog go into the ID field of the rows in the log tab; showLogRow() tells
// the two kinds apart by it.
constexpr int ImportLog = 0;
constexpr int GenerationLog = 1;

TField* field(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

// The chosen key of a box, -1 when none is chosen.
int chosen(const TLookupComboBox& Box)
{
    // The -1 lets callers test with "< 1" or "> 0" without caring whether the box was empty or
    // null.
    const Variant value = Box.EditValue();
    return value.isEmptyOrNull() ? -1 : value.toInt();
}

// Source may be null, as for the value types, whose fields the code reads directly and no box
// lists.
void remoteList(TFBClientDataSet& DataSet, TDataSource* Source, TSharedConnection& Module, const QString& Provider)
{
    DataSet.SetRemoteServer(&Module);
    DataSet.SetProviderName(Provider);
    DataSet.SetFetchOnDemand(false);
    if (Source)
        Source->SetDataSet(&DataSet);
}

void setParam(TFBClientDataSet& DataSet, const char* Name, TFieldType Type, const Variant& Value)
{
    // The parameter is created on the first call and afterwards just gets a new value, so Type
    // counts only that first time. Callers close the data set before setting and open it
    // afterwards, since the value takes part in the query made on opening.
    TParam* param = DataSet.Params().FindParam(QString::fromLatin1(Name));
    if (!param)
        param = &DataSet.Params().CreateParam(Type, QString::fromLatin1(Name), TParamType::Input);
    param->SetValue(Value);
}

// Picks the only row of a list.
void chooseSingle(TFBClientDataSet& List, TLookupComboBox& Box, const char* Key)
{
    // The box has to know the rows before a key can be set in it. With no row, or with two or
    // more, its value is left alone and the choice stays with the clerk.
    Box.RefreshList();
    if (List.Active() && List.RecordCount() == 1)
        Box.SetEditValue(field(List, Key)->Value());
}

// recount() and generate() share this filter, so the number of ticked rows on screen and the
// number in the confirmation follow one rule. selectAll() writes the same 'S', or 'N' to untick.
QString selectedFilter() { return QStringLiteral("SELEC = 'S'"); }

// Columns whose tables name them only by their field names.
void addCaptionedColumns(GridTableView& Grid, std::initializer_list<std::pair<const char*, const char*>> Columns)
{
    // Captions are read as UTF-8 because they carry accents; field names are plain ASCII.
    for (const auto& [name, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.caption = QString::fromUtf8(caption);
        Grid.AddColumn(column);
    }
}

} // namespace CliServiciosArchUnit

// Wires and builds, but opens none of the lists: that waits for FormCreate. The actions are made
// in the initializer list because createHeader() and createBottom() already bind buttons to them,
// before their handlers are set at the end of the body.
TdlgCliServiciosArch::TdlgCliServiciosArch(QWidget* owner)
    : TBaseDialog(owner)
    , tbCbteDefPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefPrc")))
    , dsCbteDefPrc(CreateComponent<TDataSource>(QStringLiteral("dsCbteDefPrc")))
    , tbCbteGruposPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteGruposPrc")))
    , dsCbteGruposPrc(CreateComponent<TDataSource>(QStringLiteral("dsCbteGruposPrc")))
    , dsCondVta(CreateComponent<TDataSource>(QStringLiteral("dsCondVta")))
    , tbValTipos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValTipos")))
    , tbArchivos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArchivos")))
    , dsArchivos(CreateComponent<TDataSource>(QStringLiteral("dsArchivos")))
    , tbArtCptos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtCptos")))
    , dsArtCptos(CreateComponent<TDataSource>(QStringLiteral("dsArtCptos")))
    , tbPrcLogsView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPrcLogsView")))
    , dsPrcLogsView(CreateComponent<TDataSource>(QStringLiteral("dsPrcLogsView")))
    , dsCliPreview(CreateComponent<TDataSource>(QStringLiteral("dsCliPreview")))
    , acImportar(CreateAction(QStringLiteral("acImportar"), QStringLiteral("Importar")))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar")))
    , acSelecAll(CreateAction(QStringLiteral("acSelecAll"), QStringLiteral("Seleccionar todos")))
    , acUnSelecAll(CreateAction(QStringLiteral("acUnSelecAll"), QStringLiteral("Deseleccionar todos")))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDC(MD().SharedConnectionParent(), QStringLiteral("rdmMDC"))
    , m_shcMDO(MD().SharedConnectionParent(), QStringLiteral("rdmMDO"))
{
    using namespace CliServiciosArchUnit;
    remoteList(*tbCbteDefPrc, dsCbteDefPrc, m_shcMDL, QStringLiteral("prCbteDefPrc"));
    remoteList(*tbCbteGruposPrc, dsCbteGruposPrc, m_shcMDL, QStringLiteral("prCbteGruposPrc"));
    remoteList(*tbValTipos, nullptr, m_shcMDC, QStringLiteral("prValTipos"));
    remoteList(*tbArchivos, dsArchivos, m_shcMDO, QStringLiteral("prArchivos"));
    remoteList(*tbArtCptos, dsArtCptos, m_shcMDC, QStringLiteral("prArtCptos"));
    remoteList(*tbPrcLogsView, dsPrcLogsView, m_shcMDC, QStringLiteral("prPrcLogs"));
    // The preview is the module's, not the dialog's. It can outlive the dialog, so whatever the
    // dialog hangs on it must be taken off again.
    dsCliPreview->SetDataSet(RequireModule<TMDS>().tbCliServPreview);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    // These three fill the panel pointers which the layout takes just below, so they must run
    // first.
    createHeader(ClientArea());
    createTabs(ClientArea());
    createBottom(ClientArea());
    layout->addWidget(pnlHeader);
    layout->addWidget(pcData, 1);
    layout->addWidget(pnlBottomBar);

    acImportar->SetHint(QStringLiteral("Importar registros desde el archivo seleccionado"));
    acImportar->SetOnExecute([this](TAction&) { importFile(); });
    // Importing needs both a file name and a format; without a format chosen() gives -1 and the
    // button stays grey.
    acImportar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(!edArchivo->text().trimmed().isEmpty() && chosen(*cbArchEntrada) > 0);
    });
    // Shared by generating, ticking all and unticking all, which make no sense without rows.
    // Active is tested first, so a closed preview is not asked whether it is empty.
    const auto previewFilled = [this](TAction& action) {
        TFBClientDataSet* preview = Preview();
        action.SetEnabled(preview->Active() && !preview->IsEmpty());
    };
    acGenerar->SetHint(QStringLiteral("Generar comprobantes para los registros seleccionados"));
    acGenerar->SetOnExecute([this](TAction&) { generate(); });
    acGenerar->SetOnUpdate(previewFilled);
    acSelecAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acSelecAll->SetOnExecute([this](TAction&) { selectAll(true); });
    acSelecAll->SetOnUpdate(previewFilled);
    acUnSelecAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    acUnSelecAll->SetOnExecute([this](TAction&) { selectAll(false); });
    acUnSelecAll->SetOnUpdate(previewFilled);
}

TdlgCliServiciosArch::~TdlgCliServiciosArch()
{
    // The AfterPost handler captures this dialog, and a later post on the shared preview would
    // call into a destroyed object. Find is used with a null test because the module may already
    // be gone by now.
    if (TMDS* mds = TCustomDM::Find<TMDS>())
        mds->tbCliServPreview->AfterPost = nullptr;
}

TFBClientDataSet* TdlgCliServiciosArch::Preview() const { return RequireModule<TMDS>().tbCliServPreview; }

void TdlgCliServiciosArch::createHeader(QWidget* parent)
{
    using namespace CliServiciosArchUnit;
    pnlHeader = new QWidget(parent);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    auto* row = new QHBoxLayout(pnlHeader);
    auto* parameters = new QGroupBox(QStringLiteral(" Parámetros "), pnlHeader);
    auto* grid = new QGridLayout(parameters);
    // The key field is what chosen() later reads from the box. The list may name several columns
    // parted by semicolons, as "COND_VTA;FORMA_PAGO" does.
    const auto lookup = [this, parameters](const QString& name, TDataSource* source, const QString& key,
                                           const QString& list) {
        auto* box = CreateComponent<TLookupComboBox>(name, parameters);
        box->SetListSource(source);
        box->SetKeyFieldNames(key);
        box->SetListFieldNames(list);
        return box;
    };
    cbCbtesTipos = lookup(QStringLiteral("cbCbtesTipos"), dsCbteDefPrc, QStringLiteral("CBTEDEF_ID"),
                          QStringLiteral("CBTEDEF_DSCR"));
    cbMeses = CreateComponent<TComboBox>(QStringLiteral("cbMeses"), parameters);
    cbMeses->addItems(GenMonthNames());
    seAnos = CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), parameters);
    seAnos->SetRange(1900, 2100);
    lbFecVenc = new QLabel(QStringLiteral("Fec. Vencimiento :"), parameters);
    edFecVenc = CreateComponent<TDateEdit>(QStringLiteral("edFecVenc"), parameters);
    // The due date is worked out by showFecVenc() from the definition and the period, so it can't
    // be typed.
    edFecVenc->setEnabled(false);
    edFecVenc->SetReadOnly(true);
    edFecEmision = CreateComponent<TDateEdit>(QStringLiteral("edFecEmision"), parameters);
    cbFPago = lookup(QStringLiteral("cbFPago"), dsCondVta, QStringLiteral("COND_VTA_ID"),
                     QStringLiteral("COND_VTA;FORMA_PAGO"));
    cbFPago->SetListColumnCaptions({QStringLiteral("Cond. Venta"), QStringLiteral("Forma Pago")});
    cbCbteGrupos = lookup(QStringLiteral("cbCbteGrupos"), dsCbteGruposPrc, QStringLiteral("CBTEGRP_ID"),
                          QStringLiteral("GRP_DSCR"));
    cbArtCptos = lookup(QStringLiteral("cbArtCptos"), dsArtCptos, QStringLiteral("ART_ID"),
                        QStringLiteral("DESCRIPCION"));
    lbCta = new QLabel(QStringLiteral("Cuenta :"), parameters);
    frmCta = new TfrmCuenta(parameters);
    frmCta->setObjectName(QStringLiteral("frmCta"));
    // Squeezed into its column the account's code and name could not be read.
    frmCta->setMinimumWidth(frmCta->sizeHint().width());
    const auto label = [parameters](const QString& text) { return new QLabel(text, parameters); };
    grid->addWidget(label(QStringLiteral("Comprobante :")), 0, 0);
    grid->addWidget(cbCbtesTipos, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Grupo :")), 0, 3);
    grid->addWidget(cbCbteGrupos, 0, 4);
    grid->addWidget(label(QStringLiteral("Período :")), 1, 0);
    grid->addWidget(cbMeses, 1, 1);
    grid->addWidget(seAnos, 1, 2);
    grid->addWidget(lbFecVenc, 1, 3);
    grid->addWidget(edFecVenc, 1, 4);
    grid->addWidget(label(QStringLiteral("Fec. Emisión :")), 2, 0);
    grid->addWidget(edFecEmision, 2, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Concepto :")), 2, 3);
    grid->addWidget(cbArtCptos, 2, 4);
    grid->addWidget(label(QStringLiteral("Cond. Venta :")), 3, 0);
    grid->addWidget(cbFPago, 3, 1, 1, 2);
    grid->addWidget(lbCta, 3, 3);
    grid->addWidget(frmCta, 3, 4);
    row->addWidget(parameters, 2);

    auto* file = new QGroupBox(QStringLiteral(" Archivo "), pnlHeader);
    auto* fileGrid = new QGridLayout(file);
    cbArchEntrada = CreateComponent<TLookupComboBox>(QStringLiteral("cbArchEntrada"), file);
    cbArchEntrada->SetListSource(dsArchivos);
    cbArchEntrada->SetKeyFieldNames(QStringLiteral("ARCH_ID"));
    cbArchEntrada->SetListFieldNames(QStringLiteral("ARCH_DSCR;COD_TIPO"));
    cbArchEntrada->SetListColumnCaptions({QStringLiteral("Archivo"), QStringLiteral("COD_TIPO")});
    edArchivo = CreateComponent<TButtonEdit>(QStringLiteral("edArchivo"), file);
    // The name comes from chooseFile() alone, so what importFile() reads was picked in the file
    // dialog.
    edArchivo->SetReadOnly(true);
    edArchivo->OnButtonClick = [this](TButtonEdit&, int) { chooseFile(); };
    chkShowLog = CreateComponent<TCheckBox>(QStringLiteral("chkShowLog"), file);
    chkShowLog->setText(QStringLiteral(" Ver log después de importar"));
    btnImportar = CreateComponent<TButton>(QStringLiteral("btnImportar"), file);
    btnImportar->SetAction(acImportar);
    fileGrid->addWidget(new QLabel(QStringLiteral("Formato :"), file), 0, 0);
    fileGrid->addWidget(cbArchEntrada, 0, 1);
    fileGrid->addWidget(new QLabel(QStringLiteral("Abrir... :"), file), 1, 0);
    fileGrid->addWidget(edArchivo, 1, 1);
    fileGrid->addWidget(chkShowLog, 2, 1);
    fileGrid->addWidget(btnImportar, 3, 1, Qt::AlignRight);
    row->addWidget(file, 1);

    // Connected last, once every box exists, because the handlers read several of them. Filling
    // the months above changes the index too, and at that point nobody is listening yet.
    connect(cbCbtesTipos, &QComboBox::currentIndexChanged, this, [this] {
        // cbteDefChanged() may set the sale condition, and that change reaches condVtaChanged()
        // through the connection of cbFPago below.
        showFecVenc();
        cbteDefChanged();
    });
    connect(cbMeses, &QComboBox::currentIndexChanged, this, [this] { showFecVenc(); });
    connect(seAnos, &QSpinBox::valueChanged, this, [this] { showFecVenc(); });
    // The due date doesn't depend on the issue date, so it is enough to judge the warning again
    // without working the date out anew.
    connect(edFecEmision, &QLineEdit::textChanged, this, [this] { paintFecVenc(); });
    connect(cbFPago, &QComboBox::currentIndexChanged, this, [this] { condVtaChanged(); });
}

void TdlgCliServiciosArch::createTabs(QWidget* parent)
{
    using namespace CliServiciosArchUnit;
    pcData = CreateComponent<TPageControl>(QStringLiteral("pcData"), parent);
    tsCliPreview = new TTabSheet(pcData, QStringLiteral("Vista Previa"));
    tsCliPreview->setObjectName(QStringLiteral("tsCliPreview"));
    auto* previewLayout = new QVBoxLayout(tsCliPreview);
    tvCuotas = CreateComponent<GridTableView>(QStringLiteral("tvCuotas"), tsCliPreview);
    tvCuotas->SetDataSource(dsCliPreview);
    GridColumn tick;
    tick.fieldName = QStringLiteral("SELEC");
    tick.caption = QStringLiteral("Selec.");
    // Ticking a row edits SELEC in the preview itself; when the row is posted, the AfterPost
    // handler set in FormCreate renews the totals.
    tick.checkColumn = true;
    tick.editable = true;
    tvCuotas->AddColumn(tick);
    GridColumn code;
    code.fieldName = QStringLiteral("COD_CLI");
    code.caption = QStringLiteral("Código");
    // This count and the sum of IMPORTE below are not limited to ticked rows. The ticked figures
    // are those recount() writes in the bottom bar.
    code.footerSummary = TcxSummaryKind::skCount;
    tvCuotas->AddColumn(code);
    addCaptionedColumns(*tvCuotas, {{"RZ_SOC", "Razón social"}});
    GridColumn amount;
    amount.fieldName = QStringLiteral("IMPORTE");
    amount.caption = QStringLiteral("Importe");
    amount.footerSummary = TcxSummaryKind::skSum;
    amount.footerFormat = QStringLiteral("#,##0.00");
    tvCuotas->AddColumn(amount);
    // The preview's table names its columns by their field names.
    addCaptionedColumns(*tvCuotas, {{"CATEGORIA", "Categoría"}, {"CLI_ESTADO", "Estado"}});
    tvCuotas->SetFooterVisible(true);
    tvCuotas->SetMultiSelect(true);
    // Rows are judged against the server's date, so a wrong clock on the workstation doesn't
    // change how they look.
    tvCuotas->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawFecBajaImporteCell(tvCuotas->Columns(), row, style, MD().GetServerDate());
    });
    previewLayout->addWidget(tvCuotas);

    tsPrcLogs = new TTabSheet(pcData, QStringLiteral("Logs"));
    tsPrcLogs->setObjectName(QStringLiteral("tsPrcLogs"));
    auto* logsLayout = new QVBoxLayout(tsPrcLogs);
    tvPrcLogView = CreateComponent<GridTableView>(QStringLiteral("tvPrcLogView"), tsPrcLogs);
    tvPrcLogView->SetDataSource(dsPrcLogsView);
    tvPrcLogView->AddFieldColumns({"FEC_HORA"});
    addCaptionedColumns(*tvPrcLogView, {{"LOG_DESCRIPCION", "Descripción"}, {"LOG_MSG", "Detalle"}});
    // The mouse and the Enter key both lead to showLogRow(), which shows the current row's whole
    // text.
    WireGridMouse(*tvPrcLogView, [this] { showLogRow(); });
    WireGridRowEnter(*tvPrcLogView, [this] { showLogRow(); });
    logsLayout->addWidget(tvPrcLogView);
}

void TdlgCliServiciosArch::createBottom(QWidget* parent)
{
    pnlBottomBar = new QWidget(parent);
    pnlBottomBar->setObjectName(QStringLiteral("pnlBottomBar"));
    auto* row = new QHBoxLayout(pnlBottomBar);
    pgbGenerar = new QProgressBar(pnlBottomBar);
    pgbGenerar->setObjectName(QStringLiteral("pgbGenerar"));
    pgbGenerar->setVisible(false);
    btnGenerar = CreateComponent<TButton>(QStringLiteral("btnGenerar"), pnlBottomBar);
    btnGenerar->SetAction(acGenerar);
    // The boxes are read-only because recount() overwrites them from the preview.
    const auto total = [this](const QString& name) {
        auto* edit = CreateComponent<TTextEdit>(name, pnlBottomBar);
        edit->SetReadOnly(true);
        return edit;
    };
    edTotReg = total(QStringLiteral("edTotReg"));
    edCountSelec = total(QStringLiteral("edCountSelec"));
    edImpSelec = total(QStringLiteral("edImpSelec"));
    QFont bold = edImpSelec->font();
    bold.setBold(true);
    edImpSelec->setFont(bold);
    row->addWidget(pgbGenerar, 1);
    row->addWidget(btnGenerar);
    row->addWidget(new QLabel(QStringLiteral("Tot. Reg. :"), pnlBottomBar));
    row->addWidget(edTotReg);
    row->addWidget(new QLabel(QStringLiteral("Reg. Selec. :"), pnlBottomBar));
    row->addWidget(edCountSelec);
    row->addWidget(new QLabel(QStringLiteral("Imp. Selec. :"), pnlBottomBar));
    row->addWidget(edImpSelec);
}

// The order matters: dates first, then the lists, whose automatic choices already use the period,
// and then the preview with its handler. The closing calls bring the totals and the due date in
// line with what was loaded.
void TdlgCliServiciosArch::FormCreate()
{
    using namespace CliServiciosArchUnit;
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Generación de servicios desde archivo"));
    SetViewOnly(true);
    // KeyControl may be null, hence the test. The log grid uses Enter itself to open a row, so it
    // is left out of the form's key handling.
    if (KeyControl())
        KeyControl()->Exclude(tvPrcLogView);
    SetTabCaptionNumbers(pcData, 0);
    const TDateTime today = MD().GetServerDate();
    // The box counts months from 0: in March month() is 3 and index 2 is chosen. Periodo() and
    // periodText() add the 1 back.
    cbMeses->setCurrentIndex(today.month() - 1);
    seAnos->setValue(today.year());
    GenSetDate(*edFecEmision, today);
    chkShowLog->setChecked(true);
    // The account stays closed until condVtaChanged() finds a cash condition.
    frmCta->SetReadOnly(true);
    openLists();
    // m_recount is off during an import and during selectAll(), which post many rows in a row.
    // Recounting at each post would go through the whole preview once per row; both recount once
    // at the end instead.
    Preview()->AfterPost = [this](TClientDataSet&) {
        if (m_recount)
            recount();
    };
    RequireModule<TMDS>().OpenCliServPreview();
    recount();
    tbPrcLogsView->Close();
    // The view is not asked for a particular stored log; it is there to take the rows keepLog()
    // adds. It has to be open for that, because keepLog() skips a closed one.
    setParam(*tbPrcLogsView, "PRC_LOG_ID", ftInteger, -1);
    tbPrcLogsView->Open();
    edArchivo->clear();
    // A box sends its signal only when its value changes, so the date is also worked out once
    // here, whatever signals the steps above did or didn't raise.
    showFecVenc();
}

// Sale conditions and value types are opened before the definitions. Choosing a lone definition
// can fix the sale condition at once, and condVtaChanged() then reads the value types; with them
// still closed a cash condition would leave the account box shut.
void TdlgCliServiciosArch::openLists()
{
    using namespace CliServiciosArchUnit;
    TFBClientDataSet& conditions = *RequireModule<TMDL>().List(QStringLiteral("tbCondVta"));
    dsCondVta->SetDataSet(&conditions);
    // This list is shared through TMDL and may already be open for another window. It is therefore
    // opened only when needed, and AfterShow leaves it open.
    if (!conditions.Active())
        conditions.Open();
    cbFPago->RefreshList();

    tbValTipos->Close();
    setParam(*tbValTipos, "PRC_ID", ftSmallint, ServicesProcess);
    tbValTipos->Open();

    tbCbteDefPrc->Close();
    setParam(*tbCbteDefPrc, "PRC_ID", ftSmallint, ServicesProcess);
    tbCbteDefPrc->Open();
    chooseSingle(*tbCbteDefPrc, *cbCbtesTipos, "CBTEDEF_ID");
    // A lone definition is chosen and locked. With none the box stays enabled but empty, and
    // generate() refuses to go on.
    cbCbtesTipos->setEnabled(tbCbteDefPrc->RecordCount() != 1);

    tbCbteGruposPrc->Close();
    setParam(*tbCbteGruposPrc, "PRC_ID", ftSmallint, ServicesProcess);
    setParam(*tbCbteGruposPrc, "PRCSEC_ID", ftSmallint, GroupsSection);
    tbCbteGruposPrc->Open();
    // The group is optional: generate() doesn't check it and passes -1 when none is chosen.
    chooseSingle(*tbCbteGruposPrc, *cbCbteGrupos, "CBTEGRP_ID");

    // Only the formats the process lists; none listed, none offered.
    const Variant formats = GetCbteService().GetPrcFilterIds(ServicesProcess, FileFormatsKind);
    tbArchivos->Close();
    // Conditions add up, so those of an earlier opening must go before the new one is added.
    tbArchivos->ClearConditions();
    // Adding no condition at all would leave the list unfiltered. The impossible ARCH_ID of -1
    // gives an empty list instead, and importFile() then reports that no input files are set up.
    if (formats.isArray() && !formats.array().isEmpty())
        tbArchivos->AddCondition(QStringLiteral("ARCH_ID"), formats, coInList, true);
    else
        tbArchivos->AddCondition(QStringLiteral("ARCH_ID"), -1, coEqual, true);
    tbArchivos->Open();
    chooseSingle(*tbArchivos, *cbArchEntrada, "ARCH_ID");

    tbArtCptos->Close();
    setParam(*tbArtCptos, "PRC_ID", ftSmallint, ServicesProcess);
    setParam(*tbArtCptos, "PRCSEC_ID", ftSmallint, ConceptsSection);
    tbArtCptos->Open();
    chooseSingle(*tbArtCptos, *cbArtCptos, "ART_ID");
    cbArtCptos->setEnabled(tbArtCptos->RecordCount() != 1);
    // With no sale condition chosen no signal may have come, so the account box is put into its
    // matching state here.
    condVtaChanged();
}

// Counterpart of FormCreate and openLists(). The handler is taken off before the shared preview is
// closed, so no later post reaches this dialog.
void TdlgCliServiciosArch::AfterShow()
{
    TBaseDialog::AfterShow();
    tbCbteDefPrc->Close();
    tbCbteGruposPrc->Close();
    tbPrcLogsView->Close();
    tbValTipos->Close();
    tbArchivos->Close();
    tbArtCptos->Close();
    Preview()->AfterPost = nullptr;
    RequireModule<TMDS>().CloseCliServPreview();
}

TDateTime TdlgCliServiciosArch::Periodo() const { return GenPeriodo(cbMeses->currentIndex() + 1, seAnos->value()); }

QString TdlgCliServiciosArch::periodText() const
{
    return GenPeriodoText(cbMeses->currentIndex() + 1, seAnos->value()).toUpper();
}

void TdlgCliServiciosArch::showFecVenc()
{
    // Without a definition chosen() passes -1 on. The result is written into the box first,
    // because paintFecVenc() reads the due date back from its text.
    GenSetDate(*edFecVenc, GenFecVencShown(CliServiciosArchUnit::chosen(*cbCbtesTipos), Periodo()));
    paintFecVenc();
}

void TdlgCliServiciosArch::paintFecVenc()
{
    // The warning needs a chosen definition, a due date above zero and an issue date later than
    // it. With a due date of 10 March, issuing on the 11th is marked and issuing on the 10th is
    // not.
    const TDateTime due = TypedDate(edFecVenc->text());
    GenPaintFecVenc(*lbFecVenc, *edFecVenc,
                    CliServiciosArchUnit::chosen(*cbCbtesTipos) >= 1 && due.value() > 0
                        && TypedDate(edFecEmision->text()) > due);
}

// A definition may fix its sale condition (property 18).
void TdlgCliServiciosArch::cbteDefChanged()
{
    using namespace CliServiciosArchUnit;
    // The property is asked for only when a definition is chosen. Without one, or with a value
    // that is not a number above zero, ok or the comparison fails and the clerk picks the
    // condition.
    const int definition = chosen(*cbCbtesTipos);
    bool ok = false;
    const int condition = definition > 0
                              ? RequireModule<TMDO>().GetBzoPropValue(DefinitionBzo, CondVtaProperty, definition, false)
                                    .toInt(&ok)
                              : 0;
    // A fixed condition is set and locked. Otherwise the box is emptied, so a condition picked for
    // the previous definition isn't carried over and has to be chosen again.
    if (ok && condition > 0) {
        cbFPago->SetEditValue(condition);
        cbFPago->setEnabled(false);
    } else {
        cbFPago->SetEditValue(Variant());
        cbFPago->setEnabled(true);
        frmCta->SetReadOnly(true);
    }
}

// Turns the sale condition into its payment form. condVtaChanged() and generate() both use it, so
// they agree on what counts as cash.
int TdlgCliServiciosArch::fPagoID() const { return GenFPagoID(CliServiciosArchUnit::chosen(*cbFPago)); }

// The account box serves every cash condition: generating in cash needs the
// account, whichever cash condition was chosen.
void TdlgCliServiciosArch::condVtaChanged()
{
    // For any other payment form the account is emptied as well as locked, and its type filter
    // lifted, so nothing chosen for a cash condition remains.
    if (fPagoID() != CliServiciosArchUnit::CashPayment) {
        frmCta->SetReadOnly(true);
        frmCta->Clear();
        frmCta->SetCtaTipoFilter(Variant());
        lbCta->setText(QStringLiteral("Cuenta :"));
        lbCta->setToolTip(QString());
        return;
    }
    // Without a value type there is no account type to filter by, and the box keeps its state.
    // generate() turns a cash run down in that case.
    if (!tbValTipos->Active() || tbValTipos->IsEmpty())
        return;
    lbCta->setText(tbValTipos->FieldByName(QStringLiteral("CTA_TIPO"))->AsString() + QStringLiteral(" :"));
    // The filter is set before clearing, so an account of another type doesn't stay chosen. The
    // box is unlocked last, when label and filter already fit.
    frmCta->SetCtaTipoFilter(tbValTipos->FieldByName(QStringLiteral("CTA_TIPO_ID"))->Value());
    frmCta->Clear();
    lbCta->setToolTip(tbValTipos->FieldByName(QStringLiteral("VAL_TIPO"))->AsString());
    frmCta->SetReadOnly(false);
}

void TdlgCliServiciosArch::chooseFile()
{
    using namespace CliServiciosArchUnit;
    // The extension and the dialog's filter come from the format's record, so a format must be
    // chosen before there is anything to browse for.
    if (chosen(*cbArchEntrada) < 1)
        return;
    const QString extension = field(*tbArchivos, "COD_TIPO")->AsString();
    QFileDialog dialog(this, QStringLiteral("Abrir archivo con conceptos liquidados..."), ::UserSession().ProfileDir,
                       OpenFileFilter(extension, field(*tbArchivos, "TIPO")->AsString()));
    dialog.setObjectName(QStringLiteral("dlgAbrirArchivo"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // In this mode the dialog returns a single existing file, which is why taking the first name
    // is enough.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edArchivo->setText(dialog.selectedFiles().constFirst());
}

// The checks run from cheap to costly, and nothing loaded is touched until the clerk has agreed to
// lose it. From there on the steps run to the end even when the import fails.
void TdlgCliServiciosArch::importFile()
{
    using namespace CliServiciosArchUnit;
    if (!tbArchivos->Active() || tbArchivos->IsEmpty()) {
        MsgWarning(QStringLiteral("No se encontraron archivos de entrada asociados a este proceso."));
        return;
    }
    const int format = chosen(*cbArchEntrada);
    if (format < 1) {
        MsgWarning(QStringLiteral("Antes debe seleccionar el archivo de entrada."));
        return;
    }
    TMDS& mds = RequireModule<TMDS>();
    mds.OpenArchSec(format);
    // The guard closes the sections on each way out below, including the early returns and the
    // exception thrown again at the end.
    const auto closeSections = qScopeGuard([&mds] { mds.CloseArchSec(); });
    if (mds.tbArch_Sec->IsEmpty()) {
        MsgWarning(QStringLiteral("No se encontraron secciones asociadas al archivo."));
        return;
    }
    TFBClientDataSet& preview = *Preview();
    // Asked before OpenCliServPreview() below starts the preview anew. Any answer but yes leaves
    // the loaded rows and their ticks as they are.
    if (preview.Active() && !preview.IsEmpty()
        && AskWarning(QStringLiteral("Al importar se perderán los registros ya cargados. ¿Desea continuar?")) != mrYes)
        return;
    pcData->setCurrentWidget(tsCliPreview);
    TFileSection section;
    // The layout is copied out of the data set, and the import works from that copy.
    LoadFileSection(section, *mds.tbArch_Sec);
    const QString fileName = edArchivo->text().trimmed();
    auto import = std::make_unique<TInputFileServicios>(fileName);
    import->Section = section;
    // Stays off until the import is over, whether it succeeds or not; otherwise importing 1000
    // rows would mean 1000 recounts.
    m_recount = false;
    mds.OpenCliServPreview();
    import->Preview = &preview;

    auto progress = std::make_unique<ImportProgress>(this);
    progress->Attach(*import, section.LineaIniDatos);
    import->OnAfterImport = [this](TCustomFileTXTImport*) { recount(); };
    // The exception is held back rather than let through: leaving here would skip the log and
    // leave m_recount off, and the totals would stop following the ticks.
    std::exception_ptr failure;
    try {
        // Lives inside the try block, so the busy cursor is given back before any log window
        // opens.
        const auto busy = NewCursorSnapshot();
        import->Execute();
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever the import did, its log is kept and the preview shown.
    progress.reset();
    if (preview.Active())
        preview.First();
    m_recount = true;
    recount();
    // Lines gathered before a failure are kept as well, which helps to find the row where it
    // stopped.
    if (!import->Log.isEmpty()) {
        const QString text = import->Log.join(QStringLiteral("\r\n"));
        const QString name = QFileInfo(fileName).fileName();
        // An import doesn't need a definition, so the LogID passed here may be -1.
        keepLog(ImportLog, DefinitionBzo, chosen(*cbCbtesTipos), name, text);
        if (chkShowLog->isChecked())
            showLog(QStringLiteral("Log de procesamiento de archivo"), QStringLiteral(" Archivo: %1").arg(name), text, 550,
                    725);
    }
    // Thrown last, once the preview, the totals and the log are in order.
    if (failure)
        std::rethrow_exception(failure);
}

// Keeps two copies: a row in the local view, which feeds the log tab, and a record sent to the
// server. ID is the kind of log and goes just to the local row; BzoID and LogID go just to the
// server. A closed view loses the first copy but not the second.
void TdlgCliServiciosArch::keepLog(int ID, int BzoID, int LogID, const QString& Description, const QString& Text)
{
    using namespace CliServiciosArchUnit;
    TClientDataSet& logs = *tbPrcLogsView;
    if (logs.Active()) {
        logs.Append();
        field(logs, "PRC_ID")->SetAsInteger(ServicesProcess);
        field(logs, "BZO_ID")->SetAsInteger(-1);
        field(logs, "ID")->SetAsInteger(ID);
        // Cut to 200 characters here and in the server call, so both copies carry the same
        // description. The text itself is passed whole.
        field(logs, "LOG_DESCRIPCION")->SetAsString(Description.left(200));
        field(logs, "LOG_MSG")->SetAsString(Text);
        field(logs, "USR_ID")->SetAsInteger(::UserSession().UsrID);
        field(logs, "IS_COMPRESSED")->SetAsString(QStringLiteral("N"));
        field(logs, "FEC_HORA")->SetAsDateTime(TDateTime::now());
        logs.Post();
    }
    GetCbteService().AddPrcLogServer(ServicesProcess, BzoID, LogID, Description.left(200), Text, false);
}

void TdlgCliServiciosArch::showLogRow()
{
    using namespace CliServiciosArchUnit;
    TClientDataSet& logs = *tbPrcLogsView;
    if (!logs.Active() || logs.IsEmpty())
        return;
    const QString description = field(logs, "LOG_DESCRIPCION")->AsString();
    // An import's description is a bare file name and gets the "Archivo:" prefix, as when the log
    // was first shown. A generation's description is already a full phrase and is shown as it is.
    if (field(logs, "ID")->AsInteger() != ImportLog)
        showLog(QStringLiteral("Log de generación de comprobantes"), description, field(logs, "LOG_MSG")->AsString(), 600,
                750);
    else
        showLog(QStringLiteral("Log de procesamiento de archivo"), QStringLiteral(" Archivo: %1").arg(description),
                field(logs, "LOG_MSG")->AsString(), 600, 750);
}

// Height comes before Width, and ShowTextDialog takes the text before the header, the reverse of
// the order here.
void TdlgCliServiciosArch::showLog(const QString& Caption, const QString& Header, const QString& Text, int Height,
                                   int Width)
{
    ShowTextDialog(Caption, Text, Header, Height, Width);
}

// Writes the totals from the preview, or zeros when it is closed. With rows of 100, 50 and 25 and
// the first two ticked, it shows 3 records, 2 selected and 150 as their amount.
void TdlgCliServiciosArch::recount()
{
    using namespace CliServiciosArchUnit;
    TFBClientDataSet* preview = Preview();
    const bool open = preview->Active();
    edTotReg->setText(QString::number(open ? preview->RecordCount() : 0));
    edCountSelec->setText(QString::number(open ? CountFiltered(preview, selectedFilter()) : 0));
    edImpSelec->setText(FormatCurr(QStringLiteral("#,##0.00"),
                                   open ? SumCurrencyField(preview, QStringLiteral("IMPORTE"), selectedFilter(), false)
                                        : Currency()));
}

void TdlgCliServiciosArch::selectAll(bool Selected)
{
    TFBClientDataSet& preview = *Preview();
    if (!preview.Active())
        return;
    // Recounting is switched off and the controls are detached, so a long preview is walked
    // without repainting or adding up at every row.
    m_recount = false;
    const TBookmark place = preview.GetBookmark();
    preview.DisableControls();
    // Runs even if a post throws. The clerk's row is found again before the controls are attached,
    // so the grid doesn't jump, and the single recount comes last.
    const auto restore = qScopeGuard([&] {
        // A bookmark is used only if it still points to a row; otherwise the first row becomes the
        // current one.
        if (place.isValid() && preview.BookmarkValid(place))
            preview.GotoBookmark(place);
        else
            preview.First();
        preview.EnableControls();
        m_recount = true;
        recount();
    });
    const QString value = Selected ? QStringLiteral("S") : QStringLiteral("N");
    // Each row is posted before moving on. The walk relies on the preview not being filtered or
    // sorted by SELEC, since the change would then move rows under the loop.
    for (preview.First(); !preview.Eof(); preview.Next()) {
        preview.Edit();
        preview.FieldByName(QStringLiteral("SELEC"))->SetAsString(value);
        preview.Post();
    }
}

// Checks the choices, asks for confirmation, runs the process over the preview, keeps its log and
// reports the outcome. Each check returns before anything has been changed, so the clerk can
// correct the choice and try again.
void TdlgCliServiciosArch::generate()
{
    using namespace CliServiciosArchUnit;
    // The "< 1" tests here also catch the -1 which chosen() gives for an empty box.
    const int definition = chosen(*cbCbtesTipos);
    if (definition < 1) {
        MsgWarning(QStringLiteral("Debe seleccionar el comprobante a generar."));
        return;
    }
    const int article = chosen(*cbArtCptos);
    if (article < 1) {
        MsgWarning(QStringLiteral("Debe seleccionar el concepto a generar."));
        return;
    }
    const int condition = chosen(*cbFPago);
    if (condition < 1) {
        MsgWarning(QStringLiteral("Debe seleccionar la condición de venta."));
        return;
    }
    const int payment = fPagoID();
    // Cash needs two more things, a configured value type and an account, because both are handed
    // to the process below.
    if (payment == CashPayment) {
        if (!tbValTipos->Active() || tbValTipos->IsEmpty()) {
            MsgWarning(QStringLiteral("La condición de venta seleccionada requiere que se configure un tipo de valor."));
            return;
        }
        if (frmCta->CtaID() < 1) {
            MsgWarning(QStringLiteral("La condición de venta seleccionada requiere que seleccione una cuenta."));
            return;
        }
    }
    TFBClientDataSet& preview = *Preview();
    // Counts ticked rows and not loaded ones: a full preview with nothing ticked is refused. The
    // number also sets the length of the progress bar.
    const int selected = preview.Active() ? CountFiltered(&preview, selectedFilter()) : 0;
    if (selected < 1) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos un registro para generar cuotas."));
        return;
    }
    const QString cbteText = cbCbtesTipos->currentText().toUpper();
    // The first arg() fills %1 with the count. The second takes three texts in one call and fills
    // %2 to %4 in a single pass, so a percent sign in a name isn't taken for a place mark.
    if (AskConfirm(QStringLiteral("Se procesarán %1 registros con los siguientes parámetros: \r\n- Comprobantes a "
                                  "generar: %2 \r\n- Cond. Venta: %3\r\n- Período: %4.\r\n\r\n¿Confirma?")
                       .arg(selected)
                       .arg(cbteText, cbFPago->currentText().toUpper(), periodText()))
        != mrYes)
        return;
    pgbGenerar->setRange(0, selected);
    pgbGenerar->setValue(0);
    pgbGenerar->setVisible(true);
    // The cast gives the braced list a single element type, which the loop needs. The parameters
    // and the button stay out of reach while the run lasts.
    for (QWidget* panel : {pnlHeader, static_cast<QWidget*>(btnGenerar), pnlBottomBar})
        panel->setEnabled(false);
    // Brings the panels back however the run ends, including when the held exception is thrown
    // again. Being declared before the process object, it runs after that object has been
    // destroyed.
    const auto restore = qScopeGuard([this] {
        pgbGenerar->reset();
        pgbGenerar->setVisible(false);
        for (QWidget* panel : {pnlHeader, static_cast<QWidget*>(btnGenerar), pnlBottomBar})
            panel->setEnabled(true);
    });

    auto process = std::make_unique<TCliCbteServProceso>(ServicesProcess);
    // The process works on the shared preview itself and doesn't own it. It gets the whole set,
    // not just the ticked rows.
    process->DataSet = &preview;
    process->CbteDefID = definition;
    process->ArtID = article;
    process->FecEmision = TypedDate(edFecEmision->text());
    process->Periodo = Periodo();
    process->FPagoID = payment;
    process->CondVtaID = condition;
    // Account and value state are set for cash alone; for other payment forms the process keeps
    // its own initial values.
    if (payment == CashPayment) {
        process->CajaCtaID = frmCta->CtaID();
        process->ValEstEvolID = tbValTipos->FieldByName(QStringLiteral("VALESTEVOL_ID"))->AsInteger();
    }
    process->CbteGrpID = chosen(*cbCbteGrupos);
    process->OnProgressCount = [this](TCliCbteServProceso*, int count) { GenShowProgress(*pgbGenerar, count); };
    // Paired with the EnableControls after the catch. Since the catch takes every exception, the
    // grid can't stay detached.
    preview.DisableControls();
    std::exception_ptr failure;
    try {
        process->Execute();
    } catch (...) {
        failure = std::current_exception();
    }
    // The summary comes even when the run failed, and then its error.
    preview.EnableControls();
    // The run may have left the preview on another row, so the grid starts again from the top.
    preview.First();
    // The log is kept under the definition used, and the row it adds to the log tab is the one the
    // closing message points to.
    if (!process->Log.isEmpty())
        keepLog(GenerationLog, DefinitionBzo, definition,
                QStringLiteral("Generación de %1 desde archivo").arg(cbCbtesTipos->currentText()),
                process->Log.join(QStringLiteral("\r\n")));
    // Processed and generated are separate counts of the process and needn't be equal. After a
    // failure they tell how far the run got.
    MsgInfo(QStringLiteral("Se procesaron %1 registros para generar comprobante/s [%2].\r\nSe generaron %3 "
                           "comprobante/s por un total de $%4.\r\nConsulte la pestaña Logs para más información.")
                .arg(process->Procesados)
                .arg(cbteText)
                .arg(process->Generados)
                .arg(FormatCurr(QStringLiteral("#,##0.00"), process->TotalImporte)));
    // Thrown after the summary, so the clerk first sees what was done and then why it stopped.
    if (failure)
        std::rethrow_exception(failure);
}

#include "moc_uCliServiciosArch.cpp"
