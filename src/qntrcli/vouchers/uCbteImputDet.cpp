/*
 * Builds and runs a dialog that pays one owed voucher line by line. The current row of
 * tbCbteSaldos gives the header, and the grid works directly on the rows of tbCbteImputDet, which
 * the data module shares with other code. Amounts reach the lines by spreading a typed total, by
 * the plus and minus keys or through the discount columns, and refreshBoxes then recomputes the
 * totals from the rows. PostData copies the line sums back to the voucher row, while CancelData
 * rolls the lines back to the save point taken in BeforeShow, so BeforeShow has to run before a
 * line changes. A second tab, loaded when first opened, lists the instalments already paid under
 * the parent voucher.
 */
#include "qntrcli/vouchers/uCbteImputDet.h"

#include "common/CliError.h"
#include "common/Format.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/InstalmentPaymentFigures.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteImputProps.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

using namespace CbteImput;

namespace CbteImputDetUnit {

// The part after the semicolon formats negatives, so a pending balance of -250 keeps its minus
// sign as well as being shown in red.
const QString ImputDetAmountFormat = QStringLiteral(",0.00;-,0.00");

// Called from the constructor's initialiser list, while the dialog is still being built. That
// works because the TDataBaseDialog base is complete by then and CreateComponent needs nothing
// from the derived members.
TDataSource* sourceOf(TdlgCbteImputDet& dialog, const QString& name, TClientDataSet* dataSet)
{
    auto* source = dialog.CreateComponent<TDataSource>(name, &dialog);
    source->SetDataSet(dataSet);
    return source;
}

// Serves any editor class that has a DataBinding(), so the hyperlinks, text boxes and check box of
// this dialog are tied to their field in the same way. The field name must be plain Latin-1.
template <class Edit>
Edit* bound(TdlgCbteImputDet& dialog, const QString& name, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<Edit>(name, nullptr);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

// The defaults describe a visible column without a footer total, so a call names just what
// differs. Whether a cell can be edited is left alone here, because setEditMode switches that on
// the finished columns.
GridColumn imputDetColumn(const char* field, const QString& caption = {}, TcxSummaryKind footer = TcxSummaryKind::skNone,
                  bool visible = true)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.footerSummary = footer;
    made.visible = visible;
    return made;
}

// The hint goes on the label as well as on its box, so hovering over either one explains the
// figure.
TLabel* boxLabel(TdlgCbteImputDet& dialog, const QString& name, const QString& caption, const QString& hint = {})
{
    auto* label = dialog.CreateComponent<TLabel>(name, caption);
    label->setToolTip(hint);
    return label;
}

} // namespace CbteImputDetUnit


// The data sources are tied to MDC()'s data sets in the initialiser list, so that module must
// exist before the dialog. dsCbteImputCuotas reads tbCbteImputCuotas, and members are initialised
// in the order the class declares them, so the table has to be declared first. In the body,
// pcImput must exist before the two tab builders, which use it as parent.
TdlgCbteImputDet::TdlgCbteImputDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteSaldos(CbteImputDetUnit::sourceOf(*this, QStringLiteral("dsCbteSaldos"), MDC().tbCbteSaldos))
    , dsCbteImputDet(CbteImputDetUnit::sourceOf(*this, QStringLiteral("dsCbteImputDet"), MDC().tbCbteImputDet))
    , tbCbteImputCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteImputCuotas")))
    , dsCbteImputCuotas(CbteImputDetUnit::sourceOf(*this, QStringLiteral("dsCbteImputCuotas"), tbCbteImputCuotas))
{
    auto* layout = new QVBoxLayout(ClientArea());
    auto* header = new QWidget(ClientArea());
    layout->addWidget(header);
    createHeader(header);
    pcImput = CreateComponent<TPageControl>(QStringLiteral("pcImput"), ClientArea());
    layout->addWidget(pcImput);
    createImputTab();
    createCuotasTab();
}

