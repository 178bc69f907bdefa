/*
 * Implements four voucher viewers for credit operations (loans, their instalments, certificates
 * and loan requests) on top of the common client voucher viewer, and registers them by class name.
 * The constructors declare the datasets, calculated fields and tabs; BeforeShow then reads what
 * the opening page needs for CbteID. Larger lists mostly wait until their tab is first shown, with
 * the dataset's Active state marking whether they have been read. Opening another voucher from a
 * grid, or a refresh, closes such lists or reads them again. AfterShow closes them so that no rows
 * carry over.
 */
#include "qntrcli/vouchers/uCliCreditViews.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/InstalmentPaymentFigures.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/persons/uBzoDocOpen.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace CliCreditViewsUnit {

using namespace CbteViewFields;

using DataModuleFields::FieldSpec;

// The value stays in the dataset after Close, which is why several handlers here reopen a list
// without setting it again.
void setParam(TFBClientDataSet& DataSet, const char* Name, const Variant& Value)
{
    DataSet.Params().ParamByName(QString::fromLatin1(Name)).SetValue(Value);
}

// The window grows, within the screen's work area, by what the grid's
// columns lack at their narrowest, so that they show without scrolling
// sideways; a window of fixed size keeps the new width fixed. The grid
// keeps room for a vertical scroll bar, as it does when it fits its columns.
void widenToFit(QWidget& Window, const GridTableView& Grid)
{
    const int scrollBar =
        Grid.verticalScrollBar()->isVisible() ? 0 : Grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Grid);
    // For example, columns 900 wide in a viewport of 800, with a hidden scroll bar of 17, lack 900
    // - (800 - 17) = 117. Zero or less means the columns already fit.
    const int lacking = Grid.horizontalHeader()->length() - (Grid.viewport()->width() - scrollBar);
    const QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    if (lacking <= 0 || !screen)
        return;
    const QRect workArea = screen->availableGeometry();
    // The work area has to hold the frame as well as the contents. With a work area of 1366, a
    // frame of 16 and a window of 1300 that lacks 117, the width becomes min(1417, 1350) = 1350.
    const int frame = Window.frameGeometry().width() - Window.width();
    const int width = std::min(Window.width() + lacking, workArea.width() - frame);
    // Equal limits mean a window of fixed width, which a plain resize could not widen;
    // setFixedWidth moves both limits along.
    if (Window.minimumWidth() == Window.maximumWidth())
        Window.setFixedWidth(width);
    else
        Window.resize(width, Window.height());
    // A window that grew past the right edge is shifted left, but not beyond the left one.
    // QRect::right() is the last column inside the rectangle, hence the + 1: with a right edge of
    // 1365 and a frame 1366 wide the window goes to 0.
    if (Window.frameGeometry().right() > workArea.right())
        Window.move(std::max(workArea.left(), workArea.right() - Window.frameGeometry().width() + 1), Window.y());
}

// The paying voucher's columns every payment list carries.
const FieldSpec PayingFields[] = {
    {"CBTE_ID", ftInteger},       {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},
    {"CBTEDEF_ID", ftSmallint},   {"CBTE_DSCR", ftString, 50},   {"CBTE_CLASIF", ftString, 50},
    {"FEC_EMISION", ftDate},      {"CBTE_PTOVTA", ftSmallint},   {"CBTE_NRO", ftInteger},
    {"CBTE_LETRA", ftString, 1},  {"CBTE_EST_ID", ftSmallint},   {"CBTE_ESTADO", ftString, 50},
    {"SALDO", ftBCD},             {"IMP_RGO", ftBCD},            {"IMP_DTO", ftBCD},
    {"MONTO_IMPUT", ftBCD},       {"CBTEIMPUT_ID", ftInteger},
    {"CbteAplicDscr", ftString, 150, fkCalculated}, {"ImpSaldoCuota", ftCurrency, 0, fkCalculated},
};

// The voucher being paid, next to the paying one in the same row. DiasAtraso is declared here
// because it needs the due date of this group, so lists without these fields have no such figure.
const FieldSpec CancelledFields[] = {
    {"CBTE_CANCEL_CBTE_DSCR", ftString, 50}, {"CBTE_CANCEL_CBTE_CLASIF", ftString, 50},
    {"CBTE_CANCEL_FEC_VENC", ftDate},        {"CBTE_CANCEL_CBTE_PTOVTA", ftSmallint},
    {"CBTE_CANCEL_CBTE_NRO", ftInteger},     {"CBTE_CANCEL_CBTE_LETRA", ftString, 1},
    {"DiasAtraso", ftInteger, 0, fkCalculated},
};

const FieldSpec ReverParentFields[] = {
    {"CBTE_ID", ftInteger},       {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},
    {"CBTEDEF_ID", ftSmallint},   {"CBTE_DSCR", ftString, 50},   {"CBTE_CLASIF", ftString, 50},
    {"FEC_EMISION", ftDate},      {"FEC_VENC", ftDate},          {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},      {"CBTE_LETRA", ftString, 1},   {"CUOTAS", ftInteger},
    {"MONTO_IMPUT", ftBCD},       {"CBTE_EST_ID", ftSmallint},   {"CBTE_ESTADO", ftString, 30},
    {"CbteTipoDscr", ftString, 200, fkCalculated},
};

