/*
 * Holds a dataset's named aggregates and asks the dataset for a value each time one is read,
 * caching nothing here.
 */
#include "midas/Aggregates.h"

#include "midas/ClientDataSet.h"
#include "midas/DataSetErrors.h"

Variant TAggregate::Value() const { return Active ? m_dataSet->aggregateOf(Expression) : Variant::null(); }

TAggregate& TAggregates::Add()
{
    // Each item has its own allocation, so returned references survive later additions, until
    // Clear.
    m_items.push_back(std::make_unique<TAggregate>(m_dataSet));
    return *m_items.back();
}

TAggregate& TAggregates::Items(int index)
{
    if (index < 0 || index >= Count())
        RaiseDataSetError(QStringLiteral("Índice de agregado fuera de rango: %1").arg(index));
    return *m_items[size_t(index)];
}

TAggregate* TAggregates::Find(const QString& aggregateName) const
{
    // With duplicate names, the earliest added wins.
    for (const auto& item : m_items) {
        if (item->AggregateName.compare(aggregateName, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}
