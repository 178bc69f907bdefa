/*
 * Passes dataset events on to the links of a data source and tells them when the source opens,
 * closes, or starts or stops editing. SetDataSet and SetDataSource take the object out of the old
 * partner's list and enter it in the new one's, so pointer and list have to change together.
 * dataEvent first brings the links up to date on the state through notifyStateChange, then hands
 * them the event itself, and calls the source's own handler last.
 */
#include "midas/DataLink.h"

#include "midas/ClientDataSet.h"

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // With an open dataset attached, the links hear of its loss here, while they still point at
    // this source; the loop below then clears their pointers without another call.
    SetDataSet(nullptr);
    for (TDataLink* link : std::as_const(m_links))
        link->m_dataSource = nullptr;
}

void TDataSource::SetDataSet(TClientDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_dataSources.removeAll(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_dataSources.append(this);
    notifyStateChange();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    notifyStateChange();
}

TDataSetState TDataSource::State() const
{
    // A disabled source reads as inactive, so disabling it over an open dataset reaches the links
    // as ActiveChanged.
    return (m_dataSet && m_enabled) ? m_dataSet->State() : dsInactive;
}

void TDataSource::dataSetDestroyed(TClientDataSet* dataSet)
{
    if (m_dataSet != dataSet)
        return;
    // Only the pointer is cleared: the list of sources belongs to the dataset that is going away.
    m_dataSet = nullptr;
    notifyStateChange();
}

void TDataSource::notifyStateChange()
{
    const TDataSetState state = State();
    const bool active = state != dsInactive;
    const bool editing = state == dsEdit || state == dsInsert;
    // A copy is walked, because a link that attaches or detaches in its callback alters m_links.
    const QList<TDataLink*> links = m_links;
    if (active != m_wasActive) {
        // Stored before the calls, so that a nested notification does not report the same change
        // again.
        m_wasActive = active;
        for (TDataLink* link : links)
            link->ActiveChanged();
    }
    if (editing != m_wasEditing) {
        m_wasEditing = editing;
        for (TDataLink* link : links)
            link->EditingChanged();
    }
    if (OnStateChange)
        OnStateChange(*this);
}

void TDataSource::dataEvent(TDataEvent event, TField* field)
{
    if (!m_enabled)
        return;
    if (event == TDataEvent::UpdateState) {
        notifyStateChange();
        return;
    }
    // A state change can travel with any event (Edit, Post, Cancel).
    const TDataSetState state = State();
    if ((state != dsInactive) != m_wasActive || (state == dsEdit || state == dsInsert) != m_wasEditing)
        notifyStateChange();
    const QList<TDataLink*> links = m_links;
    for (TDataLink* link : links) {
        switch (event) {
        case TDataEvent::FieldChange:
            link->RecordChanged(field);
            break;
        case TDataEvent::RecordChange:
            link->RecordChanged(nullptr);
            break;
        case TDataEvent::DataSetChange:
            link->DataSetChanged();
            break;
        case TDataEvent::DataSetScroll:
            link->DataSetScrolled(0);
            break;
        case TDataEvent::LayoutChange:
            link->LayoutChanged();
            break;
        case TDataEvent::UpdateRecord:
            link->UpdateData();
            break;
        case TDataEvent::CheckBrowseMode:
            link->CheckBrowseMode();
            break;
        case TDataEvent::UpdateState:
            break;
        }
    }
    switch (event) {
    case TDataEvent::UpdateRecord:
        if (OnUpdateData)
            OnUpdateData(*this);
        break;
    case TDataEvent::CheckBrowseMode:
        break;
    default:
        if (OnDataChange)
            OnDataChange(*this, event == TDataEvent::FieldChange ? field : nullptr);
    }
}

TDataLink::TDataLink() = default;

// In a destructor virtual calls stop at this class: ActiveChanged runs the empty version here, not
// a derived override.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->m_links.removeAll(this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->m_links.append(this);
    ActiveChanged();
}

TClientDataSet* TDataLink::DataSet() const { return m_dataSource ? m_dataSource->DataSet() : nullptr; }

bool TDataLink::Active() const { return m_dataSource && m_dataSource->State() != dsInactive; }

bool TDataLink::Editing() const
{
    const TDataSetState state = m_dataSource ? m_dataSource->State() : dsInactive;
    return state == dsEdit || state == dsInsert;
}

#include "moc_DataLink.cpp"