// The payment figures of a row; DiasAtraso from the instalment's due date
// to the payment, signed or not.
void paymentFigures(TClientDataSet& Row, bool SignedDays)
{
    Row.FieldByName(QStringLiteral("CbteAplicDscr"))->SetAsString(CbteAplicDscr(Row));
    Row.FieldByName(QStringLiteral("ImpSaldoCuota"))->SetAsCurrency(ImpSaldoCuota(Row));
    // FindField is used because the field is optional: the instalment viewer's payment list does
    // not declare it, and the work ends here for its rows.
    TField* days = Row.FindField(QStringLiteral("DiasAtraso"));
    if (!days)
        return;
    const TField* due = Row.FieldByName(QStringLiteral("CBTE_CANCEL_FEC_VENC"));
    const TField* paid = Row.FieldByName(QStringLiteral("FEC_EMISION"));
    // Without both dates the cell stays blank; a 0 would read as paid on the due date.
    if (due->IsNull() || paid->IsNull()) {
        days->Clear();
        return;
    }
    const int between = DaysBetween(paid->AsDateTime(), due->AsDateTime());
    // Unsigned, eight days early and eight days late both show 8. Signed, the sign tells them
    // apart.
    days->SetAsInteger(SignedDays ? between : std::abs(between));
}

// A form page of labelled read-only edits bound to a list's fields.
struct BoundPage
{
    TCustomWinForm& form;
    QHBoxLayout* columns;
    // The column being filled at the moment. Rows already added stay in the earlier layout when
    // nextColumn puts a new one here.
    QFormLayout* layout;
    QWidget* page;
    TDataSource* source;

    // The fields added next go in a column beside the earlier ones.
    void nextColumn()
    {
        layout = new QFormLayout;
        columns->addLayout(layout, 1);
    }

    // Binds to the page's own source unless another is given, which lets a field of the voucher
    // itself stand among those of the loan. The edit's name joins the page's name and the field's,
    // as in "edtsDatosCUOTAS", so the page must have its object name before the first call.
    void add(const char* caption, const char* field, TDataSource* from = nullptr)
    {
        auto* edit = form.CreateComponent<TDBTextEdit>(
            QStringLiteral("ed") + page->objectName() + QString::fromLatin1(field), page);
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(from ? from : source);
        edit->DataBinding()->SetDataField(QString::fromLatin1(field));
        layout->addRow(QString::fromUtf8(caption), edit);
    }
};

BoundPage boundPage(TCustomWinForm& Form, QWidget* Page, TClientDataSet* DataSet)
{
    // The source is named after the page as well, for example "dstsDatos", so two pages of one
    // form need different names.
    auto* source = Form.CreateComponent<TDataSource>(QStringLiteral("ds") + Page->objectName());
    source->SetDataSet(DataSet);
    auto* columns = new QHBoxLayout(Page);
    auto* first = new QFormLayout;
    columns->addLayout(first, 1);
    // The values are matched to the members of BoundPage by position, so a change in the order of
    // the struct has to be repeated here.
    return {Form, columns, first, Page, source};
}

// The object name is set at once because boundPage and BoundPage::add build their component names
// from it.
TTabSheet* sheet(TPageControl* Pages, const char* Name, const QString& Caption)
{
    auto* page = new TTabSheet(Pages, Caption);
    page->setObjectName(QString::fromLatin1(Name));
    return page;
}

// Called from the initialiser lists of three viewers, when only the base part of the form exists,
// so it may use nothing that belongs to the viewer itself.
TFBClientDataSet* loanData(TCustomWinForm& Form)
{
    auto* loan = Form.CreateComponent<TFBClientDataSet>(QStringLiteral("tbAyudaEcon"));
    BindCbteList(*loan, "prAyudaEcon", {"CBTE_ID"}, true);
    return loan;
}

} // namespace CliCreditViewsUnit

// ---- economic aids

