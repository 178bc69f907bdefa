#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

class GridTableView;
class TAction;
class TDataSource;
class TForm;
class QWidget;

// The grid of a record's nested rows inside a dialog, under a row of buttons
// for its actions (insert, edit, delete), laid out on Parent.
GridTableView* DetailGrid(TForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                          std::initializer_list<std::pair<const char*, const char*>> Columns,
                          const QList<TAction*>& Actions);
