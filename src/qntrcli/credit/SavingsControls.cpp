/*
 * Gives the savings windows one look for amounts and a short way to describe grid columns. Boxes
 * and dataset fields share BalanceFormat, so a balance reads the same in a box and in a grid.
 */
#include "qntrcli/credit/SavingsControls.h"

#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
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
    // The font is changed on a copy, so it has to be set back on the box to take effect.
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

const QString BalanceFormat = QStringLiteral("#,##0.00;-#,##0.00");

void ShowBalance(TCurrencyEdit* Box, Currency Amount) { Box->setText(FormatCurr(BalanceFormat, Amount)); }

void ShowAmounts(TClientDataSet& Rows, std::initializer_list<const char*> FieldNames)
{
    for (const char* name : FieldNames)
        if (TField* amount = Rows.FindField(QString::fromLatin1(name)))
            amount->SetDisplayFormat(BalanceFormat);
}

} // namespace SavingsControls
