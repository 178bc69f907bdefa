#pragma once

#include <functional>

class QWidget;
class TClientDataSet;
class TDBLookupComboBox;
class TDataSource;
class TDBTextEdit;

// Enter in the box where the clerk types a tax agency voucher type's code: a
// blank code goes to the list of types; a code of the list picks its type
// and runs Picked; then the focus moves on to Next.
void WireAfipCodeBox(TDBTextEdit& Code, TDBLookupComboBox& Types, TClientDataSet& List, QWidget& Next,
                     std::function<void()> Picked);

// The list of the process's tax agency voucher types: the box shows the
// type's name, its list the name and the code.
void SetAfipCbteTiposList(TDBLookupComboBox& Types, TDataSource* List);
