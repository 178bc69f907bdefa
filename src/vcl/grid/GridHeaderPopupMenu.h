#pragma once

#include "vcl/grid/GridPopupMenu.h"

class QAction;

// A header menu that can hide its column and open the column selector.
class TcxGridCustomHeaderPopupMenu : public TcxCustomGridPopupMenu
{
public:
    TcxGridCustomHeaderPopupMenu() : TcxCustomGridPopupMenu(mkHeader) {}

    virtual void HideColumn();
    virtual void ToggleColumnSelector();

protected:
    QAction* m_columnSelectorItem = nullptr;
};

// The menu of a column header: sorting, grouping, hiding, alignment, widths.
class TcxGridHeaderPopupMenu : public TcxGridCustomHeaderPopupMenu
{
public:
    void BuildMenu() override;
    void UpdateMenu() override;

private:
    void sortFromMenu(Qt::SortOrder order);
    void groupByColumn();
    void align(Qt::Alignment alignment);

    QAction* m_ascending = nullptr;
    QAction* m_descending = nullptr;
    QAction* m_groupBy = nullptr;
    QAction* m_alignLeft = nullptr;
    QAction* m_alignRight = nullptr;
    QAction* m_alignCenter = nullptr;
    QAction* m_autoWidth = nullptr;
};
