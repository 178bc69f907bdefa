/*
 * Shows the shared balance list in a view-only grid, narrowed to the vouchers due up to a query
 * date or after it, with printing and a double click that opens the voucher. Execute packs mode,
 * date and entity into one parameter array, SetParams unpacks it, and InitForm turns it into
 * heading, filter, grouping and sort, so the parameters have to be stored before InitForm runs.
 * The grid works on TMDC.tbCbteSaldos itself, not on a copy, which is why FormDestroy takes the
 * view settings off again.
 */
#include "qntrcli/vouchers/uCbteSaldosVenc.h"

#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uAppToolsGridPrint.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridPrintConfig.h"
#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CbteSaldosVencUnit {

// Describes one grid column. A hidden column passes false for visible, and a column without a
// footer total keeps skNone.
GridColumn saldosVencColumn(const char* field, const QString& caption, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

} // namespace CbteSaldosVencUnit


TdlgCbteSaldosVenc::TdlgCbteSaldosVenc(QWidget* owner)
    : TBaseDialog(owner)
    , dsCbteSaldos(CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), this))
{
    dsCbteSaldos->SetDataSet(MDC().tbCbteSaldos);
    auto* layout = new QVBoxLayout(ClientArea());
    lbHeading = CreateComponent<TLabel>(QStringLiteral("lbHeading"), QStringLiteral("Comprobantes"));
    layout->addWidget(lbHeading);
    grdCbteSaldosVenc = CreateComponent<GridTableView>(QStringLiteral("grdCbteSaldosVenc"), ClientArea());
    grdCbteSaldosVenc->SetViewName(QStringLiteral("tvCbteSaldosVenc"));
    layout->addWidget(grdCbteSaldosVenc);
}

// The order of the three values is a contract with SetParams, which reads them back by position: 0
// mode, 1 date, 2 entity.
int TdlgCbteSaldosVenc::Execute(int Mode, TDateTime Fecha, const QString& Entidad)
{
    return ::Execute<TdlgCbteSaldosVenc>({Mode, Fecha, Entidad});
}

