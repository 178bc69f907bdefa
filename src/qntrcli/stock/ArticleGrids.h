#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class GridTableView;
class QWidget;
class TDataSource;
class TForm;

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

} // namespace ArticleGrids