TdlgCliAECView::TdlgCliAECView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbAyudaEcon(CliCreditViewsUnit::loanData(*this))
    , tbCbteGtias(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteGtias")))
    , tbCuotasAEC(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCuotasAEC")))
    , tbCbteImputCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteImputCuotas")))
    , tbCbteReverParent(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteReverParent")))
{
    using namespace CliCreditViewsUnit;
    // The names in braces are the parameters that setParam fills later by name; a list cannot be
    // opened for a voucher until its own have been set.
    BindCbteList(*tbCbteGtias, "prCbteGtias", {"CBTE_ID"});
    BindCbteList(*tbCuotasAEC, "prCuotasAEC", {"CBTE_ID"}, true);
    BindCbteList(*tbCbteImputCuotas, "prCbteImputCuotas", {"CBTE_ID"});
    BindCbteList(*tbCbteReverParent, "prCbteReverParent", {"P_PARAM", "CBTE_ID"});
    // Each row joins a payment with the instalment it paid, so both groups of fields are needed.
    // formatAmounts follows the declarations so that the fields exist when it runs.
    DataModuleFields::addFields(*tbCbteImputCuotas, PayingFields);
    DataModuleFields::addFields(*tbCbteImputCuotas, CancelledFields);
    formatAmounts(*tbCbteImputCuotas);
    tbCbteImputCuotas->OnCalcFields = [](TClientDataSet& Row) { paymentFigures(Row, true); };
    DataModuleFields::addFields(*tbCbteReverParent, ReverParentFields);
    formatAmounts(*tbCbteReverParent);
    // For example, "Ayuda", "Personal", 1, 250 and X give "Ayuda - Personal 1-250-X".
    tbCbteReverParent->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("CbteTipoDscr"))
            ->SetAsString(QStringLiteral("%1 - %2 %3-%4-%5")
                              .arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_CLASIF"), text(Row, "CBTE_PTOVTA"),
                                   text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA")));
    };

    tsDatos = sheet(pcCbteDet, "tsDatos", QStringLiteral("Datos"));
    // A new sheet is added behind the tabs of the base viewer. Moving its tab to the front moves
    // the page with it, so code should find pages by pointer and not by a remembered index.
    pcCbteDet->tabBar()->moveTab(tsDatos->PageIndex(), 0);
    BoundPage data = boundPage(*this, tsDatos, tbAyudaEcon);
    data.add("Importe Doc. :", "IMP_DOCUMENTADO");
    // The due date belongs to the voucher and not to the loan data, so it is read through the
    // source that the voucher number's edit is already bound to. The seller further down is
    // reached in the same way.
    data.add("Fec. 1er. Venc. :", "FEC_VENC", edNumero->DataBinding()->DataSource());
    data.add("Cant. Cuotas :", "CUOTAS");
    data.add("Tasa de Servicio :", "TASA_INT");
    data.add("", "PORC_INTERES");
    data.add("Nro. Solicitud :", "NRO_CBTE");
    // Two columns: in one the page would push the footer and the buttons
    // below a laptop's screen.
    data.nextColumn();
    data.add("Línea de Crédito :", "LN_DESCRIPCION");
    data.add("Canal :", "CANAL");
    data.add("Convenio :", "CONV_CLI");
    data.add("Proveedor :", "CONV_PROV");
    data.add("Importe Solic. :", "IMP_SOLICITADO");
    data.add("Vendedor :", "NOM_FANTASIA", edCodRzSoc->DataBinding()->DataSource());
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    tsGarantias = AddDetailPage(QStringLiteral("Garantías"), tbCbteGtias, QStringLiteral("CbteGtias"),
                                {{"FZA_GRUPO", "Grupo"}, {"NRO_FZA", "Garantía"}, {"ACTIVO", "Activo"},
                                 {"FECHA_ALTA", "Fecha Alta"}, {"FECHA_BAJA", "Fecha Baja"}, {"NOTA", "Nota"}});
    tsLiquidacion = AddDetailPage(QStringLiteral("Liquidación"), tbCuotasAEC, QStringLiteral("CuotasAEC"),
                                  {{"CBTE_ID", "CID"}, {"CBTE_DSCR", "Tipo Cbte."}, {"CBTE_NRO", "Número"},
                                   {"FEC_VENC", "Fec. Venc."}, {"CAPITAL", "Capital"}, {"TASA_SERVICIO", "Tasa Serv."},
                                   {"GASTOS", "Gastos"}, {"TOTAL", "Total"}, {"SALDO", "Saldo"}},
                                  &grdCuotasAEC);
    // A lambda cannot capture a member by itself, so the grid pointer is copied to a local and the
    // style handler needs no access to the form.
    GridTableView* schedule = grdCuotasAEC;
    schedule->DataController()->SetCellStyle([schedule](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(schedule->Columns(), Row, Style, false, false);
    });
    WireGridMouse(*schedule, [this] { openedFrom(*tbCuotasAEC); });
    tsCuotasPagas = AddDetailPage(QStringLiteral("Cuotas Pagas"), tbCbteImputCuotas, QStringLiteral("CbteImputCuotas"),
                                  {{"CBTE_CANCEL_CBTE_NRO", "Nro. Cuota"}, {"CBTE_CANCEL_FEC_VENC", "Fecha Venc."},
                                   {"CbteAplicDscr", "Pagada por"}, {"SALDO", "Saldo Anterior"},
                                   {"IMP_RGO", "Recargo"}, {"IMP_DTO", "Descuento"}, {"ImpSaldoCuota", "Saldo Final"},
                                   {"MONTO_IMPUT", "Monto Imp."}, {"DiasAtraso", "Días de Atraso"},
                                   {"FEC_EMISION", "Fecha Pago"}},
                                  &grdCbteImputCuotas);
    GridTableView* paid = grdCbteImputCuotas;
    paid->DataController()->SetCellStyle([paid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(paid->Columns(), Row, Style, false, true);
    });
    WireGridMouse(*paid, [this] { openedFrom(*tbCbteImputCuotas); });
    GridTableView* reverted = nullptr;
    tsReverParent = AddDetailPage(QStringLiteral("Reversiones"), tbCbteReverParent, QStringLiteral("CbteReverParent"),
                                  {{"CBTE_ID", "CID"}, {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"},
                                   {"FEC_EMISION", "Fec. Emisión"}, {"FEC_VENC", "Fec. Venc."},
                                   {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Número"}, {"CBTE_LETRA", "Letra"},
                                   {"CUOTAS", "Cuotas"}, {"MONTO_IMPUT", "Importe"}, {"CBTE_ESTADO", "Estado"}},
                                  &reverted);
    WireGridMouse(*reverted, [this] { openedFrom(*tbCbteReverParent); });
    // Connected after all the pages are built, so a change of tab during construction does not
    // reach pageShown before the pointers it compares are set.
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this](int Index) { pageShown(Index); });
}

void TdlgCliAECView::FormCreate()
{
    // The base goes first, so that its own set-up cannot undo the choices made below.
    TdlgCliCbteView::FormCreate();
    SetShowCuenta(true);
    MostrarImptos = true;
    ShowRever = false;
    pcCbteDet->SetActivePage(tsDatos);
}

void TdlgCliAECView::BeforeShow()
{
    using namespace CliCreditViewsUnit;
    TdlgCliCbteView::BeforeShow();
    // Closed before the parameter changes, so that Open asks for the new voucher instead of
    // keeping the rows of an earlier one.
    tbAyudaEcon->Close();
    setParam(*tbAyudaEcon, "CBTE_ID", CbteID);
    tbAyudaEcon->Open();
    tbCbteReverParent->Close();
    setParam(*tbCbteReverParent, "P_PARAM", 1);
    setParam(*tbCbteReverParent, "CBTE_ID", CbteID);
    tbCbteReverParent->Open();
    // This list is read at once, not when its tab is shown, because whether it has rows decides if
    // the tab appears at all. UpdateDetailTabs comes after it to take the result into account.
    tsReverParent->SetTabVisible(!tbCbteReverParent->IsEmpty());
    UpdateDetailTabs();
}

void TdlgCliAECView::pageShown(int Index)
{
    using namespace CliCreditViewsUnit;
    QWidget* shown = pcCbteDet->widget(Index);
    // The tab also changes while the form is being set up, as when FormCreate selects the first
    // page. No voucher is loaded then, so there is nothing to read.
    if (!tbCbte->Active())
        return;
    // The guarantees are read again each time their tab is shown, so openedFrom and RefreshCbte
    // can leave this list alone. The next two lists are read once and kept until something closes
    // them.
    if (shown == tsGarantias) {
        tbCbteGtias->Close();
        setParam(*tbCbteGtias, "CBTE_ID", CbteID);
        tbCbteGtias->Open();
    } else if (shown == tsLiquidacion && !tbCuotasAEC->Active()) {
        setParam(*tbCuotasAEC, "CBTE_ID", CbteID);
        tbCuotasAEC->Open();
        // Done only when the list has just been read, so going back and forth between the tabs
        // does not widen the window again.
        widenToFit(*this, *grdCuotasAEC);
    } else if (shown == tsCuotasPagas && !tbCbteImputCuotas->Active()) {
        setParam(*tbCbteImputCuotas, "CBTE_ID", CbteID);
        tbCbteImputCuotas->Open();
        widenToFit(*this, *grdCbteImputCuotas);
    }
}

// Another voucher's viewer may have changed this loan: the header, lines,
// values and the list are read again, the other lists on their next show.
void TdlgCliAECView::openedFrom(TFBClientDataSet& List)
{
    // A double click can come from a grid whose list is closed or has no rows, and then there is
    // no voucher to open.
    if (!List.Active() || List.IsEmpty())
        return;
    ShowCbteFromDataSet(List);
    OpenCbte();
    OpenCbteDet();
    if (tsValores->TabVisible())
        OpenCbteVal();
    // CBTE_ID keeps its value through the close, so the same loan's rows are read again.
    List.Close();
    List.Open();
    for (TFBClientDataSet* other : {tbCuotasAEC, tbCbteImputCuotas, tbCbteReverParent})
        if (other != &List && (other != tbCbteReverParent || tsReverParent->TabVisible()))
            other->Close();
}

void TdlgCliAECView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    // Closes the list and reads it again only when its page is in front. The schedule and the paid
    // instalments can otherwise stay closed, since pageShown opens them when their tab is next
    // chosen.
    const auto follow = [this](TTabSheet* page, TFBClientDataSet* list) {
        list->Close();
        if (pcCbteDet->ActivePage() == page)
            list->Open();
    };
    follow(tsLiquidacion, tbCuotasAEC);
    follow(tsCuotasPagas, tbCbteImputCuotas);
    if (tsReverParent->TabVisible())
        follow(tsReverParent, tbCbteReverParent);
}

void TdlgCliAECView::AfterShow()
{
    TdlgCliCbteView::AfterShow();
    // Closing is what makes the Active tests in pageShown work for a further voucher: a schedule
    // left open would be taken as already read and show the previous loan's rows.
    for (TFBClientDataSet* list : {tbAyudaEcon, tbCbteImputCuotas, tbCbteReverParent, tbCbteGtias, tbCuotasAEC})
        list->Close();
}

// ---- instalments

TdlgCliCbteCuotaView::TdlgCliCbteCuotaView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbAyudaEcon(CliCreditViewsUnit::loanData(*this))
    , tbCbtePagos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtePagos")))
{
    using namespace CliCreditViewsUnit;
    BindCbteList(*tbCbtePagos, "prCbtePagos", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbtePagos, PayingFields);
    // CBTE_APLIC_ID identifies the voucher that the double click opens. The fields of the paid
    // voucher are not added, so paymentFigures leaves before it reaches the days and its signed
    // argument makes no difference for this list.
    DataModuleFields::addFields(*tbCbtePagos, {{"CBTE_APLIC_ID", ftInteger}, {"CBTE_CANCEL_ID", ftInteger}});
    formatAmounts(*tbCbtePagos);
    tbCbtePagos->OnCalcFields = [](TClientDataSet& Row) { paymentFigures(Row, true); };

    auto* panel = new QWidget(ClientArea());
    // The name must be set before boundPage is called, since the source and the edits take theirs
    // from it.
    panel->setObjectName(QStringLiteral("pnlAyudaEcon"));
    if (auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout()))
        layout->insertWidget(1, panel);
    // Bound to the loan and not to the instalment: BeforeShow looks up which loan the instalment
    // belongs to and opens its data here.
    BoundPage loan = boundPage(*this, panel, tbAyudaEcon);
    loan.add("Tasa de Servicio :", "TASA_INT");
    loan.add("", "PORC_INTERES");
    loan.add("Línea de Crédito :", "LN_DESCRIPCION");
    loan.add("Convenio :", "CONV_CLI");
    loan.add("Importe Solic. :", "IMP_SOLICITADO");
    // A plain edit and not a bound one, because its text joins the instalment's number with the
    // loan's number of instalments. BeforeShow writes it.
    edNroCuota = CreateComponent<TTextEdit>(QStringLiteral("edNroCuota"), panel);
    edNroCuota->setReadOnly(true);
    loan.layout->addRow(QStringLiteral("N° Cuota :"), edNroCuota);
    loan.add("Nro. Solicitud :", "NRO_CBTE");
    loan.add("Canal :", "CANAL");

    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    GridTableView* payments = nullptr;
    tsPagos = AddDetailPage(QStringLiteral("Pagos"), tbCbtePagos, QStringLiteral("CbtePagos"),
                            {{"CbteAplicDscr", "Pagada por"}, {"FEC_EMISION", "Fecha Pago"}, {"SALDO", "Saldo"},
                             {"IMP_RGO", "Recargo"}, {"IMP_DTO", "Descuento"}, {"ImpSaldoCuota", "Saldo Final"},
                             {"MONTO_IMPUT", "Monto Imput."}},
                            &payments);
    payments->DataController()->SetCellStyle([payments](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(payments->Columns(), Row, Style, false, true);
    });
    WireGridMouse(*payments, [this] {
        if (!tbCbtePagos->Active() || tbCbtePagos->IsEmpty())
            return;
        // The voucher to open is the one in CBTE_APLIC_ID and not the row's CBTE_ID, so the ids
        // are passed one by one instead of handing over the dataset.
        ShowCbte(integer(*tbCbtePagos, "CBTE_APLIC_ID"), integer(*tbCbtePagos, "BZO_ID"),
                 integer(*tbCbtePagos, "CBTETIPO_ID"), integer(*tbCbtePagos, "CBTEDEF_ID"));
        // Once the other viewer returns, the figures of this instalment may have changed, so the
        // header, lines and payments are read again. The lists after them are read only if they
        // can be seen.
        OpenCbte();
        OpenCbteDet();
        tbCbtePagos->Close();
        tbCbtePagos->Open();
        if (tsValores->TabVisible())
            OpenCbteVal();
        if (tsReversiones->TabVisible())
            OpenCbteRever();
        if (pcCbtePie->ActivePage() == tsCbteCancel)
            OpenCbteCancel();
    });
    tsTasas = AddDetailPage(QStringLiteral("Tasas"), tbCbteTasas, QStringLiteral("CbteTasas"),
                            {{"FECHA", "Fecha"}, {"PORC_TASA", "Porc. Tasa"}, {"TASA_SERV_CALC", "Tasa Serv."},
                             {"AJUSTE_TASA", "Ajuste"}, {"FEC_ALTA", "Fec. Alta"}, {"USR_NAME", "Usuario"}});
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this](int Index) {
        // Reads the payments only when their tab is chosen, a voucher is loaded and the list is
        // still closed. Coming back to the tab keeps the rows already there.
        if (pcCbteDet->widget(Index) == tsPagos && tbCbte->Active() && !tbCbtePagos->Active()) {
            setParam(*tbCbtePagos, "CBTE_ID", CbteID);
            tbCbtePagos->Open();
        }
    });
    // Ties the payments to the base viewer's cancellation list, so that a change there does not
    // leave old payments on this tab.
    OnCbteCancelChange = [this] { reloadPayments(); };
}

