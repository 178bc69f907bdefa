#pragma once

#include "common/Variant.h"

#include <QString>

#include <memory>
#include <vector>

class TClientDataSet;

// A maintained aggregate of a dataset that is not one of its fields:
// "SUM(IMPORTE)", "MAX(CLI_ID)", "COUNT(*)" over the rows the dataset shows
// (the current master row's details on a nested dataset).
class TAggregate
{
public:
    explicit TAggregate(TClientDataSet* dataSet) : m_dataSet(dataSet) {}

    QString AggregateName;
    QString Expression;
    bool Active = true;

    // Null over no rows, when inactive, when the dataset's aggregates are off
    // or the dataset is closed.
    Variant Value() const;

private:
    TClientDataSet* m_dataSet;
};

class TAggregates
{
public:
    explicit TAggregates(TClientDataSet* dataSet) : m_dataSet(dataSet) {}

    TAggregate& Add();
    int Count() const { return int(m_items.size()); }
    TAggregate& Items(int index);
    // Case-insensitive; nullptr when absent.
    TAggregate* Find(const QString& aggregateName) const;
    void Clear() { m_items.clear(); }

private:
    TClientDataSet* m_dataSet;
    std::vector<std::unique_ptr<TAggregate>> m_items;
};
