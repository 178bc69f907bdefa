#include "qntrcli/treasury/uCbtePieDebCred.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

namespace CbtePieDebCredUnit {

void appendRow(TClientDataSet& pie, int order, const QString& text, Currency total)
{
    pie.Append();
    pie.FieldByName(QStringLiteral("NRO_ORDEN"))->SetAsInteger(order);
    pie.FieldByName(QStringLiteral("TEXTO"))->SetAsString(text);
    pie.FieldByName(QStringLiteral("PORC"))->SetAsCurrency(Currency());
    pie.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetAsCurrency(total);
    pie.FieldByName(QStringLiteral("MONTO_IMPTO"))->SetAsCurrency(Currency());
    pie.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    pie.Post();
}

} // namespace CbtePieDebCredUnit

void SetCbtePieDebCred(TFBClientDataSet& Pie, Currency Debitos, Currency Creditos)
{
    if (Pie.IsEditing())
        Pie.Cancel();
    Pie.First();
    while (!Pie.IsEmpty())
        Pie.Delete();
    CbtePieDebCredUnit::appendRow(Pie, 0, QStringLiteral("Total Débitos"), Debitos);
    CbtePieDebCredUnit::appendRow(Pie, 1, QStringLiteral("Total Créditos"), Creditos);
}
