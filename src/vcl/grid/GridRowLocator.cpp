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
    TClientDataSet* clone = cursor();
    if (!clone || position < 0 || position >= clone->RecordCount())
        return {};
    clone->SetRecNo(position + 1);
    return clone->GetBookmark();
}

int GridRowLocator::PositionOf(const TBookmark& bookmark)
{
    TClientDataSet* clone = cursor();
    if (!clone || !clone->BookmarkValid(bookmark))
        return -1;
    clone->GotoBookmark(bookmark);
    return clone->RecNo() - 1;
}
