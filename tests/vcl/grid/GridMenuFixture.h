/*
 * Shows a grid over four members and gives the screen points at the middle of a header or a cell,
 * with a lookup of menu items by caption. The table is filled before the grid is bound, since the
 * columns are built from its fields.
 */
#pragma once

#include "GridFixture.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>

#include <memory>

// A shown grid over the members' table, with every field as a column.
class GridMenuFixture : public GridFixture
{
protected:
    void SetUp() override
    {
        fill({QStringLiteral("Pérez"), QStringLiteral("Álvarez"), QStringLiteral("Gómez"), QStringLiteral("Díaz")});
        grid = std::make_unique<GridTableView>();
        grid->setObjectName(QStringLiteral("grdBrowser"));
        grid->SetDataSource(&source);
        grid->CreateAllItems();
        grid->resize(500, 300);
        grid->show();
    }

    QPoint headerPoint(int column) const
    {
        const QHeaderView* header = grid->horizontalHeader();
        // The viewport position allows for scrolling: a section at 100 and 80 wide gives x = 140.
        const QPoint local(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        return header->mapToGlobal(local);
    }

    QPoint cellPoint(int row, int column) const
    {
        return grid->viewport()->mapToGlobal(grid->visualRect(grid->DataController()->index(row, column)).center());
    }

    static QAction* Item(QMenu* menu, const QString& caption)
    {
        // The search is recursive, so items of submenus count too; the caption must match exactly.
        for (QAction* action : menu->findChildren<QAction*>()) {
            if (action->text() == caption)
                return action;
        }
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    std::unique_ptr<GridTableView> grid;
};
