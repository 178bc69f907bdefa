#include "qntrcli/services/GenSelection.h"

#include "common/Conversions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>

const QStringList& GenMonthNames()
{
    static const QStringList months{QStringLiteral("Enero"),      QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
                                    QStringLiteral("Abril"),      QStringLiteral("Mayo"),      QStringLiteral("Junio"),
                                    QStringLiteral("Julio"),      QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
                                    QStringLiteral("Octubre"),    QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    return months;
}

TDateTime GenPeriodo(int Month, int Year) { return StrToDate(QStringLiteral("01/%1/%2").arg(Month).arg(Year)); }

QString GenPeriodoText(int Month, int Year)
{
    return QStringLiteral("%1 de %2").arg(GenMonthNames().value(Month - 1)).arg(Year);
}

QList<int> SelectedClientIDs(GridTableView& Grid, TClientDataSet& Rows)
{
    QList<int> ids;
    if (!Rows.Active())
        return ids;
    const TBookmark place = Rows.GetBookmark();
    Rows.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid())
            Rows.GotoBookmark(place);
        Rows.EnableControls();
    });
    for (const TBookmark& row : Grid.SelectedBookmarks()) {
        Rows.GotoBookmark(row);
        ids.append(Rows.FieldByName(QStringLiteral("CLI_ID"))->AsInteger());
    }
    return ids;
}
