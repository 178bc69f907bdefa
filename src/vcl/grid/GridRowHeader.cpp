#include "vcl/grid/GridRowHeader.h"

#include "vcl/grid/DataSetTableModel.h"

GridRowHeader::GridRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    // As a table view's own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize GridRowHeader::sizeHint() const
{
    const auto* rows = qobject_cast<const DataSetTableModel*>(model());
    if (!rows || rows->RowsMarked())
        return QHeaderView::sizeHint();
    // The largest of equal sizes is any of them.
    for (int section = 0; section < count(); ++section)
        if (!isSectionHidden(section))
            return sectionSizeFromContents(section);
    return QSize(0, 0);
}

#include "moc_GridRowHeader.cpp"
