#include "qntrcli/treasury/uCbtePieDebCred.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

#include <QScopeGuard>

namespace CbtePieDebCredUnit {

// The row of the order changes its amounts where it stands: a footer
// rewritten on every tick of a long reconciliation kept its deleted rows,
// and its grid placed them all again each time.
void writeRow(TClientDataSet& pie, int order, const QString& text, Currency total)
{
    if (!pie.IsEmpty() && pie.Locate(QStringLiteral("NRO_ORDEN"), order)) {
        pie.Edit();
    } else {
        pie.Append();
        pie.FieldByName(QStringLiteral("NRO_ORDEN"))->SetAsInteger(order);
    }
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
    // Its grid is told once, when both rows are written, instead of following
    // the cursor to each row on every tick of a reconciliation.
    Pie.DisableControls();
    const auto enable = qScopeGuard([&Pie] { Pie.EnableControls(); });
    // Rows of any other order are not a statement's.
    Pie.First();
    while (!Pie.Eof()) {
        const int order = Pie.FieldByName(QStringLiteral("NRO_ORDEN"))->AsInteger();
        if (order == 0 || order == 1)
            Pie.Next();
        else
            Pie.Delete();
    }
    CbtePieDebCredUnit::writeRow(Pie, 0, QStringLiteral("Total Débitos"), Debitos);
    CbtePieDebCredUnit::writeRow(Pie, 1, QStringLiteral("Total Créditos"), Creditos);
}
