#pragma once

#include "common/Variant.h"
#include "midas/DataExpression.h"
#include "midas/DataStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A parsed aggregate that keeps its value folded over a view and follows the
// changes logged since, so that a total read after every posted row costs
// that row, not every row. It keeps nothing for an aggregate of anything but
// data fields: a calculated field may read anything.
class FoldedAggregate : public DataExpression
{
public:
    explicit FoldedAggregate(DataExpression expression) : DataExpression(std::move(expression)) {}

    // The rows an aggregate is read over.
    struct View
    {
        std::shared_ptr<const DataStore> data;
        int level = 0;
        DataStore::RowId parent = DataStore::NoRow;
        // Changes whenever the view is built again.
        quint64 stamp = 0;
        // No filter: the view holds every live row of its parent.
        bool plain = true;
        const RowSequence* rows = nullptr;
    };
    // The store column of a data field; -1 for any other name.
    using ColumnOf = std::function<int(const QString& fieldName)>;

    // None when the expression reads a field that is not a data field.
    std::optional<Variant> valueOver(const View& view, const ColumnOf& columnOf);

private:
    bool resolveColumns(const ColumnOf& columnOf);
    void fold(const View& view);
    // Follows the changes logged since the fold; false when they cannot be told apart.
    bool catchUp(const View& view);
    void noteState(const View& view);

    std::vector<std::pair<QString, int>> m_columns;
    std::optional<Accumulator> m_folded;
    // What the folded rows were, while that store lives.
    std::weak_ptr<const DataStore> m_data;
    quint64 m_generation = 0;
    int m_logLength = 0;
    quint64 m_stamp = 0;
    DataStore::RowId m_parent = DataStore::NoRow;
    bool m_plain = false;
};
