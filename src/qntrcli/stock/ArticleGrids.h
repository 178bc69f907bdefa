#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class GridTableView;
class GridTreeListView;
class QVBoxLayout;
class QWidget;
class TAction;
class TClientDataSet;
class TDataSource;
class TForm;
class TTabSheet;
class TTextEdit;
class TfrmBzoCbl;

namespace ArticleGrids {

struct Column
{
    const char* field;
    const char* caption; // UTF-8; empty: the field's label
    bool check = false;  // "S"/"N" shown as a check box
};

// A read-only grid of the form over a data source, with its columns.
GridTableView* Grid(TForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                    std::initializer_list<Column> Columns);

// The ledger assignments of an article on its page, with the dialog's
// actions on the frame's buttons.
TfrmBzoCbl* LedgerFrame(TForm& Form, TTabSheet* Page, TDataSource* Source, std::initializer_list<TAction*> Actions);
// Adds (or edits the current) assignment of the article being edited.
bool EditLedger(TfrmBzoCbl& Frame, bool Insert);

// The fields of Rows that are present show as prices ("$ 1.234,5000") and
// are typed as plain figures ("1234,50").
void ShowAsPrices(TClientDataSet& Rows, std::initializer_list<const char*> Fields);

// The provider articles' prices as prices and their discounts and surcharges
// as percentages ("-14,5000 %", typed as "-14.5"), in the list window and the
// price dialog alike.
void ShowProviderPrices(TClientDataSet& ProviderArticles, TClientDataSet& Steps);

// The tree drawn in Column, each name indented under its parent's, and every
// column as wide as its texts (the tree's with room for its deepest name).
// Returns the width of all the columns.
int ShowTreeInColumn(GridTreeListView& Tree, int Column);

// A tree picker of an id and a name, then what else: the names carry the
// tree, and the drop-down opens wide enough for every column.
void FitTreePicker(GridTreeListView& Tree);

// A text box of the form that only shows what the dialog puts in it.
TTextEdit* ShownText(TForm& Form, const QString& Name, QWidget* Parent);

// A tab's layout with buttons for the actions above whatever follows.
QVBoxLayout* GridPage(TTabSheet* Page, std::initializer_list<TAction*> Actions);

} // namespace ArticleGrids
