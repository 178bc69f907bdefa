#pragma once

#include "common/Currency.h"

#include <QList>
#include <QString>

class QWidget;
class TCurrencyEdit;
class TForm;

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

// One box of CreateMoneyBoxes: where the box goes, its name and caption.
struct TMoneyBox
{
    TCurrencyEdit** Box;
    const char* Name;
    QString Caption;
};
// A row of money boxes (StyleMoneyBox) with their captions, components of
// Dialog, then a stretch; the row is the component Name.
QWidget* CreateMoneyBoxes(TForm& Dialog, QWidget* Parent, const QString& Name, const QList<TMoneyBox>& Boxes);

} // namespace ReceiptDialogTools