void TdlgCliCbteCuotaView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    MostrarImptos = true;
    // Must be taken before the next line hides the tab, after which it would be false in every
    // case. It records whether the base set-up left the tab available, and BeforeShow brings the
    // tab back only if it did.
    HasTasas = tsTasas->TabVisible();
    tsTasas->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsDetalle);
}

void TdlgCliCbteCuotaView::BeforeShow()
{
    using namespace CliCreditViewsUnit;
    TdlgCliCbteView::BeforeShow();
    // An instalment is a voucher of its own, so the loan's id has to be looked up. For instalment
    // 501 of loan 480 the loan data is opened with 480; a negative answer means no loan was found,
    // and 501 itself is used.
    int loan = GetCbteService().GetCuotaCbteAyudaId(CbteID);
    if (loan < 0)
        loan = CbteID;
    tbAyudaEcon->Close();
    setParam(*tbAyudaEcon, "CBTE_ID", loan);
    tbAyudaEcon->Open();
    const QString number = text(*tbCbte, "CBTE_NRO");
    // Checked before CUOTAS is read, because the loan may have returned no row.
    const bool loanRow = tbAyudaEcon->Active() && !tbAyudaEcon->IsEmpty();
    // A loan that does not say how many instalments it has shows the number alone.
    const QString total = loanRow ? text(*tbAyudaEcon, "CUOTAS") : QString();
    // Instalment 3 of a loan of 12 shows "3/12".
    edNroCuota->setText(total.isEmpty() ? number : QStringLiteral("%1/%2").arg(number, total));
    // Both conditions are needed: the tab was available at set-up, and this voucher is marked in
    // TASA_INT_VAR. The rates are read before the tab is shown.
    if (HasTasas && text(*tbCbte, "TASA_INT_VAR") == u"S") {
        OpenCbteTasas();
        tsTasas->SetTabVisible(true);
    }
    UpdateDetailTabs();
}