void TdlgCbteImputDet::createHeader(QWidget* parent)
{
    auto* grid = new QGridLayout(parent);
    edCbteDscr = CbteImputDetUnit::bound<TDBHyperLinkEdit>(*this, QStringLiteral("edCbteDscr"), dsCbteSaldos, "CbteDscr");
    edCbteDscr->setToolTip(QStringLiteral("Haga doble click aquí para ver el detalle de la ayuda económica"));
    // The row is looked up at the moment of the click, so the link opens whatever voucher is
    // current then.
    edCbteDscr->OnStartClick = [this](THyperLinkEdit&) { ShowCbteFromDataSet(*MDC().tbCbteSaldos); };
    edCbteParentDscr = CbteImputDetUnit::bound<TDBHyperLinkEdit>(*this, QStringLiteral("edCbteParentDscr"), dsCbteSaldos, "CbteParentDscr");
    // The parent's keys sit in the row's own CBTE_PARENT_ columns, so the parent is opened by key
    // and not through ShowCbteFromDataSet, which is given the row itself for the voucher's own
    // link.
    edCbteParentDscr->OnStartClick = [](THyperLinkEdit&) {
        TClientDataSet& row = *MDC().tbCbteSaldos;
        ShowCbte(Integer(row, "CBTE_PARENT_ID"), Integer(row, "CBTE_PARENT_BZO_ID"), Integer(row, "CBTE_PARENT_TIPO_ID"),
                 -1);
    };
    // Label and editor pairs laid out two to a grid row. The loop moves to the next row when
    // column reaches 4, so the six entries fill rows 1 to 3 and leave row at 4 for the days label.
    // With an odd number of entries the last row would stay half full and the days label would
    // land on top of it.
    const struct
    {
        const char* name;
        const char* field;
        const char* caption;
    } shown[] = {
        {"edFecEmision", "FEC_EMISION", "Fec. Emisión :"}, {"edRzSoc", "RZ_SOC", "Cliente :"},
        {"edCuenta", "CUENTA", "Cuenta :"},                {"edConvenio", "CONV_DSCR", "Convenio :"},
        {"edFecVenc", "FEC_VENC", "Fec. 1er. Venc. :"},    {"edFecPago", "FEC_PAGO", "Fec. Últ. Pago :"},
    };
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Comprobante :"), parent), row, 0);
    grid->addWidget(edCbteDscr, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cbte. Ppal. :"), parent), row, 2);
    grid->addWidget(edCbteParentDscr, row++, 3);
    int column = 0;
    for (const auto& item : shown) {
        auto* edit = CbteImputDetUnit::bound<TDBTextEdit>(*this, QString::fromLatin1(item.name), dsCbteSaldos, item.field);
        edit->SetReadOnly(true);
        grid->addWidget(new QLabel(QString::fromUtf8(item.caption), parent), row, column);
        grid->addWidget(edit, row, column + 1);
        column += 2;
        if (column == 4) {
            column = 0;
            ++row;
        }
    }
    for (TDBHyperLinkEdit* link : {edCbteDscr, edCbteParentDscr})
        link->SetReadOnly(true);
    lbDiasVenc = CreateComponent<TLabel>(QStringLiteral("lbDiasVenc"), QString());
    grid->addWidget(new QLabel(QStringLiteral("Días Venc. :"), parent), row, 0);
    grid->addWidget(lbDiasVenc, row++, 1);
    edMontoImput = CreateComponent<TCurrencyEdit>(QStringLiteral("edMontoImput"), nullptr);
    // Lets eventFilter see the focus leave the box, which is when checkMontoImput validates the
    // amount.
    edMontoImput->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Monto Imput. :"), parent), row, 0);
    grid->addWidget(edMontoImput, row, 1);
    // Must come before the button below, which takes its action from acImputAuto.
    createActions();
    auto* imputAuto = CreateComponent<TButton>(QStringLiteral("btnImputAuto"), nullptr);
    imputAuto->SetAction(acImputAuto);
    grid->addWidget(imputAuto, row, 2);
}

void TdlgCbteImputDet::createImputTab()
{
    tsImputaciones = new TTabSheet(pcImput, QStringLiteral("Imputaciones"));
    tsImputaciones->setObjectName(QStringLiteral("tsImputaciones"));
    auto* layout = new QVBoxLayout(tsImputaciones);
    grdImputDet = CreateComponent<GridTableView>(QStringLiteral("grdImputDet"), tsImputaciones);
    grdImputDet->SetDataSource(dsCbteImputDet);
    using Kind = TcxSummaryKind;
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("COD_ART"));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("DESCRIPCION"));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("CANT"));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("IMPORTE", {}, Kind::skSum));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("SALDO", {}, Kind::skSum));
    // Hidden at first; BeforeShow reveals it when the voucher is not overdue.
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("PORC_MAX_DTO", {}, Kind::skNone, false));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("ImpMaxDto", QStringLiteral("Imp. Max. Dto."), Kind::skNone, false));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("PORC_DTO_RGO", QStringLiteral("% Dto")));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("IMP_DTO_RGO", QStringLiteral("Imp. Dto"), Kind::skSum));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("SaldoFinal", QStringLiteral("Saldo Final"), Kind::skSum));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("IMP_IMPUT", {}, Kind::skSum));
    grdImputDet->AddColumn(CbteImputDetUnit::imputDetColumn("MontoMinimo", {}, Kind::skSum, false));
    grdImputDet->SetFooterVisible(true);
    // The columns are fetched again at each call because setEditMode replaces the whole list; a
    // copy captured here would go stale.
    grdImputDet->DataController()->SetCellStyle(
        [this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            DrawImpImputCell(grdImputDet->Columns(), Row, Style);
        });
    // The plus and minus keys are caught in eventFilter before the grid handles them.
    grdImputDet->installEventFilter(this);
    // A discount typed in the grid changes the totals too.
    connect(grdImputDet->DataController(), &QAbstractItemModel::dataChanged, this, [this] {
        // While a line is still being edited its figures are half changed, so the boxes wait until
        // the row has left edit state.
        if (IsEditing(*MDC().tbCbteImputDet))
            return;
        refreshBoxes();
    });
    layout->addWidget(grdImputDet);

    auto* boxes = new QGridLayout;
    layout->addLayout(boxes);
    // The four boxes are created before the table below because it copies their pointers; built
    // earlier, it would hold null ones.
    edSaldoPendiente = CreateComponent<TCurrencyEdit>(QStringLiteral("edSaldoPendiente"), nullptr);
    edSaldoCbte = CreateComponent<TCurrencyEdit>(QStringLiteral("edSaldoCbte"), nullptr);
    edMinimo = CreateComponent<TCurrencyEdit>(QStringLiteral("edMinimo"), nullptr);
    edTotal = CreateComponent<TCurrencyEdit>(QStringLiteral("edTotal"), nullptr);
    const struct
    {
        TCurrencyEdit* edit;
        const char* name;
        const char* caption;
        const char* hint;
    } shown[] = {
        {edSaldoPendiente, "lbSaldoPendiente", "Saldo Pendiente :",
         "Diferencia entre el total imputado y el saldo final del comprobante"},
        {edSaldoCbte, "lbSaldoCbte", "Saldo Cbte. :", "Saldo actual del comprobante sin descuentos ni recargos"},
        {edMinimo, "lbMinimo", "Mínimo a Pagar :", "Mínimo a pagar aplicando el porcentaje máximo de descuento"},
        {edTotal, "lbTotal", "Total  a Pagar :", ""},
    };
    int row = 0;
    for (const auto& box : shown) {
        box.edit->SetReadOnly(true);
        box.edit->setToolTip(QString::fromUtf8(box.hint));
        boxes->addWidget(CbteImputDetUnit::boxLabel(*this, QString::fromLatin1(box.name), QString::fromUtf8(box.caption),
                                  QString::fromUtf8(box.hint)),
                         row, 0);
        boxes->addWidget(box.edit, row++, 1);
    }
    cbAplicDtosLinea = CbteImputDetUnit::bound<TDBCheckBox>(*this, QStringLiteral("cbAplicDtosLinea"), dsCbteSaldos, "APLIC_DTOS_LINEA");
    cbAplicDtosLinea->setText(QStringLiteral("Aplicar descuentos según Línea"));
    // Qt emits clicked for a user's action but not when code changes the check state, so moving to
    // another row or loading the field does not wipe the amounts. The exception is handled inside
    // the slot because Qt does not support exceptions passing through its event delivery.
    connect(cbAplicDtosLinea, &QCheckBox::clicked, this, [this] {
        try {
            aplicDtosLineaClicked();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    boxes->addWidget(cbAplicDtosLinea, 0, 2);
    lbEditHint = CreateComponent<TLabel>(QStringLiteral("lbEditHint"),
                                         QStringLiteral("Presione F2 para editar sobre la grilla de Imputaciones"));
    layout->addWidget(lbEditHint);
}

void TdlgCbteImputDet::createCuotasTab()
{
    tsCuotas = new TTabSheet(pcImput, QStringLiteral("Cuotas Pagas"));
    tsCuotas->setObjectName(QStringLiteral("tsCuotas"));
    auto* layout = new QVBoxLayout(tsCuotas);
    TFBClientDataSet& cuotas = *tbCbteImputCuotas;
    cuotas.SetProviderName(QStringLiteral("prCbteImputCuotas"));
    // The rows are not fetched piecemeal as the grid scrolls, which matters for the footer sums,
    // as they need the full set.
    cuotas.SetFetchOnDemand(false);
    DataModuleFields::addParam(cuotas, "CBTE_ID");
    // The last three fields are computed on the client in OnCalcFields; the others are filled by
    // the provider.
    DataModuleFields::addFields(cuotas, {{"CBTEIMPUT_ID", ftInteger},
                                         {"SALDO", ftCurrency},
                                         {"IMP_RGO", ftCurrency},
                                         {"IMP_DTO", ftCurrency},
                                         {"MONTO_IMPUT", ftCurrency},
                                         {"CBTE_ID", ftInteger},
                                         {"CBTEDEF_ID", ftInteger},
                                         {"BZO_ID", ftInteger},
                                         {"CBTETIPO_ID", ftInteger},
                                         {"CBTE_DSCR", ftString, 50},
                                         {"CBTECLASIF_ID", ftInteger},
                                         {"CBTE_CLASIF", ftString, 50},
                                         {"FEC_EMISION", ftDate},
                                         {"CBTE_PTOVTA", ftInteger},
                                         {"CBTE_NRO", ftInteger},
                                         {"CBTE_LETRA", ftString, 1},
                                         {"CBTE_CANCEL_CBTE_DSCR", ftString, 50},
                                         {"CBTE_CANCEL_CBTE_CLASIF", ftString, 50},
                                         {"CBTE_CANCEL_FEC_VENC", ftDate},
                                         {"CBTE_CANCEL_CBTE_PTOVTA", ftInteger},
                                         {"CBTE_CANCEL_CBTE_NRO", ftInteger},
                                         {"CBTE_CANCEL_CBTE_LETRA", ftString, 1},
                                         {"CbteAplicDscr", ftString, 150, fkInternalCalc},
                                         {"ImpSaldoCuota", ftCurrency, 0, fkInternalCalc},
                                         {"DiasAtraso", ftInteger, 0, fkInternalCalc}});
    cuotas.OnCalcFields = [](TClientDataSet& paid) {
        // Internally calculated fields are stored with the record and are written in the
        // dsInternalCalc state. Calls made in another state are left without doing anything.
        if (paid.State() != dsInternalCalc)
            return;
        Field(paid, "CbteAplicDscr")->SetAsString(CbteAplicDscr(paid));
        SetAmount(paid, "ImpSaldoCuota", ImpSaldoCuota(paid));
        const TField* due = Field(paid, "CBTE_CANCEL_FEC_VENC");
        const TField* payment = Field(paid, "FEC_EMISION");
        // With either date missing, DiasAtraso is not set and stays blank instead of showing a
        // misleading 0.
        if (!due->IsNull() && !payment->IsNull())
            Field(paid, "DiasAtraso")->SetAsInteger(std::abs(DaysBetween(payment->AsDateTime(), due->AsDateTime())));
    };
    grdCuotas = CreateComponent<GridTableView>(QStringLiteral("grdCuotas"), tsCuotas);
    grdCuotas->SetDataSource(dsCbteImputCuotas);
    using Kind = TcxSummaryKind;
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("CBTE_CANCEL_CBTE_NRO", QStringLiteral("Nro. Cuota")));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("CBTE_CANCEL_FEC_VENC", QStringLiteral("Fecha Venc.")));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("CbteAplicDscr", QStringLiteral("Pagada por")));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("SALDO", QStringLiteral("Saldo Anterior")));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("IMP_RGO", QStringLiteral("Recargo"), Kind::skSum));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("IMP_DTO", QStringLiteral("Descuento"), Kind::skSum));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("ImpSaldoCuota", QStringLiteral("Saldo Final")));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("MONTO_IMPUT", QStringLiteral("Monto Imp."), Kind::skSum));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("DiasAtraso", QStringLiteral("Días de Atraso")));
    grdCuotas->AddColumn(CbteImputDetUnit::imputDetColumn("FEC_EMISION", QStringLiteral("Fecha Pago")));
    grdCuotas->SetFooterVisible(true);
    connect(grdCuotas, &QTableView::doubleClicked, this, [this] {
        try {
            // The tab can be shown with no paid instalments, and then there is no current row to
            // open.
            if (tbCbteImputCuotas->Active() && !tbCbteImputCuotas->IsEmpty())
                ShowCbteFromDataSet(*tbCbteImputCuotas);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    layout->addWidget(grdCuotas);
    // The paid instalments are fetched when their tab comes to the front, so a clerk who never
    // looks at them costs the server no query.
    connect(pcImput, &QTabWidget::currentChanged, this, [this] {
        try {
            if (pcImput->ActivePage() == tsCuotas)
                openCuotas();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgCbteImputDet::createActions()
{
    acImputAuto = CreateAction(QStringLiteral("acImputAuto"), QStringLiteral("Imput. Autom."));
    acImputAuto->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_I));
    acImputAuto->SetOnExecute([this](TAction&) { ImputAuto(); });
    acClearImput = CreateAction(QStringLiteral("acClearImput"), QStringLiteral("Borrar Imputaciones"));
    acClearImput->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acClearImput->SetOnExecute([this](TAction&) { clearImput(); });
    acEditMode = CreateAction(QStringLiteral("acEditMode"), QStringLiteral("Editar"));
    acEditMode->SetShortCut(QKeySequence(Qt::Key_F2));
    // The two editable columns belong to the allocation grid, so F2 is ignored while the other tab
    // is in front.
    acEditMode->SetOnExecute([this](TAction&) {
        if (pcImput->ActivePage() == tsImputaciones)
            setEditMode(!m_editMode);
    });
    acDtosByLinea = CreateAction(QStringLiteral("acDtosByLinea"), QStringLiteral("Descuentos según Línea"));
    acDtosByLinea->SetOnExecute([this](TAction&) {
        // applyDtosByLinea leaves the total boxes alone, since its other caller goes on to
        // imputAuto; here they are refreshed explicitly.
        applyDtosByLinea();
        refreshBoxes();
    });
}

// The order of this list is a contract with SetParams, which reads the process id, date and parent
// id from positions 2, 3 and 4. ExecuteView must keep the same order and differs just in the mode.
int TdlgCbteImputDet::ExecuteEdit(int PrcID, TDateTime Fecha, int CbteParentID)
{
    return Execute<TdlgCbteImputDet>({int(dmEdit), 0, PrcID, Fecha, CbteParentID});
}

int TdlgCbteImputDet::ExecuteView(int PrcID, TDateTime Fecha, int CbteParentID)
{
    return Execute<TdlgCbteImputDet>({int(dmView), 0, PrcID, Fecha, CbteParentID});
}

void TdlgCbteImputDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Imputación detallada de Comprobantes"));
    SetDataSet(MDC().tbCbteSaldos);
    SetApplyChanges(false);
    // Find can return null when that module does not exist, so the server is attached only if it
    // is there. It has to be attached before openCuotas opens the table.
    if (TMDO* objects = TCustomDM::Find<TMDO>())
        tbCbteImputCuotas->SetRemoteServer(&objects->shcMDO());
}

// Missing arguments fall back to harmless values: -1 for the two ids and today when position 3
// does not hold a date-time. A parent id of 0 or less makes BeforeShow hide the instalments tab.
void TdlgCbteImputDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_prcID = GetParam(Params, 2, -1).toInt();
    const Variant fecha = GetParam(Params, 3, Variant());
    m_fecha = fecha.type() == VarType::DateTime ? fecha.toDateTime() : TDateTime::today();
    m_cbteParentID = GetParam(Params, 4, -1).toInt();
}

void TdlgCbteImputDet::InitForm()
{
    TDataBaseDialog::InitForm();
    SetTabCaptionNumbers(pcImput, 0);
}

// Line discounts start at the instalment number held in CUOTA_DTO. With CUOTA_DTO at 3, voucher
// number 2 is refused while 3 and later ones qualify.
bool TdlgCbteImputDet::instalmentEligible() const
{
    TClientDataSet& row = *MDC().tbCbteSaldos;
    return Integer(row, "CBTE_NRO") >= Integer(row, "CUOTA_DTO");
}

void TdlgCbteImputDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TClientDataSet& row = *MDC().tbCbteSaldos;
    // Marks the state of the lines' change log before this dialog touches it. CancelData returns
    // to this mark and IsDataModified compares against it, so nothing above this line may edit a
    // line.
    m_savePoint = MDC().tbCbteImputDet->SavePoint();
    m_lnCredID = Integer(row, "LN_CRED_ID");
    const TField* due = Field(row, "FEC_VENC");
    // A voucher without a due date counts as 0 days and is never overdue. A voucher due on m_fecha
    // itself also gives 0, and the test below requires more than 0.
    const int days = due->IsNull() ? 0 : DaysBetween(m_fecha, due->AsDateTime());
    m_vencido = !due->IsNull() && days > 0;
    lbDiasVenc->setText(QString::number(days));
    QFont bold = lbDiasVenc->font();
    bold.setBold(true);
    lbDiasVenc->setFont(bold);
    QPalette colours = lbDiasVenc->palette();
    colours.setColor(QPalette::WindowText, m_vencido ? QColor(Qt::red) : QColor(Qt::black));
    lbDiasVenc->setPalette(colours);
    // The maximum discount is of use just while discounts can still be granted; applyDtosByLinea
    // does nothing on an overdue voucher.
    if (!m_vencido)
        grdImputDet->SetColumnVisible(grdImputDet->ColumnByFieldName(QStringLiteral("PORC_MAX_DTO")), true);
    // Repeats the conditions of applyDtosByLinea and adds that the voucher must carry a credit
    // line, so the box cannot be ticked where ticking would have no effect.
    cbAplicDtosLinea->setEnabled(!m_vencido && m_lnCredID >= 1 && instalmentEligible());
    refreshBoxes();
    MDC().tbCbteImputDet->First();
    SelectFirstVisibleTab(pcImput);
    // Without a parent voucher there are no instalments to list. A lone tab needs no bar, and
    // imputAuto later uses the bar's visibility to tell whether there is a tab to switch to.
    if (m_cbteParentID <= 0) {
        tsCuotas->SetTabVisible(false);
        pcImput->tabBar()->setVisible(false);
    }
    // Locks the discount columns on opening, which leaves the plus and minus keys active in the
    // grid and, except in view mode, shows the F2 hint.
    setEditMode(false);
    if (Mode() == dmView) {
        grdImputDet->setEnabled(false);
        edMontoImput->setEnabled(false);
        cbAplicDtosLinea->setEnabled(false);
        acImputAuto->SetEnabled(false);
        acEditMode->SetEnabled(false);
        lbEditHint->setVisible(false);
        TrySetFocus(btnCancel());
    }
}

void TdlgCbteImputDet::AfterShow()
{
    TDataBaseDialog::AfterShow();
    // Drops rows left from an earlier showing. openCuotas skips an active table, so without this
    // it could keep the instalments of another parent.
    tbCbteImputCuotas->Close();
}

void TdlgCbteImputDet::openCuotas()
{
    // An already open table is kept, so switching back and forth between the tabs queries once per
    // showing.
    if (m_cbteParentID <= 0 || tbCbteImputCuotas->Active())
        return;
    // The parameter must be set before Open, which runs the query with it.
    tbCbteImputCuotas->Params().ParamByName(QStringLiteral("CBTE_ID")).SetAsInteger(m_cbteParentID);
    tbCbteImputCuotas->Open();
}

// Recomputes everything from the rows and keeps no running totals, so it can be called after any
// change. The pending figure is the amount allocated minus the final balance: 700 allocated
// against a final balance of 950 gives -250, shown in red, and a voucher paid in full gives 0 in
// the normal text colour.
void TdlgCbteImputDet::refreshBoxes()
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    const Currency imputed = Sum(lines, "IMP_IMPUT");
    const Currency pending = imputed - Sum(lines, "SaldoFinal");
    edSaldoCbte->setText(FormatCurr(CbteImputDetUnit::ImputDetAmountFormat, Amount(*MDC().tbCbteSaldos, "SALDO")));
    edMinimo->setText(FormatCurr(CbteImputDetUnit::ImputDetAmountFormat, Sum(lines, "MontoMinimo")));
    edTotal->setText(FormatCurr(CbteImputDetUnit::ImputDetAmountFormat, imputed));
    edSaldoPendiente->setText(FormatCurr(CbteImputDetUnit::ImputDetAmountFormat, pending));
    QPalette colours = edSaldoPendiente->palette();
    colours.setColor(QPalette::Text, pending < Currency() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    edSaldoPendiente->setPalette(colours);
}

void TdlgCbteImputDet::setEditMode(bool On)
{
    m_editMode = On;
    // Columns() is changed through a local copy, so the new editable flags reach the grid only
    // with SetColumns below.
    QList<GridColumn> columns = grdImputDet->Columns();
    for (GridColumn& shown : columns)
        if (shown.fieldName == u"PORC_DTO_RGO" || shown.fieldName == u"IMP_DTO_RGO")
            shown.editable = On;
    grdImputDet->SetColumns(columns);
    lbEditHint->setVisible(!On && Mode() != dmView);
    if (On)
        TrySetFocus(grdImputDet);
}

// An empty box returns -1, so callers can tell it from a typed 0, which imputAuto takes as an
// order to pay the whole voucher. Text that is not a number raises an error and never returns.
Currency TdlgCbteImputDet::MontoImput() const
{
    const QString typed = edMontoImput->text().trimmed();
    if (typed.isEmpty())
        return Currency::fromInt(-1);
    Currency value;
    if (!TryTypedTextToCurr(typed, value))
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
    return value;
}

// A negative amount is put back to 0 before the clerk goes on.
void TdlgCbteImputDet::checkMontoImput()
{
    // An empty box also yields -1, hence the second test: leaving the box blank is allowed. The
    // text is corrected before the error is raised, because nothing after RaiseCliError runs.
    if (MontoImput() < Currency() && !edMontoImput->text().trimmed().isEmpty()) {
        edMontoImput->setText(FormatCurr(CbteImputDetUnit::ImputDetAmountFormat, Currency()));
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
    }
}

// Handles the current line for the plus and minus keys: paying it or removing its payment together
// with its discount or surcharge. Moving on to the next line afterwards lets the clerk walk down
// the grid by pressing one key repeatedly.
void TdlgCbteImputDet::MarkLine(bool Pay)
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    if (!lines.Active() || lines.IsEmpty())
        return;
    lines.Edit();
    if (Pay) {
        const Currency balance = Amount(lines, "SALDO");
        const Currency discount = Amount(lines, "IMP_DTO_RGO");
        // A balance of 100 with a discount of 30 is paid with 70. The comparison keeps the amount
        // from going below zero when the discount exceeds the balance.
        SetAmount(lines, "IMP_IMPUT", discount > balance ? balance : balance - discount);
    } else {
        SetAmount(lines, "IMP_IMPUT", Currency());
        // Cleared before the percentage is set. The percentage's rule derives this amount for a
        // surcharge, and zeroing it afterwards would wipe out that result.
        SetAmount(lines, "IMP_DTO_RGO", Currency());
        // A surcharge is waived whole: the line's rule turns 100 % into its balance.
        SetAmount(lines, "PORC_DTO_RGO", IsSurcharge(lines) ? Currency::fromInt(100) : Currency());
    }
    lines.Post();
    lines.Next();
    refreshBoxes();
}

