/*
 * Builds the client voucher dialog in two stages: the constructor creates the grids, tabs and
 * bound edits, and InitForm and RefreshCbte later fill them for the current CbteID. Both open the
 * lines; InitForm also opens the reversions when ShowRever is set, while the processed-by list
 * waits until its tab is chosen. The Add... helpers append further pages and header rows, so
 * descendants extend the same layout instead of building their own. AfterShow closes the lists
 * before it hands over to the base class.
 */
#include "qntrcli/vouchers/uCliCbteView.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace CliCbteViewUnit {

// Callers use the result directly, so the label has to sit in a widget laid out by a QGridLayout;
// the cast gives null for another kind of layout.
QGridLayout* headerGrid(QLabel* bizObj) { return qobject_cast<QGridLayout*>(bizObj->parentWidget()->layout()); }

} // namespace CliCbteViewUnit

TdlgCliCbteView::TdlgCliCbteView(QWidget* owner)
    : TdlgCustomCbteView(owner)
    , tbCbteProc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteProc")))
{
    // CBTE_ID is the parameter that OpenCbteProc sets before it opens this list.
    BindCbteList(*tbCbteProc, "prCbteProcPor", {"CBTE_ID"});

    // The lines and the reversions, between the header and the footer.
    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    // Index 1 counts on the base class having laid out the header as item 0. The stretch factor of
    // 1 gives the page control a share of the spare height.
    if (auto* layout = qobject_cast<QVBoxLayout*>(ClientArea()->layout()))
        layout->insertWidget(1, pcCbteDet, 1);
    tsDetalle = AddDetailPage(QStringLiteral("Detalle"), tbCbteDet, QStringLiteral("Detalle"),
                              {{"COD_ART", "Cód."}, {"DESCRIPCION", "Descripción"}, {"CANT", "Cant."},
                               {"PR_NETO", "SubTotal"}, {"IMPORTE", "Importe"}, {"SALDO", "Saldo"},
                               {"PORC_DTO_RGO", "Porc. Dto/Rgo"}, {"IMP_DTO_RGO", "Imp. Dto/Rgo"}},
                              &grdDetalle);
    // Positions count from zero in the list above, so 6 and 7 are PORC_DTO_RGO and IMP_DTO_RGO. A
    // column inserted before them means changing these numbers too.
    grdDetalle->SetColumnVisible(6, false);
    grdDetalle->SetColumnVisible(7, false);
    tsReversiones = AddRelatedTab(pcCbteDet, RelatedList::Rever, QStringLiteral("Reversiones"));

    auto* amounts = new QWidget(tsTotales);
    auto* grid = new QGridLayout(amounts);
    // The edits get a data source of their own over tbCbte, so they follow the header record and
    // no other method here has to write them.
    auto* source = CreateComponent<TDataSource>(QStringLiteral("dsCbteTotales"));
    source->SetDataSet(tbCbte);
    const auto amount = [&](int row, const char* caption, const char* name, const char* field) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), amounts), row, 0);
        auto* edit = CreateComponent<TDBTextEdit>(QString::fromLatin1(name), amounts);
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(source);
        edit->DataBinding()->SetDataField(QString::fromLatin1(field));
        grid->addWidget(edit, row, 1);
        return edit;
    };
    edSaldo = amount(0, "Saldo :", "edSaldo", "SALDO");
    edImporte = amount(1, "Importe :", "edImporte", "IMPORTE");
    if (auto* totals = qobject_cast<QHBoxLayout*>(tsTotales->layout()))
        totals->addWidget(amounts);

    tsCbteOrg = AddRelatedTab(pcCbtePie, RelatedList::Org, QStringLiteral("Genera a"));
    tsCbteDst = AddRelatedTab(pcCbtePie, RelatedList::Dst, QStringLiteral("A partir de"));
    tsCbteProc = new TTabSheet(pcCbtePie, QStringLiteral("Procesado por"));
    tsCbteProc->setObjectName(QStringLiteral("tsCbteProc"));
    grdCbteProc = AddGrid(tsCbteProc, tbCbteProc, QStringLiteral("CbteProc"),
                          {{"CBTE_ID", "CID"}, {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"},
                           {"CBTE_ESTADO", "Estado"}, {"CBTE_PTOVTA", "Pto.Vta."}, {"CBTE_NRO", "Nro."},
                           {"CBTE_LETRA", "Letra"}, {"FEC_EMISION", "Fec. Emisión"}, {"FEC_IMPUT", "Fec. Imput."},
                           {"FEC_VENC", "Fec. Venc."}, {"IMPORTE", "Importe"}, {"SALDO", "Saldo"}});
    (new QVBoxLayout(tsCbteProc))->addWidget(grdCbteProc);
    grdCbteProc->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdCbteProc->Columns(), Row, Style, false, true);
    });
    // The voucher is shown from the current row first and the list is reread afterwards, so
    // changes made in the opened viewer appear here. Without an open list and a row there is
    // nothing to show.
    WireGridMouse(*grdCbteProc, [this] {
        if (!tbCbteProc->Active() || tbCbteProc->IsEmpty())
            return;
        ShowCbteFromDataSet(*tbCbteProc);
        OpenCbteProc();
    });
    // Loads the list on demand, each time its tab becomes current. The test on tbCbte keeps a tab
    // change from querying while no voucher is loaded.
    connect(pcCbtePie, &QTabWidget::currentChanged, this, [this](int Index) {
        if (pcCbtePie->widget(Index) == tsCbteProc && tbCbte->Active())
            OpenCbteProc();
    });
    tsCbteCancel = AddRelatedTab(pcCbtePie, RelatedList::Cancel, QStringLiteral("Cancelaciones"));
}

