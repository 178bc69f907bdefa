#pragma once

#include "common/Currency.h"

#include <QString>

class TCurrencyEdit;

// What the counter and refinancing receipts share beyond ReceiptSupport:
// the money boxes of their forms.
namespace ReceiptDialogTools {

// Lines of one message box are separated so.
extern const QString LineBreak;

// A bold money box showing 0.00; read only unless Editable.
void StyleMoneyBox(TCurrencyEdit* Box, bool Editable = false);
// The amount typed in a box: 0 when empty; an unreadable text raises
// "El monto ingresado no es válido.".
Currency TypedMoney(const TCurrencyEdit* Box);
// A negative amount goes back to 0 in the box and raises
// "El monto ingresado no es válido."; returns the amount.
Currency CheckedMoney(TCurrencyEdit* Box);

} // namespace ReceiptDialogTools