bool TdlgCbteImputDet::eventFilter(QObject* watched, QEvent* event)
{
    try {
        // In edit mode the same keys belong to the cell editor, where a minus is ordinary input,
        // and in view mode nothing may change.
        if (watched == grdImputDet && event->type() == QEvent::KeyPress && !m_editMode && Mode() != dmView) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
                MarkLine(key == Qt::Key_Plus);
                return true;
            }
        }
        if (watched == edMontoImput && event->type() == QEvent::FocusOut)
            checkMontoImput();
    } catch (...) {
        HandleException(std::current_exception());
        // A key whose handling failed is still consumed, so the grid does not act on it a second
        // time. A failed focus change is let through, as the box needs to finish losing focus.
        return watched == grdImputDet && event->type() == QEvent::KeyPress;
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

// Clears the paid amounts but keeps percentages and discounts, unlike the minus key, which resets
// those for its line too.
void TdlgCbteImputDet::clearImput()
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    EachRow(lines, [&] { SetAmount(lines, "IMP_IMPUT", Currency()); });
    refreshBoxes();
}

// Spreads the typed amount over the lines. An empty box does nothing, 0 pays the whole voucher and
// a positive amount is shared out by ImputarDetalle.
void TdlgCbteImputDet::imputAuto()
{
    checkMontoImput();
    const Currency amount = MontoImput();
    if (amount < Currency())
        return;
    TMDC& module = MDC();
    TClientDataSet& row = *module.tbCbteSaldos;
    TClientDataSet& lines = *module.tbCbteImputDet;
    // Earlier payments are cleared first, so running this twice with the same amount starts from
    // the same lines and does not build on the previous spread.
    if (Sum(lines, "IMP_IMPUT") > Currency())
        EachRow(lines, [&] { SetAmount(lines, "IMP_IMPUT", Currency()); });
    if (amount == Currency()) {
        // The whole voucher, with the discounts of its lines.
        if (!IsEditing(row))
            row.Edit();
        // Every line counts here because the whole voucher is being paid. With a balance of 1000,
        // a surcharge of 50 and discounts of 100, SALDO_FINAL becomes 950. PostData works these
        // figures out again from the discounts actually earned.
        const Currency discount = Sum(lines, "IMP_DTO_RGO");
        SetAmount(row, "IMP_DTO", discount);
        SetAmount(row, "SALDO_FINAL", Amount(row, "SALDO") + Amount(row, "IMP_RGO") - discount);
        module.UpdateSaldoFromImputDet();
    } else {
        // Surcharges must be covered in full before any part payment is accepted: with 80
        // outstanding on surcharge lines, an amount of 50 is refused and 80 passes.
        if (amount < SumImputDetSaldoRgo())
            RaiseCliError(QStringLiteral("El importe a imputar debe ser mayor o igual que el saldo final de los recargos."));
        ImputarDetalle(m_lnCredID, amount);
        const Currency finalBalance = Sum(lines, "SaldoFinal");
        // Money beyond the final balance stays unallocated and the clerk is told how much is left.
        // Typing 1200 when the lines absorb 950 reports 950 allocated and 250 to use on another
        // voucher.
        if (amount > finalBalance) {
            const Currency imputed = Sum(lines, "IMP_IMPUT");
            MsgInfo(Format(QStringLiteral("Se realizaron imputaciones por un total de [%m].") + u'\n'
                               + QStringLiteral("Utilice el monto excedente [%m] para imputar otro comprobante."),
                           {imputed, amount - imputed}));
        }
    }
    refreshBoxes();
    // Brings the clerk back to the lines just filled in. With the tab bar hidden that page is the
    // only one available.
    if (pcImput->tabBar()->isVisible())
        pcImput->SetActivePage(tsImputaciones);
}

