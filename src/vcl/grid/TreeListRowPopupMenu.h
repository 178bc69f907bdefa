#pragma once

#include "vcl/grid/TreeListPopupMenu.h"

#include <QList>

class QAction;

// The menu of a tree list's nodes: what the tree shows, its look, selection,
// expanding and export. Tree lists are not printed.
class TcxTreeListRowPopupMenu : public TcxCustomTreeListPopupMenu
{
public:
    TcxTreeListRowPopupMenu() : TcxCustomTreeListPopupMenu(mkRow) {}

    void BuildMenu() override;
    void UpdateMenu() override;

private:
    void exportTo(int tag);

    QAction* m_headers = nullptr;
    QAction* m_footer = nullptr;
    QAction* m_indicator = nullptr;
    QList<QAction*> m_gridLines; // by GridTreeListView::GridLines
    QList<QAction*> m_looks;     // by GridTreeListView::LookAndFeel
    QAction* m_autoWidth = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_printing = nullptr;
};
