#include "vcl/grid/GridSortIndex.h"

#include "midas/ClientDataSet.h"

#include <QChar>

namespace GridSortIndexUnit {

// The two names taken in turn: the new index is built before the old one is
// dropped, so the dataset builds exactly one index.
const QString Names[2] = {QStringLiteral("grdSortA"), QStringLiteral("grdSortB")};

} // namespace GridSortIndexUnit

void GridSortIndex::Apply(TClientDataSet& dataSet, const QStringList& fields, const QStringList& descendingFields)
{
    const QString previous = m_name;
    if (fields.isEmpty()) {
        if (!previous.isEmpty()) {
            m_name.clear();
            dataSet.DeleteIndex(previous);
        }
        return;
    }
    const QString next = previous == GridSortIndexUnit::Names[0] ? GridSortIndexUnit::Names[1] : GridSortIndexUnit::Names[0];
    if (dataSet.IndexNames().contains(next, Qt::CaseInsensitive))
        dataSet.DeleteIndex(next);
    dataSet.AddIndex(next, fields.join(QLatin1Char(';')), 0, descendingFields.join(QLatin1Char(';')));
    m_name = next;
    try {
        dataSet.SetIndexName(next);
    } catch (...) {
        m_name = previous;
        dataSet.DeleteIndex(next);
        throw;
    }
    if (!previous.isEmpty())
        dataSet.DeleteIndex(previous);
}

bool GridSortIndex::Orders(const TClientDataSet& dataSet) const
{
    return !m_name.isEmpty() && dataSet.IndexName().compare(m_name, Qt::CaseInsensitive) == 0;
}