// Sets the lines' discounts from the voucher's APLIC_DTOS_LINEA flag; the amounts paid are left to
// the caller. Overdue vouchers and instalments numbered below CUOTA_DTO keep their discounts as
// they are.
void TdlgCbteImputDet::applyDtosByLinea()
{
    if (m_vencido || !instalmentEligible())
        return;
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    if (Field(*MDC().tbCbteSaldos, "APLIC_DTOS_LINEA")->AsString() == u"S") {
        EachRow(lines, [&] {
            // Lines with a zero or negative balance have nothing to discount and keep their
            // percentage.
            if (Amount(lines, "SALDO") > Currency())
                SetAmount(lines, "PORC_DTO_RGO", Amount(lines, "PORC_MAX_DTO"));
        });
    } else {
        EachRow(lines, [&] {
            // Switching the option off resets just the lines tied to a credit line, so discounts
            // on the other lines survive.
            if (Integer(lines, "LN_CRED_ID") > 0) {
                SetAmount(lines, "PORC_DTO_RGO", Currency());
                SetAmount(lines, "IMP_DTO_RGO", Currency());
            }
        });
    }
}

void TdlgCbteImputDet::aplicDtosLineaClicked()
{
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    // The old payments were worked out with the previous discounts, so they are cleared before the
    // discounts change and the amount is spread again.
    EachRow(lines, [&] { SetAmount(lines, "IMP_IMPUT", Currency()); });
    applyDtosByLinea();
    imputAuto();
}

