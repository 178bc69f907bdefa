#include "vcl/grid/GridRowLocator.h"

GridRowLocator::GridRowLocator() = default;
GridRowLocator::~GridRowLocator() = default;

void GridRowLocator::SetDataSet(TClientDataSet* dataSet)
{
    m_dataSet = dataSet;
    Invalidate();
}

void GridRowLocator::Invalidate() { m_clone.reset(); }

TClientDataSet* GridRowLocator::cursor()
{
    if (!m_dataSet || !m_dataSet->Active())
        return nullptr;
    if (!m_clone) {
        auto clone = std::make_unique<TClientDataSet>();
        // Same index and filter as the dataset, so positions agree.
        clone->CloneCursor(m_dataSet, false, false);
        clone->OnFilterRecord = m_dataSet->OnFilterRecord;
        m_clone = std::move(clone);
    }
    return m_clone.get();
}

TBookmark GridRowLocator::BookmarkAt(int position)
{
    // A browsing dataset answers from its own view, which an edit posted in
    // place keeps; a clone would be built again over every row after it.
    if (m_dataSet && m_dataSet->Active() && m_dataSet->State() == dsBrowse)
        return position >= 0 && position < m_dataSet->RecordCount() ? m_dataSet->bookmarkAt(position) : TBookmark{};
    TClientDataSet* clone = cursor();
    if (!clone || position < 0 || position >= clone->RecordCount())
        return {};
    clone->SetRecNo(position + 1);
    return clone->GetBookmark();
}

int GridRowLocator::PositionOf(const TBookmark& bookmark)
{
    if (m_dataSet && m_dataSet->Active() && m_dataSet->State() == dsBrowse)
        return m_dataSet->BookmarkValid(bookmark) ? m_dataSet->positionOf(bookmark) : -1;
    TClientDataSet* clone = cursor();
    if (!clone || !clone->BookmarkValid(bookmark))
        return -1;
    clone->GotoBookmark(bookmark);
    return clone->RecNo() - 1;
}
