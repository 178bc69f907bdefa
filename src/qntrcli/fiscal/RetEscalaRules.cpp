/*
 * Reads the brackets of a withholding scale into plain values and sets how their amounts are
 * shown. BracketsOf copies id and bounds in row order without checking them; FormatBracketFields
 * changes only the formats of the fields.
 */
#include "qntrcli/fiscal/RetEscalaRules.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

namespace RetEscalaRules {

namespace {

Currency amountOf(const TClientDataSet& Rows, const char* Name)
{
    const TField* field = Rows.FieldByName(QString::fromLatin1(Name));
    // An empty bound becomes a default Currency, so the bracket no longer tells that it was null.
    return field->IsNull() ? Currency() : field->AsCurrency();
}

} // namespace

QList<Bracket> BracketsOf(const TClientDataSet& Rows)
{
    QList<Bracket> brackets;
    if (!Rows.Active())
        return brackets;
    TClientDataSet copy;
    // Walks a second cursor over the same rows, so the caller's current row does not move.
    copy.CloneCursor(const_cast<TClientDataSet*>(&Rows), false);
    for (copy.First(); !copy.Eof(); copy.Next())
        brackets.append({copy.FieldByName(QStringLiteral("RET_ESC_DET_ID"))->AsInteger(),
                         amountOf(copy, "IMP_DESDE"), amountOf(copy, "IMP_HASTA")});
    return brackets;
}

void FormatBracketFields(TClientDataSet& Rows)
{
    // Editors keep the plain number the clerk types.
    const auto format = [&Rows](const char* name, const QString& shown, const QString& edited) {
        if (TField* field = Rows.FindField(QString::fromLatin1(name))) {
            field->SetDisplayFormat(shown);
            field->SetEditFormat(edited);
        }
    };
    // With these patterns 1234.5 is shown with grouping and two decimals but edited as 1234.5;
    // columns the data set lacks are skipped.
    for (const char* name : {"IMP_DESDE", "IMP_HASTA", "MONTO_RET", "MONTO_EXCED"})
        format(name, QStringLiteral("#,##0.00"), QStringLiteral("0.##"));
    format("PORC_ADIC", QStringLiteral("#,##0.0000"), QStringLiteral("0.####"));
}

} // namespace RetEscalaRules
