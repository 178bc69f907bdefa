#pragma once

#include "vcl/grid/GridColumn.h"
#include "vcl/grid/TreeListPopupMenu.h"

#include <QList>

class QAction;

// The menu of a tree list's footer: the column's summary kind.
class TcxTreeListFooterPopupMenu : public TcxCustomTreeListPopupMenu
{
public:
    TcxTreeListFooterPopupMenu() : TcxCustomTreeListPopupMenu(mkFooter) {}

    void BuildMenu() override;
    // A column bound to no field gets no menu (silent abort).
    void UpdateMenu() override;

private:
    QList<QAction*> m_kindItems; // in the order of the menu's kinds
};
