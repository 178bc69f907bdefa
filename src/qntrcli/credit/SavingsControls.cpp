#include "qntrcli/credit/SavingsControls.h"

#include "common/FormatStrings.h"
#include "vcl/Form.h"
#include "vcl/TextEdits.h"

namespace SavingsControls {

GridColumn Column(const char* FieldName, const QString& Caption, bool Visible)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(FieldName);
    made.caption = Caption;
    made.visible = Visible;
    return made;
}

TCurrencyEdit* BalanceBox(TForm& Form, const char* Name, QWidget* Parent)
{
    auto* box = Form.CreateComponent<TCurrencyEdit>(QString::fromLatin1(Name), Parent);
    box->SetReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

void ShowBalance(TCurrencyEdit* Box, Currency Amount)
{
    Box->setText(FormatCurr(QStringLiteral("#,##0.00;-#,##0.00"), Amount));
}

} // namespace SavingsControls