// With another tab in front the list is only closed, and the tab handler in the constructor reads
// it when the payments are next shown. The parameter is set here too, as the list may not have
// been opened before.
void TdlgCliCbteCuotaView::reloadPayments()
{
    tbCbtePagos->Close();
    if (pcCbteDet->ActivePage() == tsPagos) {
        CliCreditViewsUnit::setParam(*tbCbtePagos, "CBTE_ID", CbteID);
        tbCbtePagos->Open();
    }
}

void TdlgCliCbteCuotaView::RefreshCbte()
{
    // The base reads the voucher first, and the payments follow it.
    TdlgCliCbteView::RefreshCbte();
    reloadPayments();
}

void TdlgCliCbteCuotaView::AfterShow()
{
    TdlgCliCbteView::AfterShow();
    // tbCbteTasas comes from the base viewer, but it is opened by this one's BeforeShow, so it is
    // closed here with the others.
    for (TFBClientDataSet* list : {tbCbtePagos, tbAyudaEcon, tbCbteTasas})
        list->Close();
}

// ---- certificates

TdlgCliCertificadoView::TdlgCliCertificadoView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbAyudaEcon(CliCreditViewsUnit::loanData(*this))
    , tbCbteImputCert(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteImputCert")))
{
    using namespace CliCreditViewsUnit;
    BindCbteList(*tbCbteImputCert, "prCbteImputCert", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbteImputCert, PayingFields);
    DataModuleFields::addFields(*tbCbteImputCert, CancelledFields);
    // Labels the settled voucher, while CbteAplicDscr labels the paying one; the grid shows both
    // side by side.
    DataModuleFields::addFields(*tbCbteImputCert, {{"CbteCancelDscr", ftString, 150, fkCalculated}});
    formatAmounts(*tbCbteImputCert);
    tbCbteImputCert->OnCalcFields = [](TClientDataSet& Row) {
        // The days are unsigned here, unlike in the loan viewer, so an early payment shows a
        // positive number as well.
        paymentFigures(Row, false);
        // The prefix makes the same helper build its text from the CBTE_CANCEL_ columns, which is
        // why CancelledFields must be declared for this list.
        Row.FieldByName(QStringLiteral("CbteCancelDscr"))->SetAsString(CbteAplicDscr(Row, "CBTE_CANCEL_"));
    };
    // Placed in the header that the base viewer built, found through the parent of one of its
    // labels, and so visible whichever tab is in front.
    edDiasVenc = CreateComponent<TTextEdit>(QStringLiteral("edDiasVenc"), lbBizObj->parentWidget());
    edDiasVenc->setReadOnly(true);
    QFont bold = edDiasVenc->font();
    bold.setBold(true);
    edDiasVenc->setFont(bold);
    if (auto* header = qobject_cast<QGridLayout*>(lbBizObj->parentWidget()->layout())) {
        // Taken once, before the first addWidget makes the grid grow. Rows count from 0, so a
        // header of 6 rows gets its new one at index 6, with label and edit side by side.
        const int row = header->rowCount();
        header->addWidget(new QLabel(QStringLiteral("Días Venc. :"), lbBizObj->parentWidget()), row, 0);
        header->addWidget(edDiasVenc, row, 1);
    }
    tsDatos = sheet(pcCbteDet, "tsDatos", QStringLiteral("Datos"));
    pcCbteDet->tabBar()->moveTab(tsDatos->PageIndex(), 0);
    BoundPage data = boundPage(*this, tsDatos, tbAyudaEcon);
    data.add("Tasa Serv. :", "TASA_INT");
    data.add("", "PORC_INTERES");
    data.add("Capital :", "IMP_DOCUMENTADO");
    data.add("Estímulos :", "CUOTAS");
    data.add("Vencimiento :", "FEC_VENC", edNumero->DataBinding()->DataSource());
    data.add("Línea :", "LN_DESCRIPCION");
    data.add("Grupo :", "GRP_DSCR");
    GridTableView* settled = nullptr;
    tsLiquidaciones = AddDetailPage(QStringLiteral("Liquidaciones"), tbCbteImputCert, QStringLiteral("CbteImputCert"),
                                    {{"CbteCancelDscr", "Comprobante"}, {"CBTE_CANCEL_FEC_VENC", "Fec. Venc."},
                                     {"CbteAplicDscr", "Pagado por"}, {"SALDO", "Saldo Anterior"},
                                     {"ImpSaldoCuota", "Saldo Final"}, {"MONTO_IMPUT", "Monto Imput."},
                                     {"FEC_EMISION", "Fec. Pago"}, {"DiasAtraso", "Días Atraso"}},
                                    &settled);
    WireGridMouse(*settled, [this] {
        if (!tbCbteImputCert->Active() || tbCbteImputCert->IsEmpty())
            return;
        // The row's own CBTE_ID is that of the paying voucher, so the dataset can be handed over
        // as it is, and the double click opens the payment.
        ShowCbteFromDataSet(*tbCbteImputCert);
        OpenCbte();
        OpenCbteDet();
        if (tsValores->TabVisible())
            OpenCbteVal();
        tbCbteImputCert->Close();
        tbCbteImputCert->Open();
    });
    connect(pcCbteDet, &QTabWidget::currentChanged, this, [this](int Index) {
        // Same lazy reading as in the other viewers: the first visit to the tab reads the list,
        // and later ones reuse it until a refresh or AfterShow closes it.
        if (pcCbteDet->widget(Index) == tsLiquidaciones && tbCbte->Active() && !tbCbteImputCert->Active()) {
            CliCreditViewsUnit::setParam(*tbCbteImputCert, "CBTE_ID", CbteID);
            tbCbteImputCert->Open();
        }
    });
}

void TdlgCliCertificadoView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    ShowRever = false;
    pcCbteDet->SetActivePage(tsDatos);
}

