#include "qntrcli/core/uOrderCol.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"

#include <QList>

namespace OrderColDetail {

// Orders the dataset by the index named after the order field, and again when
// the move ends, also on failure. Setting the index the dataset already has
// would post the current row, so only a different one is set.
class OrderIndex
{
public:
    OrderIndex(TClientDataSet& dataSet, const QString& name)
        : m_dataSet(dataSet)
        , m_name(name)
    {
        apply();
    }
    ~OrderIndex()
    {
        try {
            apply();
        } catch (...) {
            // The move's own failure, if any, is the one the clerk must see.
        }
    }
    OrderIndex(const OrderIndex&) = delete;
    OrderIndex& operator=(const OrderIndex&) = delete;

private:
    void apply()
    {
        if (m_dataSet.IndexName().compare(m_name, Qt::CaseInsensitive) != 0)
            m_dataSet.SetIndexName(m_name);
    }

    TClientDataSet& m_dataSet;
    QString m_name;
};

class ControlsDisabled
{
public:
    explicit ControlsDisabled(TClientDataSet& dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.DisableControls();
    }
    ~ControlsDisabled() { m_dataSet.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    TClientDataSet& m_dataSet;
};

} // namespace OrderColDetail

TOrderCol::TOrderCol(TClientDataSet* DataSet, const QString& FieldName)
    : m_dataSet(DataSet)
    , m_fieldName(FieldName)
{
}

void TOrderCol::MoveUp()
{
    swapWithNeighbour(true);
}

void TOrderCol::MoveDown()
{
    swapWithNeighbour(false);
}

void TOrderCol::swapWithNeighbour(bool previous)
{
    const OrderColDetail::OrderIndex ordered(*m_dataSet, m_fieldName);
    // A row still in edit (the previous move's) takes its place first.
    m_dataSet->CheckBrowseMode();
    if (m_dataSet->IsEmpty())
        return;
    TField* order = m_dataSet->FieldByName(m_fieldName);
    const int p = order->AsInteger();
    if (previous && p == 1) {
        MsgInfo(u"   No puede establecer un nro. de orden menor."_qs);
        return;
    }
    if (!previous && p == m_dataSet->RecordCount()) {
        MsgInfo(u"   No puede establecer un nro. de orden mayor."_qs);
        return;
    }
    if (previous ? p < 1 : p > m_dataSet->RecordCount())
        return;
    const TBookmark current = m_dataSet->GetBookmark();
    if (previous)
        m_dataSet->Prior();
    else
        m_dataSet->Next();
    const int q = order->AsInteger();
    m_dataSet->Edit();
    order->SetAsInteger(p);
    // Going back posts the neighbour.
    m_dataSet->GotoBookmark(current);
    m_dataSet->Edit();
    order->SetAsInteger(q);
}

void TOrderCol::Renumber()
{
    const OrderColDetail::ControlsDisabled quiet(*m_dataSet);
    m_dataSet->CheckBrowseMode();
    // The rows are taken in their order first: writing the numbers may move a
    // row within an index on the order field while the walk is under way.
    QList<TBookmark> rows;
    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
        rows.append(m_dataSet->GetBookmark());
    TField* order = m_dataSet->FieldByName(m_fieldName);
    int number = 0;
    for (const TBookmark& row : rows) {
        m_dataSet->GotoBookmark(row);
        m_dataSet->Edit();
        order->SetAsInteger(++number);
        m_dataSet->Post();
    }
}
