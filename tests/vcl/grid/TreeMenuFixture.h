/*
 * Shows a tree over the accounts catalog and turns account ids into model indexes and screen
 * points, with a lookup of menu items by caption. The base fixture fills the table first; the tree
 * then learns its key and parent fields before it gets the data.
 */
#pragma once

#include "TreeFixture.h"
#include "vcl/grid/GridTreeListView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>

#include <memory>

// A shown tree list over the accounts catalog, columns ID and NOMBRE, fully expanded.
class TreeMenuFixture : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        tree = std::make_unique<GridTreeListView>();
        tree->setObjectName(QStringLiteral("trlBrowser"));
        tree->SetKeyField(QStringLiteral("ID"));
        tree->SetParentField(QStringLiteral("PARENT_ID"));
        tree->SetDataSource(&source);
        GridColumn id;
        id.fieldName = QStringLiteral("ID");
        GridColumn name;
        name.fieldName = QStringLiteral("NOMBRE");
        tree->SetColumns({id, name});
        tree->resize(400, 300);
        tree->show();
        // Account 4 lies two levels down and has no place on screen until its parents are open;
        // the events then let pending layout finish before points are measured.
        tree->FullExpand();
        QApplication::processEvents();
    }

    QModelIndex node(int id) const { return tree->DataController()->IndexOfKeyText(QString::number(id)); }

    QPoint headerPoint(int column) const
    {
        const QHeaderView* header = tree->header();
        return header->mapToGlobal(
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }

    // Column 1 is NOMBRE, so by default the point falls on the account's name.
    QPoint nodePoint(int id, int column = 1) const
    {
        return tree->viewport()->mapToGlobal(tree->visualRect(node(id).siblingAtColumn(column)).center());
    }

    static QAction* Item(QMenu* menu, const QString& caption)
    {
        // Searches submenus as well, for the exact caption.
        for (QAction* action : menu->findChildren<QAction*>()) {
            if (action->text() == caption)
                return action;
        }
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    std::unique_ptr<GridTreeListView> tree;
};
