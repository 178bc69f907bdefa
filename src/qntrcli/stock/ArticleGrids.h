#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class GridTableView;
class QVBoxLayout;
class QWidget;
class TAction;
class TDataSource;
class TForm;
class TTabSheet;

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

// The ledger assignments of an article, as its dialogs list them.
GridTableView* LedgerGrid(TForm& Form, QWidget* Parent, TDataSource* Source);

// A tab's layout with buttons for the actions above whatever follows.
QVBoxLayout* GridPage(TTabSheet* Page, std::initializer_list<TAction*> Actions);

} // namespace ArticleGrids