void TdlgCbteImputDet::PostData()
{
    TMDC& module = MDC();
    TClientDataSet& row = *module.tbCbteSaldos;
    TClientDataSet& lines = *module.tbCbteImputDet;
    // A line still being edited must be posted first, so the value just typed is settled in its
    // row before the sums below are taken.
    if (IsEditing(lines))
        lines.Post();
    if (m_vencido) {
        const auto surcharge = [&lines] { return IsSurcharge(lines); };
        // On an overdue voucher the surcharge lines are compared as a group: final balances of 50
        // against 40 allocated to them stop the save, even if other lines received more than
        // enough. The check comes before the voucher row is touched, so a refusal leaves that row
        // unchanged.
        if (Sum(lines, "SaldoFinal", surcharge) > Sum(lines, "IMP_IMPUT", surcharge))
            RaiseCliError(
                QStringLiteral("El importe a imputar debe ser mayor o igual que la suma de saldo final de los recargos."));
    }
    if (!IsEditing(row))
        row.Edit();
    // A part payment earns only the discounts of the lines it pays whole.
    const Currency discount = SumImputDetDtoGanado();
    // If two lines carry a discount of 10 each and one of them is paid whole, IMP_DTO is 10, and a
    // balance of 200 without surcharge ends at 190. These fields are written before the base
    // PostData, which has to find the row complete.
    SetAmount(row, "IMP_DTO", discount);
    SetAmount(row, "MONTO_IMPUT", Sum(lines, "IMP_IMPUT"));
    SetAmount(row, "SALDO_FINAL", Amount(row, "SALDO") + Amount(row, "IMP_RGO") - discount);
    TDataBaseDialog::PostData();
}

void TdlgCbteImputDet::CancelData()
{
    TDataBaseDialog::CancelData();
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    // The unposted edit is dropped first, then the posted ones are undone by moving the change log
    // back to the mark. The log is rewound only if it has grown past that mark.
    if (IsEditing(lines))
        lines.Cancel();
    if (lines.SavePoint() > m_savePoint)
        lines.SetSavePoint(m_savePoint);
}

// The base check does not cover the lines, which live in a second data set. A different save point
// reveals posted line changes, and Modified() catches an edit that has not been posted yet.
bool TdlgCbteImputDet::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || MDC().tbCbteImputDet->SavePoint() != m_savePoint
           || MDC().tbCbteImputDet->Modified();
}

#include "moc_uCbteImputDet.cpp"
