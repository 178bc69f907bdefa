#pragma once

#include <QString>
#include <QStringList>

class TClientDataSet;

// The index a view orders its dataset by: built by the dataset's engine (one
// sort, no row copied) under a name of the view's own, taking the place of the
// view's previous index.
class GridSortIndex
{
public:
    // fields in order; descendingFields among them. No fields: the dataset
    // goes back to its natural order. Raises, leaving the order as it was,
    // for a field the dataset cannot order by.
    void Apply(TClientDataSet& dataSet, const QStringList& fields, const QStringList& descendingFields);
    // The dataset is another one: the name held belongs to the previous.
    void Forget() { m_name.clear(); }
    bool Active() const { return !m_name.isEmpty(); }
    // The dataset is in this index's order now (no other index took its place).
    bool Orders(const TClientDataSet& dataSet) const;

private:
    QString m_name;
};
