/*
 * Creates, styles and reads the bold currency boxes of the receipt forms. CreateMoneyBoxes passes
 * each new box through StyleMoneyBox, which leaves it read only and at zero; a box made editable
 * is read back with TypedMoney, or with CheckedMoney where a negative amount must be refused.
 */
#include "qntrcli/sales/ReceiptDialogTools.h"

#include "common/CliError.h"
#include "midas/FieldText.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "vcl/Form.h"
#include "vcl/TextEdits.h"

#include <QFont>
#include <QHBoxLayout>

namespace ReceiptDialogTools {

const QString LineBreak = QStringLiteral("\r\r\n");

void StyleMoneyBox(TCurrencyEdit* Box, bool Editable)
{
    Box->setAlignment(Qt::AlignRight);
    QFont bold = Box->font();
    bold.setBold(true);
    Box->setFont(bold);
    Box->SetReadOnly(!Editable);
    // A read-only box takes no focus, so Tab passes over it.
    if (!Editable)
        Box->setFocusPolicy(Qt::NoFocus);
    ReceiptSupport::ShowAmount(Box, Currency());
}

Currency TypedMoney(const TCurrencyEdit* Box)
{
    const QString typed = Box->text().trimmed();
    // The text is trimmed first, so a box holding just spaces also counts as 0.
    if (typed.isEmpty())
        return Currency();
    Currency value;
    if (!TryTypedTextToCurr(typed, value))
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
    return value;
}

Currency CheckedMoney(TCurrencyEdit* Box)
{
    const Currency value = TypedMoney(Box);
    // The box is reset before the raise, as nothing after it runs. An unreadable text raises
    // earlier, in TypedMoney, and stays in the box.
    if (value < Currency()) {
        ReceiptSupport::ShowAmount(Box, Currency());
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
    }
    return value;
}

QWidget* CreateMoneyBoxes(TForm& Dialog, QWidget* Parent, const QString& Name, const QList<TMoneyBox>& Boxes)
{
    auto* row = Dialog.CreateComponent<QWidget>(Name, Parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Boxes stand in list order, and each.Box must be a valid address, since the new box is stored
    // through it.
    for (const TMoneyBox& each : Boxes) {
        TCurrencyEdit* box = Dialog.CreateComponent<TCurrencyEdit>(QString::fromLatin1(each.Name), row);
        StyleMoneyBox(box);
        layout->addWidget(BoundControls::BuddyLabel(row, each.Caption, box));
        layout->addWidget(box);
        *each.Box = box;
    }
    layout->addStretch(1);
    return row;
}

} // namespace ReceiptDialogTools
