#pragma once

#include "vcl/grid/GridPopupMenuBase.h"

#include <QPointer>

class GridTreeListView;

// A menu shared by every tree list.
class TcxCustomTreeListPopupMenu : public TcxCustomViewPopupMenu
{
public:
    using TcxCustomViewPopupMenu::TcxCustomViewPopupMenu;

    QPointer<GridTreeListView> TreeList;

protected:
    bool HasView() const override { return !TreeList.isNull(); }
};
