/*
 * Browses a list of stored values with the movements of the current one in a second grid below.
 * The constructor ties the list to the provider named by the descendant and hooks the change of
 * row, which makes OpenValCbte query again with that row's VAL_ID. FormCreate adds the movements
 * grid to the data page. Descendants can explain the list's cell styles with AddLegend and read
 * the current row through HasRows and RowInt.
 */
#include "qntrcli/treasury/uCustomValores.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

// ListName becomes the component name of the list dataset. SecondPainter picks which of two
// painters styles the list's cells; the callback captures it by value, so the choice holds for the
// life of the window.
TwndCustomValores::TwndCustomValores(QWidget* owner, const QString& ListName, const QString& Provider,
                                     bool SecondPainter)
    : TSearchBrowser(owner)
    , tbValores(CreateComponent<TFBClientDataSet>(ListName))
    , dsValores(CreateComponent<TDataSource>(QStringLiteral("dsValores")))
    , tbValCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValCbte")))
    , dsValCbte(CreateComponent<TDataSource>(QStringLiteral("dsValCbte")))
{
    TSharedConnection& module = TCustomDM::Find<TMDO>()->shcMDO();
    tbValores->SetRemoteServer(&module);
    tbValores->SetProviderName(Provider);
    dsValores->SetDataSet(tbValores);
    tbValCbte->SetRemoteServer(&module);
    tbValCbte->SetProviderName(QStringLiteral("prValCbte"));
    tbValCbte->SetFetchOnDemand(false);
    tbValCbte->Params().CreateParam(ftInteger, QStringLiteral("VAL_ID"), TParamType::Input);
    dsValCbte->SetDataSet(tbValCbte);
    grdBrowser()->SetDataSource(dsValores);
    grdBrowser()->DataController()->SetCellStyle(
        [this, SecondPainter](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            if (SecondPainter)
                DrawValEstCell2(grdBrowser()->Columns(), Row, Style);
            else
                DrawValEstCell(grdBrowser()->Columns(), Row, Style);
        });
    // Each value shows its own movements as the clerk moves along the list.
    dsValores->OnDataChange = [this](TDataSource&, TField* Field) {
        // A null Field means that the row or the whole dataset changed. A change to a single field
        // passes that field and does not query the movements again.
        if (!Field)
            OpenValCbte();
    };
    acView()->SetOnExecute([this](TAction&) {
        if (HasRows())
            ShowValorFromDataSet(*tbValores);
    });
}

// The base's FormCreate runs first, since the grid is placed on the page tsData() returns and
// added to its layout.
void TwndCustomValores::FormCreate()
{
    TSearchBrowser::FormCreate();
    tvValCbte = CreateComponent<GridTableView>(QStringLiteral("tvValCbte"), tsData());
    tvValCbte->SetDataSource(dsValCbte);
    QList<GridColumn> movements = CaptionedColumns({
        {"FEC_MOV", "Fec. Mov."},     {"CBTE_DSCR", "Comprobante"}, {"CBTE_PTOVTA", "Pto. Vta."},
        {"CBTE_NRO", "Número"},       {"CBTE_LETRA", "Letra"},      {"CTAMOV_OPERACION", "Operación"},
        {"CUENTA", "Cuenta"},         {"CTAMOV_ESTADO", "Estado"},  {"CBTE_ESTADO", "Estado Cbte."},
        {"FEC_EMISION", "Fec. Emisión"}, {"CBTE_ID", "CID"},
    });
    // The state id travels with the grid without being shown; the painter below receives this same
    // column list.
    movements.append(HiddenColumn("CTAMOV_EST_ID"));
    tvValCbte->SetColumns(movements);
    tvValCbte->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCtaMovEstCell(tvValCbte->Columns(), Row, Style);
    });
    // The index is checked as well as the dataset, so a double click that hits no row does
    // nothing.
    connect(tvValCbte, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && tbValCbte->Active() && !tbValCbte->IsEmpty())
            ShowCbteFromDataSet(*tbValCbte);
    });
    if (QLayout* page = tsData()->layout())
        page->addWidget(tvValCbte);
}

// The movements close before the list. If closing the list signals a change of row, OpenValCbte
// finds no rows and leaves the movements closed.
void TwndCustomValores::FormClose(TCloseAction& action)
{
    tbValCbte->Close();
    tbValores->Close();
    TSearchBrowser::FormClose(action);
}

// Adds a navigation group with one sample label per item. The style "b" gives bold and "s" strikes
// the text out; any other non-empty style is used as a colour, so "red" becomes "color: red;". An
// empty style leaves the label plain.
void TwndCustomValores::AddLegend(Legend Items)
{
    TNavBarGroup* legend = nbNavBar()->AddGroup(QStringLiteral("Notación"));
    QFormLayout* rows = AddNavGroupFields(legend);
    for (const auto& [text, style] : Items) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        const QString kind = QString::fromLatin1(style);
        QFont font = label->font();
        font.setBold(kind == u"b");
        font.setStrikeOut(kind == u"s");
        label->setFont(font);
        if (kind != u"b" && kind != u"s" && !kind.isEmpty())
            label->setStyleSheet(QStringLiteral("color: %1;").arg(kind));
        rows->addRow(label);
    }
}

// Tests Active() first, so it can be asked before the list is opened or after it is closed.
bool TwndCustomValores::HasRows() const { return tbValores->Active() && !tbValores->IsEmpty(); }

// Reads the current row and turns a null into -1, so a caller cannot tell a null from a stored -1.
// Call it only when HasRows() is true.
int TwndCustomValores::RowInt(const char* Field) const
{
    const TField* field = tbValores->FieldByName(QString::fromLatin1(Field));
    return field->IsNull() ? -1 : field->AsInteger();
}

// Closes before looking at the list, so that an empty list does not leave the previous value's
// movements on screen. The new id is set while the dataset is closed and takes effect on Open.
void TwndCustomValores::OpenValCbte()
{
    tbValCbte->Close();
    if (!HasRows())
        return;
    tbValCbte->Params().ParamByName(QStringLiteral("VAL_ID")).SetValue(RowInt("VAL_ID"));
    tbValCbte->Open();
}

#include "moc_uCustomValores.cpp"