// The base runs first and the dates are read from the voucher afterwards. A certificate issued on
// 1 March and due on 31 March shows 30; if either date is missing the edit is emptied, so no
// figure of an earlier voucher remains.
void TdlgCliCertificadoView::InitForm()
{
    TdlgCliCbteView::InitForm();
    const TField* due = tbCbte->FieldByName(QStringLiteral("FEC_VENC"));
    const TField* issued = tbCbte->FieldByName(QStringLiteral("FEC_EMISION"));
    edDiasVenc->setText(due->IsNull() || issued->IsNull()
                            ? QString()
                            : QString::number(DaysBetween(due->AsDateTime(), issued->AsDateTime())));
}

void TdlgCliCertificadoView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    tbAyudaEcon->Close();
    // A certificate has its own row in the loan data, so its own id is passed, with no look-up
    // like the one for instalments.
    CliCreditViewsUnit::setParam(*tbAyudaEcon, "CBTE_ID", CbteID);
    tbAyudaEcon->Open();
    UpdateDetailTabs();
}

void TdlgCliCertificadoView::RefreshCbte()
{
    TdlgCliCbteView::RefreshCbte();
    tbCbteImputCert->Close();
    // The list keeps its CBTE_ID from the first visit to the tab. If another tab is in front, it
    // is read on the next visit.
    if (pcCbteDet->ActivePage() == tsLiquidaciones)
        tbCbteImputCert->Open();
}