void TdlgCbteSaldosVenc::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Saldos"));
    SetViewOnly(true);
    acPrint = CreateAction(QStringLiteral("acPrint"), QStringLiteral("Imprimir"));
    acPrint->SetOnExecute([this](TAction&) { print(); });
    // Evaluated on each update of the action, so the button follows the list as it is opened,
    // emptied or closed.
    acPrint->SetOnUpdate([](TAction& action) {
        TClientDataSet& rows = *MDC().tbCbteSaldos;
        action.SetEnabled(rows.Active() && !rows.IsEmpty());
    });
    auto* printButton = CreateComponent<TButton>(QStringLiteral("btnPrint"), nullptr);
    printButton->SetAction(acPrint);
    auto* buttons = pnlBottom()->findChild<QWidget*>(QStringLiteral("pnlButtons"));
    // The print button goes in second place on the dialog's button bar. If the panel is not found
    // or its layout is not a horizontal one, the button lands below the grid instead, so printing
    // stays reachable.
    if (auto* bar = buttons ? qobject_cast<QHBoxLayout*>(buttons->layout()) : nullptr)
        bar->insertWidget(1, printButton);
    else
        ClientArea()->layout()->addWidget(printButton);

    GridTableView& grid = *grdCbteSaldosVenc;
    grid.SetDataSource(dsCbteSaldos);
    using Kind = TcxSummaryKind;
    // The footer of this column counts vouchers, while those of the amount columns add up. IMPORTE
    // has no total.
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("CbteDscr", QStringLiteral("Comprobante"), true, Kind::skCount));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("FEC_EMISION", QStringLiteral("Fec. Emisión")));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("FEC_VENC", QStringLiteral("Fec. Venc.")));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("IMPORTE", QStringLiteral("Importe")));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("SALDO", QStringLiteral("Saldo Neto"), true, Kind::skSum));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("IMP_RGO", QStringLiteral("Recargo"), true, Kind::skSum));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("IMP_DTO", QStringLiteral("Descuento"), true, Kind::skSum));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("SALDO_FINAL", QStringLiteral("Saldo Final"), true, Kind::skSum));
    // The columns from here on start hidden; those without a caption carry only the field.
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("CBTEDEF_ID", QString(), false));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("CBTE_CLASIF", QString(), false));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("FEC_IMPUT", QStringLiteral("Fec. Imput."), false));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("MONTO_IMPUT", QStringLiteral("Monto Imput."), false, Kind::skSum));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("CUOTA_DTO", QString(), false));
    grid.AddColumn(CbteSaldosVencUnit::saldosVencColumn("CONV_DSCR", QStringLiteral("Convenio"), false));
    grid.SetFooterVisible(true);
    // Filtering is not the clerk's here.
    grid.ViewOptions().filtering = false;
    grid.ViewOptions().filterBox = 0;
    connect(&grid, &QTableView::doubleClicked, this, [this] {
        // Exceptions must not escape from a slot into Qt's event loop, so they are handed to the
        // application's handler here.
        try {
            TClientDataSet& rows = *MDC().tbCbteSaldos;
            if (rows.Active() && !rows.IsEmpty())
                ShowCbteFromDataSet(rows);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgCbteSaldosVenc::SetParams(const Variant& Params)
{
    m_mode = GetParam(Params, 0, 0).toInt();
    const Variant fecha = GetParam(Params, 1, Variant());
    // The type is tested before the conversion, so a missing or non-date value gives a default
    // TDateTime.
    m_fecha = fecha.type() == VarType::DateTime ? fecha.toDateTime() : TDateTime();
    const Variant entidad = GetParam(Params, 2, QString());
    m_entidad = entidad.isEmptyOrNull() ? QString() : entidad.toString();
}

void TdlgCbteSaldosVenc::InitForm()
{
    TBaseDialog::InitForm();
    GridTableView& grid = *grdCbteSaldosVenc;
    const QString date = FormatDateTime(QString(), m_fecha);
    // Looked up by field name, so the columns added in FormCreate can be reordered without
    // touching this code.
    const int surcharge = grid.ColumnByFieldName(QStringLiteral("IMP_RGO"));
    const int discount = grid.ColumnByFieldName(QStringLiteral("IMP_DTO"));
    // Any other mode leaves the list unfiltered, with both the surcharge and the discount column
    // showing.
    if (m_mode == 0 || m_mode == 1) {
        const bool overdue = m_mode == 0;
        lbHeading->setText(overdue ? QStringLiteral(" Comprobantes Vencidos al %1").arg(date)
                                   : QStringLiteral(" Comprobantes con Vencimiento posterior al %1").arg(date));
        // The two modes split the list without overlap. For a query date of 10 May, a voucher due
        // on 10 May is listed in mode 0, and one due on 11 May in mode 1.
        grid.SetFilterCriteria({{QStringLiteral("FEC_VENC"),
                                 overdue ? TcxFilterOperatorKind::foLessEqual : TcxFilterOperatorKind::foGreater,
                                 Variant(m_fecha)}});
        // Overdue vouchers show the surcharge and hide the discount; those not yet due do the
        // opposite.
        grid.SetColumnVisible(surcharge, overdue);
        grid.SetColumnVisible(discount, !overdue);
    }
    // Grouping goes by a field that has no column of its own in this grid.
    grid.SetGroupFields({QStringLiteral("CbteParentDscr")});
    grid.SortByColumn(grid.ColumnByFieldName(QStringLiteral("FEC_VENC")), Qt::AscendingOrder);
    grid.ExpandAll(true);
    // Puts the cursor on the first row of the new order; a closed list has no row to move to.
    if (MDC().tbCbteSaldos->Active())
        MDC().tbCbteSaldos->First();
    grid.setFocus();
}

void TdlgCbteSaldosVenc::AfterShow()
{
    lbHeading->setText(QString());
    TBaseDialog::AfterShow();
}

void TdlgCbteSaldosVenc::FormDestroy()
{
    // The caller's list goes back to its own order and filter.
    GridTableView& grid = *grdCbteSaldosVenc;
    // A failure while resetting the grid is reported but not passed on, so that the base class
    // still gets its FormDestroy.
    try {
        grid.SetFilterCriteria({});
        grid.SetGroupFields({});
        // Column -1 stands for no column and drops the sort by due date set in InitForm.
        grid.SortByColumn(-1, Qt::AscendingOrder);
    } catch (...) {
        HandleException(std::current_exception());
    }
    TBaseDialog::FormDestroy();
}

// Starts from the grid's own print settings and overrides only what this list needs: no filter
// bar, no footers, and a page header and footer of its own.
TPrintConfig TdlgCbteSaldosVenc::PrintConfig() const
{
    TcxGridPrint printing(grdCbteSaldosVenc);
    TPrintConfig config = printing.PrintConfig();
    config.ShowFilterBar = false;
    config.ShowFooters = false;
    config.ShowGroupFooters = false;
    config.UsePageHeader = true;
    config.PageHeaderLeft.clear();
    // Both texts go in through a single arg call, which replaces the markers in one pass. With
    // chained calls, an entity name containing "%2" would have its own text replaced by the
    // heading.
    config.PageHeaderCenter = QStringLiteral("[%1] %2").arg(m_entidad, lbHeading->text());
    config.UsePageFooter = true;
    config.PageFooterCenter = printing.PageNumberText;
    return config;
}

// The configuration is built anew for each preview, so it takes the entity and heading as they are
// at that moment.
void TdlgCbteSaldosVenc::print() { PreviewGrid(*grdCbteSaldosVenc, PrintConfig()); }

#include "moc_uCbteSaldosVenc.cpp"
