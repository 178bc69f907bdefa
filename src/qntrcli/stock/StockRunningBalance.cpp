/*
 * Walks the movements once from first to last, carrying the balance along and writing it into each
 * row while the bound controls are switched off.
 */
#include "qntrcli/stock/StockRunningBalance.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QScopeGuard>

double FillRunningBalance(TClientDataSet& Movements, double PreviousStock)
{
    if (!Movements.Active())
        return PreviousStock;
    TField* ingresos = Movements.FieldByName(QStringLiteral("Ingresos"));
    TField* egresos = Movements.FieldByName(QStringLiteral("Egresos"));
    TField* saldo = Movements.FieldByName(QStringLiteral("SALDO"));
    saldo->SetReadOnly(false);
    const int position = Movements.RecNo();
    Movements.DisableControls();
    // Runs on leaving by return or exception, after the last move of the cursor. A position of 0
    // or less means there was no row to go back to.
    const auto restore = qScopeGuard([&] {
        if (position > 0)
            Movements.SetRecNo(position);
        Movements.EnableControls();
    });
    double balance = PreviousStock;
    for (Movements.First(); !Movements.Eof(); Movements.Next()) {
        // A previous stock of 10, then 5 in and 3 out, writes 15 and 12.
        balance += ingresos->AsFloat() - egresos->AsFloat();
        Movements.Edit();
        saldo->SetAsFloat(balance);
        Movements.Post();
    }
    // The balances are the window's own: nothing of them goes to the server.
    Movements.MergeChangeLog();
    return balance;
}
