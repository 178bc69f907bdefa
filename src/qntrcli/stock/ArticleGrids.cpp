/*
 * Builds and formats the grids, trees, ledger frame and text boxes that the article windows share.
 * Controls are created on the form or tab passed in, which keeps them, and callers get pointers
 * for further set-up. The price and percentage formats are set on the dataset fields, so each
 * control bound to those fields follows them. The tree helpers measure the loaded rows, so they
 * belong after the data is in.
 */
#include "qntrcli/stock/ArticleGrids.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uFrameBzoCbl.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/grid/GridTreeListView.h"

#include <QAbstractItemModel>
#include <QScrollBar>

#include <algorithm>

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ArticleGrids {

GridTableView* Grid(TForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                    std::initializer_list<Column> Columns)
{
    auto* view = Form.CreateComponent<GridTableView>(Name, Parent);
    view->SetDataSource(Source);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const Column& item : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(item.field);
        column.caption = QString::fromUtf8(item.caption);
        column.checkColumn = item.check;
        view->AddColumn(column);
    }
    return view;
}

void ShowAsPrices(TClientDataSet& Rows, std::initializer_list<const char*> Fields)
{
    // A field the dataset lacks is skipped, so one list of names can serve datasets with different
    // columns.
    for (const char* name : Fields)
        if (TField* price = Rows.FindField(QString::fromLatin1(name))) {
            // The part after the semicolon is for negative amounts and puts the sign behind the
            // currency symbol.
            price->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
            // A box bound to the price shows and takes back a plain figure.
            price->SetEditFormat(QStringLiteral("0.00##"));
        }
}

void ShowProviderPrices(TClientDataSet& ProviderArticles, TClientDataSet& Steps)
{
    ShowAsPrices(ProviderArticles, {"PR_LISTA", "PR_CPRA"});
    const QString percent = QStringLiteral("0.0000 %");
    TField* combined = ProviderArticles.FieldByName(QStringLiteral("PORC_DTO_RGO"));
    combined->SetDisplayFormat(percent);
    // The edit formats leave out the percent sign, so the text in an editor is a plain number.
    combined->SetEditFormat(QStringLiteral("0.0000"));
    TField* step = Steps.FieldByName(QStringLiteral("PORC_DTORGO"));
    step->SetDisplayFormat(percent);
    step->SetEditFormat(QStringLiteral("0.00"));
}

namespace {

// The levels below Parent.
int depth(const QAbstractItemModel& Model, const QModelIndex& Parent)
{
    // An empty model gives 0, a flat list 1, and parents with children 2.
    int deepest = 0;
    for (int row = 0; row < Model.rowCount(Parent); ++row)
        deepest = std::max(deepest, 1 + depth(Model, Model.index(row, 0, Parent)));
    return deepest;
}

} // namespace

int ShowTreeInColumn(GridTreeListView& Tree, int Column)
{
    // Automatic widths would override the ones set below.
    Tree.SetColumnAutoWidth(false);
    Tree.ApplyBestFitAll();
    Tree.setTreePosition(Column);
    // The best fit was taken before the tree moved to this column, so room for the indentation is
    // added: three levels at 20 pixels each make it 60 wider.
    Tree.setColumnWidth(Column, Tree.columnWidth(Column) + Tree.indentation() * depth(*Tree.model(), {}));
    int width = 0;
    for (int column = 0; column < Tree.model()->columnCount(); ++column)
        width += Tree.columnWidth(column);
    return width;
}

void FitTreePicker(GridTreeListView& Tree)
{
    const int columns = ShowTreeInColumn(Tree, 1);
    // The columns alone would not fit: the scroll bar and the frame's two edges take their share
    // of the width.
    Tree.setMinimumWidth(columns + Tree.verticalScrollBar()->sizeHint().width() + 2 * Tree.frameWidth());
}

TTextEdit* ShownText(TForm& Form, const QString& Name, QWidget* Parent)
{
    auto* edit = Form.CreateComponent<TTextEdit>(Name, Parent);
    edit->SetReadOnly(true);
    // Without focus the box is passed over when the user tabs through the form.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

TfrmBzoCbl* LedgerFrame(TForm& Form, TTabSheet* Page, TDataSource* Source, std::initializer_list<TAction*> Actions)
{
    auto* frame = Form.CreateComponent<TfrmBzoCbl>(QStringLiteral("frmBzoCbl"), Page);
    frame->grdData()->SetDataSource(Source);
    frame->SetBzoID(ArticleModules::ArticleBzoID);
    // Actions are matched by position: insert, edit, delete. The list may hold fewer than three
    // but not more, since the index is not checked.
    const QList<QToolButton*> buttons{frame->btnInsert(), frame->btnEdit(), frame->btnDelete()};
    int index = 0;
    for (TAction* action : Actions)
        buttons[index++]->setDefaultAction(action);
    frame->btnUndo()->hide();
    // The layout is installed on the page itself, so the page must not have one yet.
    auto* layout = new QVBoxLayout(Page);
    layout->addWidget(frame);
    return frame;
}

bool EditLedger(TfrmBzoCbl& Frame, bool Insert)
{
    const TClientDataSet& article = *ArticleModules::MDA().tbArticulo;
    // A new article has no ART_ID yet, and -1 stands in for it.
    Frame.SetID(ArticleModules::IntegerOr(article, "ART_ID", -1));
    Frame.SetCaption(ArticleModules::FieldOf(article, "DESCRIPCION")->AsString());
    return Insert ? Frame.InsertData() : Frame.EditData();
}

QVBoxLayout* GridPage(TTabSheet* Page, std::initializer_list<TAction*> Actions)
{
    auto* layout = new QVBoxLayout(Page);
    auto* buttons = new QHBoxLayout();
    for (TAction* action : Actions) {
        auto* button = new QToolButton(Page);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    // The stretch keeps the buttons together at the left.
    buttons->addStretch();
    layout->addLayout(buttons);
    return layout;
}

} // namespace ArticleGrids