void TdlgCliCertificadoView::AfterShow()
{
    TdlgCliCbteView::AfterShow();
    tbAyudaEcon->Close();
    tbCbteImputCert->Close();
}

// ---- loan requests

TdlgCliSolicPrestamoView::TdlgCliSolicPrestamoView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbCbteSolic(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteSolic")))
    , tbCbteCuota(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCuota")))
{
    using namespace CliCreditViewsUnit;
    BindCbteList(*tbCbteSolic, "prCbteSolic", {"CBTE_ID"});
    BindCbteList(*tbCbteCuota, "prCbteCuota", {"CBTE_ID"});
    // The request has a data source of its own and does not use the loan data of the other three
    // viewers, so its fields are declared here, the two calculated ones last.
    DataModuleFields::addFields(*tbCbteSolic,
                                {{"CBTE_ID", ftInteger}, {"IMP_SOLICITADO", ftBCD}, {"IMPORTE", ftBCD},
                                 {"CUOTAS", ftInteger}, {"TASA_INT", ftString, 50}, {"PORC_INTERES", ftBCD},
                                 {"LN_DESCRIPCION", ftString, 75}, {"LN_CBTE_DSCR", ftString, 50},
                                 {"LN_CBTE_CLASIF", ftString, 50}, {"CANAL", ftString, 50},
                                 {"LnCbteDscr", ftString, 110, fkCalculated},
                                 {"CuotaPromedio", ftCurrency, 0, fkCalculated}});
    formatAmounts(*tbCbteSolic);
    tbCbteSolic->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("LnCbteDscr"))
            ->SetAsString(QStringLiteral("%1 - %2").arg(text(Row, "LN_CBTE_DSCR"), text(Row, "LN_CBTE_CLASIF")));
        // The amount and the count go in as Variants, without conversion, so what happens when one
        // of them is null is decided inside CuotaPromedio.
        Row.FieldByName(QStringLiteral("CuotaPromedio"))
            ->SetAsCurrency(CuotaPromedio(Row.FieldByName(QStringLiteral("IMPORTE"))->Value(),
                                          Row.FieldByName(QStringLiteral("CUOTAS"))->Value()));
    };
    tsDatos = sheet(pcCbteDet, "tsDatos", QStringLiteral("Datos"));
    pcCbteDet->tabBar()->moveTab(tsDatos->PageIndex(), 0);
    // From here the data page is bound to the request, apart from the seller, which comes from the
    // voucher's source.
    BoundPage data = boundPage(*this, tsDatos, tbCbteSolic);
    data.add("Importe Solic. :", "IMP_SOLICITADO");
    data.add("Cant. Cuotas :", "CUOTAS");
    data.add("Tasa de Servicio :", "TASA_INT");
    data.add("", "PORC_INTERES");
    data.add("Línea de Crédito :", "LN_DESCRIPCION");
    data.add("Tipo Préstamo :", "LN_CBTE_CLASIF");
    data.add("Cuota Prom. :", "CuotaPromedio");
    data.add("Canal :", "CANAL");
    data.add("Vendedor :", "NOM_FANTASIA", edCodRzSoc->DataBinding()->DataSource());
    GridTableView* documents = nullptr;
    tsDocumentos = AddDetailPage(QStringLiteral("Documentos"), tbBzoDocumentos, QStringLiteral("Documentos"),
                                 {{"DESCRIPCION", "Descripción"}, {"FILETIPO", "Tipo"}, {"DOC_FILE_ID", "Archivo"}},
                                 &documents);
    // Index 2 is DOC_FILE_ID, the third column listed above, so the number has to follow any
    // change in that list. Hiding it takes nothing from OpenDocumento, which reads the field from
    // the dataset.
    documents->SetColumnVisible(2, false);
    WireGridMouse(*documents, [this] { OpenDocumento(); });
    // The capital the member pays, with the financed concepts' share, as the
    // request's plan and print show it and its total counts it.
    tsCuotas = AddDetailPage(QStringLiteral("Cuotas"), tbCbteCuota, QStringLiteral("CbteCuota"),
                             {{"NRO_CUOTA", "Nº Cuota"}, {"FEC_VENC", "Fec. Venc."}, {"CAPITAL_DOC", "Capital"},
                              {"IMP_TASA", "Interés"}, {"IMP_GASTOS", "Gastos"}, {"IMP_IMPTOS", "Impuestos"},
                              {"TOT_CUOTA", "Cuota Total"}});
}