// A caller that passes Grid receives the grid and with it the task of calling WireGridMouse with
// its own handler; without Grid the default wiring is done here. Name also forms the sheet's
// object name: "Cbte_Val" gives "tsCbte_Val".
TTabSheet* TdlgCliCbteView::AddDetailPage(const QString& Caption, TClientDataSet* DataSet, const QString& Name,
                                          std::initializer_list<std::pair<const char*, const char*>> Columns,
                                          GridTableView** Grid)
{
    auto* sheet = new TTabSheet(pcCbteDet, Caption);
    sheet->setObjectName(QStringLiteral("ts") + Name);
    GridTableView* grid = AddGrid(sheet, DataSet, Name, Columns);
    (new QVBoxLayout(sheet))->addWidget(grid);
    if (Grid)
        *Grid = grid;
    else
        WireGridMouse(*grid);
    return sheet;
}

// Appends a row under the existing header rows, so the order of calls is the order on screen.
// Datos selects the data source of edCodRzSoc instead of that of edNumero; Field must exist in the
// one selected.
TDBTextEdit* TdlgCliCbteView::AddHeaderField(const QString& Caption, const char* Field, bool Datos)
{
    QGridLayout* grid = CliCbteViewUnit::headerGrid(lbBizObj);
    QWidget* header = lbBizObj->parentWidget();
    auto* edit = CreateComponent<TDBTextEdit>(QStringLiteral("edHdr") + QString::fromLatin1(Field), header);
    edit->setReadOnly(true);
    edit->DataBinding()->SetDataSource(Datos ? edCodRzSoc->DataBinding()->DataSource()
                                             : edNumero->DataBinding()->DataSource());
    edit->DataBinding()->SetDataField(QString::fromLatin1(Field));
    // Read before the widgets are added: rowCount() is one past the last row, and both widgets
    // must go into that same row.
    const int row = grid->rowCount();
    auto* label = new QLabel(Caption, header);
    label->setObjectName(QStringLiteral("lbHdr") + QString::fromLatin1(Field));
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, 1, 3);
    return edit;
}

// The edit has no data binding, so its text stays as the caller last set it and has to be written
// again for another voucher. Label is for callers that need to change or hide the caption later.
TTextEdit* TdlgCliCbteView::AddHeaderText(const QString& Caption, const char* Name, QLabel** Label)
{
    QGridLayout* grid = CliCbteViewUnit::headerGrid(lbBizObj);
    QWidget* header = lbBizObj->parentWidget();
    auto* edit = CreateComponent<TTextEdit>(QString::fromLatin1(Name), header);
    edit->setReadOnly(true);
    auto* label = new QLabel(Caption, header);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, 1, 3);
    if (Label)
        *Label = label;
    return edit;
}

// ShowRever is set here, so a descendant that loads no reversions clears it after calling this
// method; clearing it earlier would be undone.
void TdlgCliCbteView::FormCreate()
{
    TdlgCustomCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Cliente :"));
    ShowRever = true;
}

void TdlgCliCbteView::InitForm()
{
    TdlgCustomCbteView::InitForm();
    OpenCbteDet();
    // Hidden first, so that a page shown for an earlier voucher does not remain when ShowRever is
    // off. It returns only if the list has rows.
    tsReversiones->SetTabVisible(false);
    if (ShowRever) {
        OpenCbteRever();
        tsReversiones->SetTabVisible(!tbCbteRever->IsEmpty());
    }
    UpdateDetailTabs();
}

// Counts the pages visible at the moment of the call, so it has to run again after each change of
// page visibility.
void TdlgCliCbteView::UpdateDetailTabs() { pcCbteDet->tabBar()->setVisible(pcCbteDet->VisibleTabCount() > 1); }

void TdlgCliCbteView::GiveLinesTheRoom()
{
    // As tall as the liquidation dialogs, within a 1366x768 screen.
    constexpr int LinesViewerHeight = 640;
    // Only ever grows the dialog: a height of 500 becomes 640, while 700 stays 700.
    resize(width(), std::max(height(), LinesViewerHeight));
    if (auto* layout = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        layout->setStretchFactor(pcCbtePie, 0);
    // The other footer pages are lists that scroll within the same height.
    const int frame = 2 * pcCbtePie->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pcCbtePie);
    // The limit is the sum of the tab headers, the minimum height of the totals and the frame at
    // top and bottom. It is computed once per call, so the totals page must already hold its
    // widgets.
    pcCbtePie->setMaximumHeight(pcCbtePie->tabBar()->sizeHint().height() + tsTotales->minimumSizeHint().height() + frame);
}

// The processed-by list is reread only while its tab is in front; otherwise the tab change handler
// loads it at the next visit.
void TdlgCliCbteView::RefreshCbte()
{
    TdlgCustomCbteView::RefreshCbte();
    OpenCbteDet();
    if (pcCbtePie->ActivePage() == tsCbteProc)
        OpenCbteProc();
}

void TdlgCliCbteView::OpenCbteProc()
{
    // Closed before the parameter changes, so that Open fetches the rows of the current CbteID
    // even if the list was already open.
    tbCbteProc->Close();
    tbCbteProc->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    tbCbteProc->Open();
}

void TdlgCliCbteView::CbteCancelOpened()
{
    // Calling an empty std::function throws, and setting this callback is optional.
    if (OnCbteCancelChange)
        OnCbteCancelChange();
}

void TdlgCliCbteView::AfterShow()
{
    for (TFBClientDataSet* list : {tbCbteOrg, tbCbteDst, tbCbteCancel, tbCbteDet, tbCbteProc, tbCbteRever})
        list->Close();
    TdlgCustomCbteView::AfterShow();
}
