#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class GridTableView;
class QWidget;
class TFBClientDataSet;
class TForm;

// A read-only grid of the accounting windows over data, with its own data
// source, columns by field name and caption (UTF-8), and footer sums of the
// fields named in summed and the count of rows under the one named counted
// (no footer when neither).
GridTableView* AddCblGrid(TForm& form, const QString& name, QWidget* parent, TFBClientDataSet& data,
                          std::initializer_list<std::pair<const char*, const char*>> columns,
                          std::initializer_list<const char*> summed = {}, const char* counted = nullptr);

// The accounting windows' amounts: "$ #,##0.00;-$ #,##0.00".
QString CblMoneyFormat();
void SetCblMoneyFormat(TFBClientDataSet& data, std::initializer_list<const char*> fields);