void TdlgCliSolicPrestamoView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetShowCuenta(false);
    MostrarImptos = false;
    ShowRever = false;
    tsDetalle->SetTabVisible(false);
    tsCbteCancel->SetTabVisible(false);
    // Hides the container and not just the edit, so whatever else is in it goes too.
    edSaldo->parentWidget()->setVisible(false);
    pcCbteDet->SetActivePage(tsDatos);
}

void TdlgCliSolicPrestamoView::BeforeShow()
{
    TdlgCliCbteView::BeforeShow();
    // Hidden again although FormCreate already did it, because the base's BeforeShow has run in
    // between and may have brought the tab back.
    tsDetalle->SetTabVisible(false);
    tbCbteSolic->Close();
    CliCreditViewsUnit::setParam(*tbCbteSolic, "CBTE_ID", CbteID);
    tbCbteSolic->Open();
    OpenBzoDocumentos();
    // Read now and not when its tab is chosen, since the test below needs to know whether there is
    // a plan.
    tbCbteCuota->Close();
    CliCreditViewsUnit::setParam(*tbCbteCuota, "CBTE_ID", CbteID);
    tbCbteCuota->Open();
    // A request without instalments, or whose list did not open, loses the tab. A tab that is
    // already hidden is left as it is.
    if (tsCuotas->TabVisible() && (!tbCbteCuota->Active() || tbCbteCuota->IsEmpty()))
        tsCuotas->SetTabVisible(false);
    // UpdateDetailTabs is not called here as it is in the other three viewers, so the tab bar is
    // shown directly.
    pcCbteDet->tabBar()->setVisible(true);
}

// Only documents and pictures open, through the program's private folder.
void TdlgCliSolicPrestamoView::OpenDocumento()
{
    if (!tbBzoDocumentos->Active() || tbBzoDocumentos->IsEmpty())
        return;
    // FindField copes with a list that lacks the column, and a null id means the row has no file
    // to open; in both cases the double click does nothing.
    const TField* file = tbBzoDocumentos->FindField(QStringLiteral("DOC_FILE_ID"));
    if (!file || file->IsNull())
        return;
    OpenBzoDocument(*tbBzoDocumentos);
}

void TdlgCliSolicPrestamoView::AfterShow()
{
    TdlgCliCbteView::AfterShow();
    tbCbteSolic->Close();
    tbCbteCuota->Close();
}

// Ties each class name to a function that runs the viewer for a voucher id. The names are the keys
// the viewers are found by, so renaming a class means changing its text here as well, and this
// must run before a voucher is opened through them.
void RegisterCliCreditViews()
{
    RegisterCbteView(QStringLiteral("TdlgCliAECView"), [](int CbteId) { Execute<TdlgCliAECView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliCbteCuotaView"),
                     [](int CbteId) { Execute<TdlgCliCbteCuotaView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliCertificadoView"),
                     [](int CbteId) { Execute<TdlgCliCertificadoView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCliSolicPrestamoView"),
                     [](int CbteId) { Execute<TdlgCliSolicPrestamoView>({CbteId}); });
}
