#pragma once

#include "vcl/grid/TreeListPopupMenu.h"

#include <Qt>

class QAction;

// A tree list's header menu that can hide its column and open the column selector.
class TcxTreeListCustomHeaderPopupMenu : public TcxCustomTreeListPopupMenu
{
public:
    TcxTreeListCustomHeaderPopupMenu() : TcxCustomTreeListPopupMenu(mkHeader) {}

    virtual void HideColumn();
    virtual void ToggleColumnSelector();
};

// The menu of a tree list's column header: sorting, hiding, widths.
class TcxTreeListHeaderPopupMenu : public TcxTreeListCustomHeaderPopupMenu
{
public:
    void BuildMenu() override;
    void UpdateMenu() override;

private:
    void sortFromMenu(Qt::SortOrder order);

    QAction* m_ascending = nullptr;
    QAction* m_descending = nullptr;
};
