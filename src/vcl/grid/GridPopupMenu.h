/*
 * Binds the shared popup menu to a grid through a pointer that turns null when the grid is
 * destroyed.
 */
#pragma once

#include "vcl/grid/GridPopupMenuBase.h"

#include <QPointer>

class GridTableView;

// A menu shared by every grid.
class TcxCustomGridPopupMenu : public TcxCustomViewPopupMenu
{
public:
    using TcxCustomViewPopupMenu::TcxCustomViewPopupMenu;

    QPointer<GridTableView> Grid;

protected:
    bool HasView() const override { return !Grid.isNull(); }
};
