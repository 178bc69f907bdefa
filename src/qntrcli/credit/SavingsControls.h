#pragma once

#include "common/Currency.h"
#include "vcl/grid/GridColumn.h"

#include <QString>

#include <initializer_list>

class QWidget;
class TClientDataSet;
class TCurrencyEdit;
class TForm;

// What the savings windows show alike: their grid columns and their
// read-only balance boxes.
namespace SavingsControls {

GridColumn Column(const char* FieldName, const QString& Caption = {}, bool Visible = true);

// A read-only, bold, right-aligned amount box the focus passes by.
TCurrencyEdit* BalanceBox(TForm& Form, const char* Name, QWidget* Parent);

// "#,##0.00;-#,##0.00".
void ShowBalance(TCurrencyEdit* Box, Currency Amount);

// The named amount fields of Rows in ShowBalance's format; fields it lacks are passed by.
void ShowAmounts(TClientDataSet& Rows, std::initializer_list<const char*> FieldNames);

} // namespace SavingsControls
