#include "qntrcli/sales/ReceiptDialogTools.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatSettings.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "vcl/TextEdits.h"

#include <QFont>

namespace ReceiptDialogTools {

const QString LineBreak = QStringLiteral("\r\r\n");

void StyleMoneyBox(TCurrencyEdit* Box, bool Editable)
{
    Box->setAlignment(Qt::AlignRight);
    QFont bold = Box->font();
    bold.setBold(true);
    Box->setFont(bold);
    Box->SetReadOnly(!Editable);
    if (!Editable)
        Box->setFocusPolicy(Qt::NoFocus);
    ReceiptSupport::ShowAmount(Box, Currency());
}

Currency TypedMoney(const TCurrencyEdit* Box)
{
    QString typed = Box->text().trimmed();
    if (typed.isEmpty())
        return Currency();
    typed.remove(formatSettings().thousandSeparator);
    Currency value;
    if (!TryStrToCurr(typed, value))
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
    return value;
}

Currency CheckedMoney(TCurrencyEdit* Box)
{
    const Currency value = TypedMoney(Box);
    if (value < Currency()) {
        ReceiptSupport::ShowAmount(Box, Currency());
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
    }
    return value;
}

} // namespace ReceiptDialogTools
